/*
 * Builds the workspace screen and places its panes by hand. User actions go from the widgets to
 * the controller, its engine, preview or attachments, and changes come back as refresh(), which
 * copies the state into the header, composer and expert box. Each refresh ends in placePanes,
 * which creates or removes the preview pane and the popup to match the preview's flags and shares
 * out the width, and in releaseWhenWhole, which lets the first frame appear once the content is
 * there.
 */
#include "pages/project_info/project_manager/project_manager_page.h"

#include "components/chat/attachment_chip.h"
#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/expert_box.h"
#include "components/chat/layer_dialog.h"
#include "components/chat/message_card.h"
#include "components/chat/message_list.h"
#include "components/chat/sandbox.h"
#include "components/chat_engine/attachment_pipeline.h"
#include "components/chat_engine/knowledge_actions.h"
#include "components/common/elided_label.h"
#include "components/drafts/local_draft_store.h"
#include "components/text_preview/text_preview_view.h"
#include "framework/first_frame.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/project_manager/view/chat_controls_popup.h"
#include "pages/project_info/project_manager/view/drag_auto_scroll.h"
#include "pages/project_info/project_manager/view/workspace_code_cards.h"
#include "pages/project_info/project_manager/view/workspace_layout.h"
#include "pages/project_info/project_manager/view/workspace_session_actions.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_dialog.h"
#include "pages/project_info/session_list/menu/left_tab_menu.h"
#include "res/fonts.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int kChipPadding = 24; // the flat button's own margins around its text

} // namespace

ProjectManagerPage::ProjectManagerPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().put(std::make_unique<ProjectManagerController>()))
{
    setObjectName(QStringLiteral("projectManagerPage"));
    ChatEngine& engine = m_controller->engine();

    m_column = new QWidget(this);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(workspace_layout::kColumnMargin, 0, workspace_layout::kColumnMargin, 10);
    m_header = buildHeader();
    auto* loading = new PlainLabel(QStringLiteral("加载中..."), m_column);
    loading->setObjectName(QStringLiteral("workspaceLoading"));
    loading->setAlignment(Qt::AlignCenter);
    column->addWidget(loading);
    m_loading = loading;
    m_list = new MessageList(engine, m_column);
    // refresh later reads this state back from the list and changes only the expert in it, so the
    // code cards set here stay in force.
    chat_card::ViewState state;
    state.codeCards = &WorkspaceCodeCards::instance();
    m_list->setViewState(state);
    column->addWidget(m_list, 1);
    connect(m_list, &MessageList::cardBuilt, this, &ProjectManagerPage::connectCard);
    // Cards built before the connection above were not reported by the signal, so they are wired
    // here. Indexes below firstBuiltCard have no card yet.
    for (int i = m_list->firstBuiltCard(); i < m_list->cardCount(); ++i)
        connectCard(m_list->card(i));

    m_strip = new AttachmentStrip(AttachmentChip::Unprocessed::Plain, m_column);
    column->addWidget(m_strip);
    connect(m_strip, &AttachmentStrip::removeRequested, this,
        [this](int index) { m_controller->attachments().delInputFile(index); });
    m_composer = new ComposerBox(ComposerBox::Kind::Chat, m_column);
    column->addWidget(m_composer, 0, Qt::AlignHCenter);
    // The route is asked directly because the controller reads its own copy of the arguments only
    // later, after the preview's warm-up.
    const RouteArguments arguments = Router::instance().arguments();
    // Each session of a project has its own draft: project 7 with session 12 gives the key
    // "workspace|7|12". Without a session id no draft is kept.
    if (const QString session = arguments.value(QStringLiteral("session_id")).toString(); !session.isEmpty())
        m_composer->keepDraft(std::make_unique<LocalDraftStore>(
            QStringLiteral("workspace|%1|%2").arg(arguments.value(QStringLiteral("project_id")).toString(), session)));
    m_expertBox = new ExpertBox;
    m_composer->setPicker(m_expertBox);
    connect(m_expertBox, &ExpertBox::expertChosen, this,
        [this](const QString& value) { m_controller->expertChange(value); });
    connect(m_expertBox, &ExpertBox::openExpertChanged, this, [this](bool on) { m_controller->openExpertChange(on); });
    connect(&m_controller->attachments(), &AttachmentPipeline::changed, this, &ProjectManagerPage::refresh);
    m_drag = new DragAutoScroll(m_column, engine.scroll());
    connect(m_composer, &ComposerBox::sendRequested, this, &ProjectManagerPage::send);
    connect(m_composer, &ComposerBox::attachRequested, this, [this] { m_controller->attachments().onPickFile(); });
    connect(m_composer, &ComposerBox::filesDropped, this,
        [this](const QStringList& paths) { m_controller->attachments().getDragFile(paths); });
    connect(m_composer, &ComposerBox::attachmentsPasted, this, [this] { m_controller->attachments().pasteImg(); });
    connect(m_composer, &ComposerBox::model2Chosen, this, [this](const QString& value) {
        m_controller->model2Change(value);
        refresh();
    });
    connect(m_composer, &ComposerBox::personalModuleRequested, this, [this] {
        start_point_dialog::open(
            m_controller->projectId, m_controller->session.id, {}, m_controller->engine().source.model);
    });
    // This writes to the engine's source without passing through the controller, so no notice
    // follows and the chip has to be refreshed here.
    connect(m_composer, &ComposerBox::onlineChanged, this, [this](bool on) {
        m_controller->engine().source.isOnline = on;
        refresh();
    });

    m_toolBar = new QWidget(this);
    m_toolBar->setObjectName(QStringLiteral("selectionToolBar"));
    // The bar floats over the messages, which would show through without a filled background.
    m_toolBar->setAutoFillBackground(true);
    auto* tools = new QHBoxLayout(m_toolBar);
    // The helper is used only inside the constructor, while each click handler owns its action by
    // move. The actions read m_plainText when clicked, so they act on the selection of that
    // moment.
    const auto addTool = [&](const QString& text, std::function<void()> action) {
        auto* button = new QPushButton(text, m_toolBar);
        button->setFlat(true);
        connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
            m_toolBar->hide();
            action();
        });
        tools->addWidget(button);
    };
    addTool(QStringLiteral("复制"), [this] { copyText(m_plainText); });
    addTool(QStringLiteral("添加知识库"), [this] { addToKnowledge(m_plainText); });
    addTool(
        QStringLiteral("添加资料库"), [this] { knowledge_actions::onTapKgMenu(m_controller->projectId, m_plainText); });
    m_toolBar->hide();

    // Both modifiers are bound because Qt by default swaps Ctrl and Meta on macOS. The shortcuts
    // work only while the focus is within the page, and an empty selection leaves the clipboard as
    // it is.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::META | Qt::Key_C)}) {
        auto* copy = new QShortcut(keys, this);
        copy->setContext(Qt::WidgetWithChildrenShortcut);
        connect(copy, &QShortcut::activated, this, [this] {
            if (!m_plainText.isEmpty())
                QApplication::clipboard()->setText(m_plainText);
        });
    }

    m_controller->watch(this, [this] { refresh(); });
    connect(&m_controller->preview(), &PreviewController::changed, this, &ProjectManagerPage::refresh);
    // The page enters with its messages and its whole left column, which needs only the route's
    // project.
    framework::holdFirstFrame(this);
    // Building the left column now lets it load while the controller is still starting. If the
    // route names no project, refresh adds the column once the controller has one.
    if (const QString projectId = arguments.value(QStringLiteral("project_id")).toString(); !projectId.isEmpty())
        addLeftTab(projectId, arguments.value(QStringLiteral("type")).toString());
    // Has to stay last: refresh writes to the header, composer, expert box and strip without
    // checking that they exist.
    refresh();
}

QWidget* ProjectManagerPage::buildHeader()
{
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("workspaceHeader"));
    header->setFixedHeight(workspace_layout::kHeaderHeight);
    auto* row = new QHBoxLayout(header);
    auto* back = new QPushButton(QStringLiteral("Project"), header);
    back->setFlat(true);
    back->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 500; letter-spacing: 1px;"));
    connect(back, &QPushButton::clicked, this, &ProjectManagerPage::backToSessionList);
    m_title = new ElidedLabel(QString(), header);
    m_title->setObjectName(QStringLiteral("projectTitle"));
    m_title->installEventFilter(this); // a tap goes back to the session list
    m_sessionChip = new QPushButton(header);
    m_sessionChip->setObjectName(QStringLiteral("sessionChip"));
    m_sessionChip->setFlat(true);
    m_sessionChip->setCursor(Qt::PointingHandCursor);
    m_sessionChip->setMaximumWidth(216);
    connect(m_sessionChip, &QPushButton::clicked, this, &ProjectManagerPage::openSessionMenu);
    m_star = new QPushButton(header);
    m_star->setObjectName(QStringLiteral("collectStar"));
    m_star->setFlat(true);
    connect(m_star, &QPushButton::clicked, this, [this] { workspace_session::collecSession(*m_controller); });
    // The title beside the chip, or above it on a narrow page (refresh sets the direction).
    m_titleBox = new QBoxLayout(QBoxLayout::LeftToRight);
    // The gap is closed because the title brings its own "/" before the chip on a wide page.
    m_titleBox->setSpacing(0);
    m_titleBox->addWidget(m_title, 0, Qt::AlignCenter);
    m_titleBox->addWidget(m_sessionChip, 0, Qt::AlignCenter);
    row->addWidget(back);
    row->addStretch();
    row->addLayout(m_titleBox);
    row->addStretch();
    row->addWidget(m_star);
    return header;
}

// Must run once per card: Qt does not merge repeated connections to lambdas, so a second run would
// make a single click send twice. The engine is captured by reference since it belongs to the
// controller, not to the card.
void ProjectManagerPage::connectCard(MessageCard* card)
{
    ChatEngine& engine = m_controller->engine();
    connect(card, &MessageCard::copyRequested, this, &ProjectManagerPage::copyText);
    connect(card, &MessageCard::addKnowledgeRequested, this, &ProjectManagerPage::addToKnowledge);
    connect(card, &MessageCard::selectionTextChanged, this, &ProjectManagerPage::selectTextChange);
    connect(card, &MessageCard::remakeRequested, this,
        [&engine](int index) { engine.sendMsg(SendMode::Remake, SendArgs{.analysis = std::nullopt, .index = index}); });
    connect(card, &MessageCard::editRequested, this, [&engine](int index, bool on) { engine.changeEdit(index, on); });
    connect(card, &MessageCard::editTextChanged, this,
        [&engine](int index, const QString& text) { engine.changeContent(index, text); });
    connect(card, &MessageCard::saveEditRequested, this, [&engine](int index) {
        engine.sendMsg(SendMode::RemakeEdit, SendArgs{.analysis = std::nullopt, .index = index});
    });
    connect(card, &MessageCard::resendRequested, this, [&engine](int index) { engine.resendQuestion(index); });
    connect(
        card, &MessageCard::switchRequested, this, [&engine](const QString& path) { engine.switchHistoryList(path); });
    connect(card, &MessageCard::expertFullViewRequested, this, &ProjectManagerPage::openExpertFullView);
    // The question goes through the composer's field because send() reads its text from there; it
    // replaces whatever was typed.
    connect(card, &MessageCard::recommendationChosen, this, [this](const QString& question) {
        m_composer->field()->setPlainText(question);
        send();
    });
    connect(card, &MessageCard::hoverChanged, m_list, &MessageList::hoverChange);
}

// Runs on each controller notice and on each resize, so it only copies state into widgets. Calling
// the controller's update() from here would bring it straight back.
void ProjectManagerPage::refresh()
{
    ProjectManagerController& c = *m_controller;
    const bool narrow = workspace_layout::isNarrow(width());
    const QString name = c.projectInfo.name.isEmpty() ? QStringLiteral("项目管理") : c.projectInfo.name;
    m_titleBox->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // A project named "Alpha" shows as "Alpha/" before the chip on a wide page and as plain
    // "Alpha" above it on a narrow one.
    m_title->setText(narrow ? name : name + u'/');
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(narrow ? 12 : 18);
    m_title->setFont(titleFont);
    m_sessionChip->setToolTip(plainToolTip(c.session.name));
    m_star->setText(c.session.collect != 0 ? QStringLiteral("★") : QStringLiteral("☆"));
    m_star->setStyleSheet(c.session.collect != 0 ? QStringLiteral("color: #D97757;") : QString());
    m_composer->setVisible(c.type != QLatin1String("look"));
    m_composer->setChips({.model2 = c.engine().source.model2,
        .generalModel = c.generalModel.value,
        .writingModel = c.writingModel.value,
        .isOnline = c.engine().source.isOnline});
    const AnswerSource& source = c.engine().source;
    m_expertBox->setState({.expertList = c.expertList,
        .expertId = source.expertId,
        .pickerText = source.expertName,
        .openExpert = source.openExpert,
        .answering = c.engine().isAnswering()});
    m_strip->setRecords(c.engine().inputFiles, true);
    // The check on m_leftTab keeps a column made in the constructor from being built twice.
    if (!m_leftTab && !c.projectId.isEmpty())
        addLeftTab(c.projectId, c.type);
    chat_card::ViewState state = m_list->viewState();
    // The state is handed over only when the expert differs, which spares the list that work on
    // every other refresh.
    if (state.expertId != c.engine().source.expertId) {
        state.expertId = c.engine().source.expertId;
        m_list->setViewState(state);
    }
    // The panes are placed first so that the frame released afterwards already has its final
    // geometry.
    placePanes();
    releaseWhenWhole();
}

void ProjectManagerPage::addLeftTab(const QString& projectId, const QString& type)
{
    m_leftTab = new LeftTabCom(projectId, type, this);
    // The column's width may change with its state, which moves everything to its right; its
    // unread count may also be the last thing the first frame waits for.
    connect(m_leftTab, &LeftTabCom::stateChanged, this, &ProjectManagerPage::placePanes);
    connect(m_leftTab, &LeftTabCom::stateChanged, this, &ProjectManagerPage::releaseWhenWhole);
    // Qt keeps a child hidden when it is added to a parent already on screen, so it has to be
    // shown explicitly.
    m_leftTab->show();
}

// Called from refresh and from the left column, since either the controller or the unread count
// may finish last. A page without a left column waits for the controller alone.
void ProjectManagerPage::releaseWhenWhole()
{
    m_loading->setVisible(!m_controller->isLoaded());
    if (m_controller->isLoaded() && (!m_leftTab || m_leftTab->unreadCountLoaded()))
        framework::releaseFirstFrame(this);
}

void ProjectManagerPage::placePanes()
{
    PreviewController& preview = m_controller->preview();
    const int w = width();
    const int h = height();
    // The pane shows the code it was built with: a new code or tab builds it again.
    const std::string shown = preview.sandboxData.dump() + std::to_string(preview.codeOrPreview);
    if (m_sandbox && (!preview.showSandbox || shown != m_sandboxShown)) {
        // Later: the change may come from one of the pane's own buttons.
        m_sandbox->hide();
        m_sandbox->deleteLater();
        // Clearing the pointer lets the next step build the replacement in the same pass, while
        // the old pane is deleted later from the event loop.
        m_sandbox = nullptr;
    }
    if (preview.showSandbox && !m_sandbox) {
        m_sandbox = new Sandbox(preview, m_controller->engine().scroll(), m_controller->projectId, this);
        // Kept for the next pass, which compares it to tell whether the pane is out of date.
        m_sandboxShown = shown;
    }
    if (preview.showRightDrawer && !m_popup) {
        m_popup = new ChatControlsPopup(*m_controller, this);
    } else if (!preview.showRightDrawer && m_popup) {
        m_popup->deleteLater();
        m_popup = nullptr;
    }
    // The left column decides its own width; only its position and height are set here. Without it
    // the conversation area starts at 0.
    const int left = m_leftTab ? m_leftTab->width() : 0;
    if (m_leftTab)
        m_leftTab->setGeometry(0, 0, left, h);
    // The header spans the conversation area; the column and an open pane share what lies below.
    using workspace_layout::kHeaderHeight;
    const int room = std::max(0, w - left);
    // An open preview pane sets the width even when the popup is open too; with neither, nothing
    // is asked for and the wanted width is 0.
    const int wanted = preview.showSandbox ? workspace_layout::paneWidth(w, h)
        : m_popup                          ? workspace_layout::popupWidth(w)
                                           : 0;
    const auto [column, pane] = workspace_layout::shareArea(room, wanted);
    m_header->setGeometry(left, 0, room, kHeaderHeight);
    // Has to follow the header's geometry, because on a narrow page the chip's room is worked out
    // from the header's width.
    nameSessionChip();
    m_column->setGeometry(left, kHeaderHeight, column, std::max(0, h - kHeaderHeight));
    // The pane may take the whole area, and a column left with no width is hidden.
    m_column->setVisible(column > 0);
    if (m_popup) {
        // Over an open preview pane the popup keeps its own width.
        const int popupWidth = preview.showSandbox ? std::min(workspace_layout::popupWidth(w), pane) : pane;
        m_popup->setGeometry(w - popupWidth, kHeaderHeight, popupWidth, h - kHeaderHeight);
        // The popup is refreshed on every pass, so it follows controller changes without a pass of
        // its own.
        m_popup->refresh();
        m_popup->show();
        m_popup->raise();
    }
    if (m_sandbox) {
        // With a page width of 1200, a pane of 500 and no offset, the left edge is at 700. A
        // positive sandboxRight moves the pane to the left by that much.
        m_sandbox->setGeometry(w - pane - int(preview.sandboxRight), kHeaderHeight, pane, h - kHeaderHeight);
        m_sandbox->show();
        m_sandbox->raise();
    }
    // Raised last so that the selection tools stay above a pane raised just before.
    m_toolBar->raise();
}

// A long name keeps its ellipsis and the arrow inside the chip, which gets no less than its text asks.
void ProjectManagerPage::nameSessionChip()
{
    int room = m_sessionChip->maximumWidth();
    if (workspace_layout::isNarrow(width())) {
        // Under the title the chip shares the header's row only with Project and the star.
        const QLayout* row = m_header->layout();
        const QMargins margins = row->contentsMargins();
        int beside = margins.left() + margins.right();
        // Stretches and the nested title layout return no widget, so only the back button and the
        // star are counted, each with one spacing.
        for (int i = 0; i < row->count(); ++i)
            if (const QWidget* widget = row->itemAt(i)->widget())
                beside += widget->sizeHint().width() + row->spacing();
        // The chip never gets more than its maximum: a header of 360 with 200 taken leaves 160,
        // while one of 500 would leave 300 and is held to 216.
        room = std::min(room, m_header->width() - beside);
    }
    const QString arrow = QStringLiteral(" ⌄");
    // With a room of 216 and an arrow 14 wide, the name gets 216 - 24 - 14 = 178 pixels.
    const int textRoom = room - kChipPadding - velmora_common::wholeAdvance(m_sessionChip->font(), arrow);
    // The arrow is added after the name is shortened, so the ellipsis cannot swallow it.
    m_sessionChip->setText(
        m_sessionChip->fontMetrics().elidedText(m_controller->session.name, Qt::ElideRight, textRoom) + arrow);
}

bool ProjectManagerPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release outside the label does not count, so a press can be called off by dragging
        // away, as on a button.
        if (mouse->button() == Qt::LeftButton && m_title->rect().contains(mouse->position().toPoint())) {
            workspace_session::backToSessionList(*m_controller, true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ProjectManagerPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The children here sit in no layout of the page, and the narrow form depends on the width, so
    // every resize has to go through the full refresh.
    refresh();
}

void ProjectManagerPage::mousePressEvent(QMouseEvent* event)
{
    // Reached only by presses that no child widget accepted, such as those on bare areas of the
    // page.
    m_toolBar->hide();
    QWidget::mousePressEvent(event);
}

void ProjectManagerPage::selectTextChange(const QString& text)
{
    // Stored even when empty, so that the copy shortcut stops offering a selection that is gone.
    m_plainText = text;
    if (text.isEmpty()) {
        m_toolBar->hide();
        return;
    }
    const QPoint at = mapFromGlobal(QCursor::pos());
    // The bar needs its final size before the move, which uses its width and height to keep it
    // inside the page.
    m_toolBar->adjustSize();
    // On a page 800 wide a bar of 240 can start at 560 at most, so a pointer at 700 puts it there.
    // The inner max keeps the upper bound from falling below 0 on a page smaller than the bar,
    // which std::clamp does not allow.
    m_toolBar->move(std::clamp(at.x(), 0, std::max(0, width() - m_toolBar->width())),
        std::clamp(at.y() + 12, 0, std::max(0, height() - m_toolBar->height())));
    m_toolBar->show();
    m_toolBar->raise();
}

void ProjectManagerPage::copyText(const QString& text)
{
    QApplication::clipboard()->setText(text);
    Overlay::instance().showToast(QStringLiteral("已复制到剪贴板"));
}

void ProjectManagerPage::addToKnowledge(const QString& text)
{
    // The values are passed as parameters, not captured: a coroutine copies its parameters into
    // its frame, while captures would die with this temporary lambda at the first wait.
    [](QPointer<ProjectManagerPage> self, QString projectId, QString text) -> QCoro::Task<void> {
        const int level = co_await layer_dialog::chooseLayer();
        // Level 0 means that no layer was chosen, and nothing is saved.
        if (!self || level == 0)
            co_return;
        co_await knowledge_actions::createProjectMaterialByContent(projectId, text, level);
    }(this, m_controller->projectId, text);
}

void ProjectManagerPage::send()
{
    ChatEngine& engine = m_controller->engine();
    // The engine sends what is in its input, so the field's text has to be there before sendMsg
    // starts.
    engine.input = m_composer->field()->toPlainText();
    [](QPointer<ProjectManagerPage> self, ChatEngine* engine) -> QCoro::Task<void> {
        QPointer<ChatEngine> alive(engine);
        co_await engine->sendMsg(SendMode::Normal);
        // The field is cleared only if the engine has emptied its input; otherwise the text stays
        // for another try. Page and engine are both checked, since either may be gone after the
        // wait.
        if (self && alive && engine->input.isEmpty())
            self->m_composer->field()->clear();
    }(this, &engine);
}

void ProjectManagerPage::openSessionMenu()
{
    [](QPointer<ProjectManagerPage> self) -> QCoro::Task<void> {
        // The page can be used without a check here because the coroutine has not been suspended
        // yet; after the menu closes it has to be tested. The menu opens 30 pixels below the chip.
        const QPoint at = self->m_sessionChip->mapToGlobal(QPoint(0, self->m_sessionChip->height() + 30));
        QList<PopupMenuItem> items;
        items.append(PopupMenuItem{.text = QStringLiteral("重命名"), .value = QVariant(QStringLiteral("1"))});
        items.append(PopupMenuItem{.text = QStringLiteral("删除"), .value = QVariant(QStringLiteral("2"))});
        const QVariant chosen = co_await Router::instance().popupMenu(at, items);
        if (!self)
            co_return;
        // An answer that is neither value, as when no entry was picked, does nothing.
        if (chosen == QStringLiteral("1"))
            self->renameSession();
        else if (chosen == QStringLiteral("2"))
            self->deleteSession();
    }(this);
}

void ProjectManagerPage::renameSession()
{
    workspace_session::renameDialog(*m_controller);
}

void ProjectManagerPage::deleteSession()
{
    workspace_session::deleteDialog(*m_controller);
}

void ProjectManagerPage::backToSessionList()
{
    workspace_session::backToSessionList(*m_controller);
}

void ProjectManagerPage::openExpertFullView(const Json& entry, int index)
{
    // The code cards are installed for this message before the dialog opens, so that its view can
    // already find them.
    WorkspaceCodeCards::installInTextPreview(index);
    const QString sessionId = m_controller->session.id;
    TextPreviewView::openDialog(entry, index, sessionId, std::nullopt);
}
