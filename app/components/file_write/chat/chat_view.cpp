/*
 * Shows the report page's chat: header, message list, knowledge button, attachments, composer,
 * selection toolbar, and a drawer or preview pane at the side. The page's logic hands in the
 * chapter, the ids and the widths through bindPage; the controller holds the conversation, and its
 * update ids lead back to refresh, refreshSources or placeToolBar. User input runs the other way,
 * from widget signals into the controller or its engine. placePanes shares the width between
 * conversation and side pane, and runs after a refresh as well as after a resize.
 */
#include "components/file_write/chat/chat_view.h"

#include "components/chat/attachment_chip.h"
#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/expert_box.h"
#include "components/chat/layer_dialog.h"
#include "components/chat/message_list.h"
#include "components/chat/panel_chat_body.h"
#include "components/chat/panel_layout.h"
#include "components/chat/selection_tool_bar.h"
#include "components/chat_engine/knowledge_actions.h"
#include "components/file_write/chat/chat_view_controller.h"
#include "components/file_write/chat/components/kg_com/kg_com.h"
#include "components/text_preview/text_preview_view.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_dialog.h"
#include "pages/project_report/project_report_logic.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <spdlog/spdlog.h>

namespace filewrite {

namespace {

const QString kChatViewId = QStringLiteral("chatView");
const QString kChapterHelp = QStringLiteral("选中章节后，可在此通过对话生成章节内容。");

bool chatViewContains(const QWidget* ancestor, const QObject* object)
{
    // The walk starts with the object itself, so the ancestor counts as its own content. An object
    // that is not a widget turns into null and gives false, which matters because the
    // application-wide filter passes in such objects too.
    for (auto* widget = qobject_cast<const QWidget*>(object); widget; widget = widget->parentWidget())
        if (widget == ancestor)
            return true;
    return false;
}

QPushButton* chatViewButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    return button;
}

} // namespace

ChatControlsPopup2::ChatControlsPopup2(ChatViewController& controller, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chatControlsPopup2"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#chatControlsPopup2 { background: palette(base); border: 1px solid #E5E6EB;"
                       " border-right: none; border-top-left-radius: 8px; border-bottom-left-radius: 8px; }"));
    auto* column = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    auto* title = new PlainLabel(QStringLiteral("项目知识库"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    auto* close = chatViewButton(QStringLiteral("×"), this);
    close->setObjectName(QStringLiteral("drawerClose"));
    // The handlers below hold a guarded pointer, because the drawer is a widget of its own and the
    // reference passed in says nothing about how long the controller lives.
    QPointer<ChatViewController> chat(&controller);
    connect(close, &QPushButton::clicked, this, [chat] {
        if (chat)
            chat->showRightDrawerChange(false);
    });
    titleRow->addStretch();
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    // The callback lets the knowledge list tell the chat to read the project's used material
    // again.
    auto* knowledge = KgCom::kgCom(controller.projectId, [chat] {
        if (chat)
            chat->getProjectMaterialUsed();
    });
    knowledge->setParent(this);
    knowledge->setObjectName(QStringLiteral("kgComView"));
    column->addWidget(knowledge, 1);
}

ChatView::ChatView(ProjectReportLogic& logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(&logic)
    , m_controller(Registry::instance().put(std::make_unique<ChatViewController>()))
    , m_codeCards(&m_controller->engine(), &m_controller->preview())
{
    setObjectName(kChatViewId);
    // Registered under the ReportChatLink type, so code that looks up that type reaches this chat
    // without knowing the view or its controller.
    Registry::instance().put<ReportChatLink>(std::make_unique<ChatLink>(m_controller));
    m_controller->overlayHost = this;
    ChatEngine& engine = m_controller->engine();

    m_column = new QWidget(this);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(10, 0, 0, 10);
    column->setSpacing(0);
    column->addSpacing(30);
    column->addWidget(buildHeader());
    m_list = new MessageList(engine, m_column);
    m_list->setObjectName(QStringLiteral("chatContent"));
    chat_card::ViewState state;
    // The list's state keeps a plain pointer to this member, so the list must be gone before the
    // member is; the destructor sees to that.
    state.codeCards = &m_codeCards;
    state.arrowRule = chat_card::ArrowRule::Panel;
    state.emptyAnswerThinking = true;
    state.addToBody = true;
    state.remakeNeedsExpertInfo = true;
    m_list->setViewState(state);
    column->addWidget(m_list, 1);
    connect(m_list, &MessageList::cardBuilt, this, &ChatView::connectCard);
    // Cards built inside the list's constructor came before the connection above, so their
    // cardBuilt signal was missed and they are connected by hand.
    for (int i = 0; i < m_list->cardCount(); ++i)
        connectCard(m_list->card(i));
    column->addSpacing(10);
    column->addWidget(buildKnowledgeRow(), 0, Qt::AlignHCenter);
    m_files = new AttachmentStrip(AttachmentChip::Unprocessed::Veiled, m_column);
    m_files->setMaximumWidth(752);
    column->addWidget(m_files, 0, Qt::AlignHCenter);
    connect(m_files, &AttachmentStrip::removeRequested, this, [this](int index) {
        // The index is the chip's place in the strip. The strip is filled from the engine's
        // inputFiles, so the refresh that follows renumbers the chips after a removal; without it
        // a second click could name the wrong file.
        m_controller->attachments().delInputFile(index);
        refresh();
    });
    m_composer = new ComposerBox(ComposerBox::Kind::Report, m_column);
    m_composer->field()->setPlaceholderText(QStringLiteral("例如：请撰写此章节"));
    m_composer->field()->setLineRange(1, 5);
    m_expertBox = new ExpertBox(m_composer);
    m_composer->setPicker(m_expertBox);
    column->addWidget(m_composer, 0, Qt::AlignHCenter);
    connect(m_composer, &ComposerBox::sendRequested, this, &ChatView::send);
    connect(m_composer, &ComposerBox::autoWriteRequested, this, &ChatView::autoWrite);
    connect(m_composer, &ComposerBox::attachRequested, this, [this] { m_controller->attachments().onPickFile(); });
    connect(m_composer, &ComposerBox::filesDropped, this,
        [this](const QStringList& paths) { m_controller->attachments().getDragFile(paths); });
    connect(m_composer, &ComposerBox::attachmentsPasted, this, [this] { m_controller->attachments().pasteImg(); });
    connect(m_composer, &ComposerBox::model2Chosen, this,
        [this](const QString& value) { m_controller->model2Change(value); });
    connect(m_composer, &ComposerBox::onlineChanged, this, [this](bool on) { m_controller->isOnlineChange(on); });
    connect(m_composer, &ComposerBox::personalModuleRequested, this, [this] {
        start_point_dialog::open(
            m_controller->projectId, {}, m_controller->reportId, m_controller->engine().source.model);
    });
    connect(m_expertBox, &ExpertBox::expertChosen, this,
        [this](const QString& value) { m_controller->expertChange(value); });
    connect(m_expertBox, &ExpertBox::openExpertChanged, this, [this](bool on) { m_controller->openExpertChange(on); });

    // The toolbar asks for the project id and the selected text through getters, so it works with
    // the values at the time of the click and gets empty ones once the controller is gone.
    m_toolBar = new SelectionToolBar([this] { return m_controller ? m_controller->projectId : QString(); },
        [this] { return m_controller ? m_controller->selectText : QString(); }, this,
        [this](const QString& text) { addToBody(text); });

    // A nearly clear sheet, white at 25 of 255 or about a tenth, that lies over the whole view
    // while the page writes by itself and takes the mouse clicks meant for the widgets below.
    m_cover = new QWidget(this);
    m_cover->setObjectName(QStringLiteral("autoWritingCover"));
    m_cover->setAttribute(Qt::WA_StyledBackground);
    m_cover->setStyleSheet(QStringLiteral("#autoWritingCover { background: rgba(255, 255, 255, 25); }"));
    m_cover->hide();

    // The view's own id and the watch without an id repaint the whole view. The model and expert
    // ids touch the source widgets alone, and the toolbar's id just moves the toolbar.
    m_controller->watch(this, kChatViewId, [this] { refresh(); });
    m_controller->watch(this, [this] { refresh(); });
    m_controller->watch(this, QStringLiteral("modelView"), [this] { refreshSources(); });
    m_controller->watch(this, QStringLiteral("expertView"), [this] { refreshSources(); });
    m_controller->watch(this, QStringLiteral("expertSwitchView"), [this] { refreshSources(); });
    m_controller->watch(this, QStringLiteral("toolBar"), [this] { placeToolBar(); });
    logic.watch(this, [this] { bindPage(); });
    logic.watch(this, QStringLiteral("rightView"), [this] { bindPage(); });
    // Mouse events go to the widgets inside the cards and not to this view, so it listens on the
    // application and picks out those from the list.
    qApp->installEventFilter(this);
    // Must come last: it ends in refresh, which uses the widgets built above.
    bindPage();
}

ChatView::~ChatView()
{
    qApp->removeEventFilter(this);
    // The scroll state belongs to the controller's engine, which may live on after the view, so a
    // drag still under way is ended here.
    if (m_controller)
        m_controller->engine().scroll().setDrag(false, 0);
    // The pane and the column are deleted by hand because QWidget's own destructor deletes
    // children after this class's members are gone. The message list in the column points to
    // m_codeCards, which is such a member.
    delete m_sandbox.pane();
    delete m_column;
}

ChatViewController* ChatView::controller() const
{
    return m_controller;
}

SelectionToolBar* ChatView::toolBar() const
{
    return m_toolBar;
}

QWidget* ChatView::buildHeader()
{
    auto* header = new QWidget(m_column);
    header->setObjectName(QStringLiteral("reportChatHeader"));
    header->setFixedHeight(panel_layout::kHeaderHeight);
    // A plain QBoxLayout, because refreshHeader turns its direction when the panel becomes narrow.
    m_headerRow = new QBoxLayout(QBoxLayout::LeftToRight, header);
    m_headerRow->setSpacing(4);
    m_title = plainLabel(QString(), header);
    m_title->setObjectName(QStringLiteral("projectTitle"));
    m_title->setCursor(Qt::PointingHandCursor);
    // The title is a label without a clicked signal; eventFilter treats a release over it as the
    // click.
    m_title->installEventFilter(this);
    m_chapter = chatViewButton({}, header);
    m_chapter->setObjectName(QStringLiteral("chapterButton"));
    m_chapter->setToolTip(kChapterHelp);
    m_chapter->setStyleSheet(
        QStringLiteral("QPushButton { font-weight: bold; font-size: 16px; border-radius: 6px; padding: 2px 8px; }"
                       " QPushButton:hover { background: palette(midlight); }"));
    connect(m_chapter, &QPushButton::clicked, this, &ChatView::openHeaderMenu);
    m_headerRow->addStretch();
    m_headerRow->addWidget(m_title, 0, Qt::AlignCenter);
    m_headerRow->addWidget(m_chapter, 0, Qt::AlignCenter);
    m_headerRow->addStretch();
    return header;
}

QWidget* ChatView::buildKnowledgeRow()
{
    auto* button = new QPushButton(QStringLiteral("AI知识库 ⓘ"), m_column);
    button->setObjectName(QStringLiteral("knowledgeButton"));
    button->setToolTip(QStringLiteral("AI知识库"));
    button->setFixedHeight(30);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this,
        [this] { m_controller->showRightDrawerChange(!m_controller->preview().showRightDrawer); });
    return button;
}

// The page's chapter, ids and widths reach the controller at every page build.
void ChatView::bindPage()
{
    if (!m_logic || !m_controller)
        return;
    ChatViewController& c = *m_controller;
    // All of this runs again at each page build, so bind() answers whether anything changed, and
    // only then is the chapter's log asked for. While the page writes by itself the log is left
    // alone.
    const bool changed = c.bind(m_logic->selectedNode->task, m_logic->projectId, m_logic->reportId,
        m_logic->widths.left, m_logic->widths.center);
    c.rightWidth = m_logic->widths.right;
    c.initModels();
    if (changed && !m_logic->isAutoWriting)
        c.getReportChatList();
    refresh();
}

void ChatView::refresh()
{
    if (!m_controller)
        return;
    refreshHeader();
    refreshSources();
    m_files->setRecords(m_controller->engine().inputFiles, true);
    chat_card::ViewState state = m_list->viewState();
    // A new view state is set only when the expert differs, because refresh also runs for changes
    // that have nothing to do with the expert.
    if (state.expertId != m_controller->engine().source.expertId) {
        state.expertId = m_controller->engine().source.expertId;
        m_list->setViewState(state);
    }
    m_cover->setVisible(m_logic && m_logic->isAutoWriting);
    placePanes();
}

void ChatView::refreshHeader()
{
    const bool narrow = chat_view::isNarrow(m_controller->rightWidth);
    QString report;
    if (m_logic) {
        const auto title = m_logic->reportInfo.value("title", Json(""));
        // A title that is missing or not a string gives an empty text, and the header falls back
        // to "项目管理".
        report = title.is_string() ? QString::fromStdString(title.get<std::string>()) : QString();
    }
    // In a narrow panel the title stands above the chapter at 12 pixels. In a wide one both share
    // a line at 18 pixels, with "/" between them.
    m_title->setText(
        (report.isEmpty() ? QStringLiteral("项目管理") : report) + (narrow ? QString() : QStringLiteral("/")));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: %1px;").arg(narrow ? 12 : 18));
    m_headerRow->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    const QString chapter = m_controller->reportTask.question;
    m_chapter->setText(m_chapter->fontMetrics().elidedText(chapter, Qt::ElideRight, 200) + QStringLiteral(" ⌄ ⓘ"));
}

void ChatView::refreshSources()
{
    ChatViewController& c = *m_controller;
    const AnswerSource& source = c.engine().source;
    m_expertBox->setState(ExpertBox::State{.expertList = c.expertList,
        .expertId = source.expertId,
        .pickerText = source.expertName,
        .openExpert = source.openExpert,
        .answering = c.isAnswering()});
    m_composer->setChips(ComposerBox::Chips{.model2 = source.model2,
        .generalModel = c.generalModel.value,
        .writingModel = c.writingModel.value,
        .isOnline = source.isOnline});
}

int ChatView::sideWidth() const
{
    const PreviewController& preview = m_controller->preview();
    // Until the page has given a width above 0, the view's own width stands in for it.
    const double width = m_controller->rightWidth > 0 ? m_controller->rightWidth : this->width();
    // The preview comes before the drawer when both are open, the same order as in placePanes. The
    // result is the wanted width, not the one fitted to the view, because it is used to ask the
    // page for room.
    if (preview.showSandbox)
        return int(chat_view::previewWidth(width, window()->height()));
    return preview.showRightDrawer ? int(chat_view::drawerWidth(width)) : 0;
}

QSize ChatView::minimumSizeHint() const
{
    // Least column width plus the open side pane: opening a pane raises the minimum, and closing
    // it lowers it again.
    return {panel_layout::kMinColumnWidth + (m_controller ? sideWidth() : 0), 0};
}

void ChatView::placePanes()
{
    PreviewController& preview = m_controller->preview();
    const double width = m_controller->rightWidth > 0 ? m_controller->rightWidth : this->width();
    // A side pane lies beside the conversation while that keeps its least width, else over it all.
    const auto fitted = [this](double wanted) {
        // With a view 900 wide and a wanted 400, the conversation would keep 500. If that is at
        // least kMinColumnWidth the pane gets its 400, else it takes the full 900.
        return this->width() - int(wanted) >= panel_layout::kMinColumnWidth ? int(wanted) : this->width();
    };
    const int drawerWidth = fitted(chat_view::drawerWidth(width));
    const int previewWidth = fitted(chat_view::previewWidth(width, window()->height()));
    preview.paneCoversConversation = previewWidth >= this->width();
    const int side = preview.showSandbox ? previewWidth : preview.showRightDrawer ? drawerWidth : 0;
    // With a side pane of 400 in a view of 900 the column is 500 wide. With no pane, or one that
    // covers the view, just kColumnInset is taken off, so the column keeps its normal width
    // underneath.
    const int inset = side > 0 && side < this->width() ? side : panel_layout::kColumnInset;
    m_column->setGeometry(0, 0, std::max(0, this->width() - inset), height());
    // updateGeometry makes the parent lay out again, which can resize this view and lead back
    // here. Remembering the last minimum ends that round after one pass.
    if (const int least = minimumSizeHint().width(); least != m_leastWidth) {
        m_leastWidth = least;
        updateGeometry(); // the page gives the chat room for its side pane
    }
    const int top = panel_layout::kHeaderHeight;
    if (preview.showRightDrawer && !m_drawer) {
        m_drawer = new ChatControlsPopup2(*m_controller, this);
        m_drawer->show();
    } else if (!preview.showRightDrawer && m_drawer) {
        m_drawer->hide();
        // deleteLater and not delete: the click on the drawer's own close button may be what led
        // here, and its handler has to return before the button is destroyed.
        m_drawer->deleteLater();
        m_drawer = nullptr;
    }
    if (m_drawer) {
        m_drawer->setGeometry(this->width() - drawerWidth, top, drawerWidth, height() - top);
        m_drawer->raise();
    }
    // sync brings the pane in line with the preview state and may return none, so the result is
    // tested before it is placed.
    Sandbox2* pane = m_sandbox.sync(preview, m_controller->engine().scroll(), m_controller->projectId, this);
    if (pane) {
        // sandboxRight moves the pane to the left from the view's right edge; at 0 the pane ends
        // flush with it.
        pane->setGeometry(this->width() - previewWidth - int(preview.sandboxRight), top, previewWidth, height() - top);
        pane->show();
        pane->raise();
    }
    // Order matters from here on: the toolbar is raised above the panes, and the cover is raised
    // last so that it lies over the toolbar too.
    placeToolBar();
    m_cover->setGeometry(rect());
    m_cover->raise();
}

void ChatView::placeToolBar()
{
    if (!m_toolBar || !m_controller)
        return;
    if (!m_controller->showToolBar) {
        m_toolBar->hide();
        return;
    }
    // Sized before it is shown, so the toolbar appears at its final size at the stored position.
    m_toolBar->adjustSize();
    m_toolBar->move(int(m_controller->toolBarLeft), int(m_controller->toolBarTop));
    m_toolBar->show();
    m_toolBar->raise();
}

void ChatView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_controller)
        placePanes();
}

void ChatView::connectCard(MessageCard* card)
{
    // The handlers share a guarded copy of the controller. New questions, remakes and saved edits
    // go through the controller's sendMsg, while opening an edit, typing in it, resending and
    // switching branches go straight to the engine.
    QPointer<ChatViewController> c = m_controller;
    connect(card, &MessageCard::addToBodyRequested, this, &ChatView::addToBody);
    connect(card, &MessageCard::copyRequested, this, &SelectionToolBar::copyText);
    connect(card, &MessageCard::addKnowledgeRequested, this, [c](const QString& text) {
        // The coroutine takes its values as parameters, so they are copied into its frame. The
        // signal's text is a reference that ends with the handler, long before the user has
        // answered the dialog.
        [](QString projectId, QString text) -> QCoro::Task<void> {
            const int level = co_await layer_dialog::chooseLayer();
            // A level of 0 means that nothing is created.
            if (level != 0)
                co_await knowledge_actions::createProjectMaterialByContent(
                    projectId, text, level, knowledge_actions::ActiveFlag::Integer);
        }(c ? c->projectId : QString(), text);
    });
    connect(card, &MessageCard::selectionTextChanged, this, [c](const QString& text) {
        spdlog::debug("选中文字：{}", text.toStdString());
        if (c)
            c->selectTextChange(text);
    });
    connect(card, &MessageCard::remakeRequested, this, [c](int index) {
        if (c)
            c->sendMsg(SendMode::Remake, SendArgs{.analysis = std::nullopt, .index = index});
    });
    connect(card, &MessageCard::editRequested, this, [c](int index, bool on) {
        if (c)
            c->engine().changeEdit(index, on);
    });
    connect(card, &MessageCard::editTextChanged, this, [c](int index, const QString& text) {
        if (c)
            c->engine().changeContent(index, text);
    });
    connect(card, &MessageCard::saveEditRequested, this, [c](int index) {
        if (c)
            c->sendMsg(SendMode::RemakeEdit, SendArgs{.analysis = std::nullopt, .index = index});
    });
    connect(card, &MessageCard::resendRequested, this, [c](int index) {
        if (c)
            c->engine().resendQuestion(index);
    });
    connect(card, &MessageCard::switchRequested, this, [c](const QString& path) {
        if (c)
            c->engine().switchHistoryList(path);
    });
    connect(card, &MessageCard::recommendationChosen, this, [c](const QString& question) {
        if (!c)
            return;
        // The recommended question takes the place of the engine's input and is then sent like a
        // typed one.
        c->engine().input = question;
        c->sendMsg(SendMode::Normal);
    });
    connect(card, &MessageCard::expertFullViewRequested, this, &ChatView::openExpertFullView);
    connect(card, &MessageCard::hoverChanged, m_list, &MessageList::hoverChange);
}

// One expert's answer in a dialog 720 wide and 60 % of the window high, following its pushes.
void ChatView::openExpertFullView(const Json& entry, int index)
{
    const QString reportId = m_controller->reportId;
    const QString chapterId = m_controller->reportTask.id;
    TextPreviewView::openDialog(entry, index, reportId, chapterId);
}

void ChatView::addToBody(const QString& text)
{
    // Text comes here from a card's button or from the selection toolbar; in both cases the
    // toolbar is closed before the text goes into the editor.
    m_controller->closeToolBar();
    if (m_logic)
        m_logic->insertEditor(text);
}

void ChatView::send()
{
    // sendMsg receives no text, so the field's content has to be in the engine's input first.
    m_controller->engine().input = m_composer->field()->toPlainText();
    [](QPointer<ChatView> self, QPointer<ChatViewController> c) -> QCoro::Task<void> {
        co_await c->sendMsg(SendMode::Normal);
        // The field is emptied only if the engine used up its input. When a send leaves the input
        // in place, the user's text stays in the field. Both pointers are tested because view and
        // controller can go during the wait.
        if (self && c && c->engine().input.isEmpty())
            self->m_composer->field()->clear();
        if (self)
            self->refresh();
    }(this, m_controller);
}

void ChatView::autoWrite()
{
    // The words are shown in the field while the controller starts; the engine's input is not set
    // here, unlike in send.
    m_composer->field()->setPlainText(QStringLiteral("自动撰写"));
    [](QPointer<ChatView> self, QPointer<ChatViewController> c) -> QCoro::Task<void> {
        co_await c->autoWrite();
        if (self && c && c->engine().input.isEmpty())
            self->m_composer->field()->clear();
        if (self)
            self->refresh();
    }(this, m_controller);
}

void ChatView::openHeaderMenu()
{
    // The delete menu hangs under the chapter button, and its action keeps a guarded controller
    // pointer that does not depend on this view.
    PanelChatBody::openDeleteMenu(m_chapter,
        [controller = m_controller] { return controller ? controller->resetChat() : PanelChatBody::nothingDeleted(); });
}

bool ChatView::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_controller)
        return QWidget::eventFilter(watched, event);
    // The application's filters run before the title's own, and both lead here. Returning true at
    // the first call stops the event, so one click goes back one step and not two.
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease) {
        Router::instance().back();
        return true;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // The pointer is only watched: the event passes on to the base class afterwards, so
        // selecting text and clicking buttons in the cards still work.
        if (chatViewContains(m_list, watched))
            onPointer(watched, event);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The list's pointer: the drag auto-scroll band, and the toolbar at a release over a selection.
void ChatView::onPointer(QObject*, QEvent* event)
{
    const QWidget* windowWidget = window();
    // feed drives the auto-scroll from the pointer's place in the window and reports a press or a
    // release. A press closes the toolbar of the former selection, and a release decides whether a
    // new one is shown.
    const PointerDrag::Step step = m_pointer.feed(event, m_controller->engine().scroll(), windowWidget);
    if (step == PointerDrag::Step::Pressed) {
        m_controller->closeToolBar();
    } else if (step == PointerDrag::Step::Released) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The text comes from the cards' selectionTextChanged signal, so an empty one means that
        // there is no selection to offer the toolbar for.
        if (m_controller->selectText.isEmpty())
            m_controller->closeToolBar();
        else
            m_controller->changePosition(windowWidget->mapFromGlobal(mouse->globalPosition()));
    }
}

} // namespace filewrite
