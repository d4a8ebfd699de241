#include "components/expert/chat/expert_chat_view.h"

#include "components/chat/attachment_chip.h"
#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/layer_dialog.h"
#include "components/chat/message_list.h"
#include "components/chat/panel_layout.h"
#include "components/chat/sandbox2.h"
#include "components/chat/selection_tool_bar.h"
#include "components/chat_engine/knowledge_actions.h"
#include "components/expert/chat/expert_chat_view_controller.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <spdlog/spdlog.h>

namespace {

const QString kExpertChatView = QStringLiteral("chatView");
const QString kExpertStripId = QStringLiteral("expertView");
const QString kExpertHeaderId = QStringLiteral("modelView");
const QString kExpertAssociationHelp = QStringLiteral(
    "开启后，AI专家将结合您的AI知识库资料进行更为专业的回答。\n注意:关联的是AI知识库实时状态，请提前勾选好对应文件。");

QPushButton* expertFlatButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

bool expertViewContains(const QWidget* ancestor, const QObject* object)
{
    for (auto* widget = qobject_cast<const QWidget*>(object); widget; widget = widget->parentWidget())
        if (widget == ancestor)
            return true;
    return false;
}

} // namespace

ExpertChatView::ExpertChatView(const QString& projectId, QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().put(std::make_unique<ExpertChatViewController>()))
    , m_codeCards(&m_controller->engine(), &m_controller->preview())
{
    setObjectName(kExpertChatView);
    ChatEngine& engine = m_controller->engine();

    m_column = new QWidget(this);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(10, 0, 0, 10);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addSpacing(20);
    column->addWidget(buildExpertBox(), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    m_list = new MessageList(engine, m_column);
    m_list->setObjectName(QStringLiteral("chatContent"));
    chat_card::ViewState state;
    state.codeCards = &m_codeCards;
    state.arrowRule = chat_card::ArrowRule::Panel;
    state.emptyAnswerFails = true;
    state.allCodeTiles = true;
    m_list->setViewState(state);
    column->addWidget(m_list, 1);
    connect(m_list, &MessageList::cardBuilt, this, &ExpertChatView::connectCard);
    for (int i = 0; i < m_list->cardCount(); ++i)
        connectCard(m_list->card(i));
    column->addSpacing(10);
    m_files = new AttachmentStrip(AttachmentChip::Unprocessed::Veiled, m_column); // any status but "success"
    m_files->setMaximumWidth(752);
    column->addWidget(m_files, 0, Qt::AlignHCenter);
    connect(m_files, &AttachmentStrip::removeRequested, this, [this](int index) {
        m_controller->attachments().delInputFile(index);
        refreshFiles();
    });
    m_composer = new ComposerBox(ComposerBox::Kind::Panel, m_column);
    column->addWidget(m_composer, 0, Qt::AlignHCenter);
    connect(m_composer, &ComposerBox::sendRequested, this, &ExpertChatView::send);
    connect(m_composer, &ComposerBox::attachRequested, this, [this] { m_controller->attachments().onPickFile(); });
    connect(m_composer, &ComposerBox::filesDropped, this,
        [this](const QStringList& paths) { m_controller->attachments().getDragFile(paths); });
    connect(m_composer, &ComposerBox::attachmentsPasted, this, [this] { m_controller->attachments().pasteImg(); });

    m_toolBar = new SelectionToolBar(
        [this] { return m_controller ? m_controller->projectId : QString(); }, [this] { return m_selectText; }, this);

    m_controller->watch(this, kExpertChatView, [this] { refresh(); });
    m_controller->watch(this, kExpertStripId, [this] { refreshExpertBox(); });
    m_controller->watch(this, kExpertHeaderId, [this] { refreshHeader(); });
    // The list follows the engine itself; this is the controller's own change (the greeting).
    m_controller->watch(this, QStringLiteral("chatContent"), [this] { m_list->rebuild(); });
    m_controller->watch(this, [this] { refreshFiles(); });
    qApp->installEventFilter(this);
    m_controller->initState(projectId);
    refresh();
}

ExpertChatViewController* ExpertChatView::controller() const
{
    return m_controller;
}

ExpertChatView::~ExpertChatView()
{
    qApp->removeEventFilter(this);
    if (m_controller)
        m_controller->engine().scroll().setDrag(false, 0);
    // The cards go while the view is whole: a selection they drop on the way still reaches it.
    delete m_sandbox.pane();
    delete m_column;
}

QWidget* ExpertChatView::buildHeader()
{
    auto* header = new QWidget(m_column);
    header->setObjectName(QStringLiteral("expertHeader"));
    header->setFixedHeight(panel_layout::kHeaderHeight);
    auto* column = new QVBoxLayout(header);
    column->setSpacing(2);
    m_title = expertFlatButton({}, header);
    m_title->setObjectName(QStringLiteral("projectTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12px;"));
    connect(m_title, &QPushButton::clicked, this, [] { Router::instance().back(); });
    m_expertButton = expertFlatButton({}, header);
    m_expertButton->setObjectName(kExpertHeaderId);
    m_expertButton->setMaximumWidth(230);
    m_expertButton->setStyleSheet(
        QStringLiteral("QPushButton { font-weight: bold; font-size: 16px; border-radius: 6px;"
                       " padding: 2px 8px; } QPushButton:hover { background: palette(midlight); }"));
    connect(m_expertButton, &QPushButton::clicked, this, &ExpertChatView::openHeaderMenu);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addWidget(m_expertButton, 0, Qt::AlignHCenter);
    return header;
}

QWidget* ExpertChatView::buildExpertBox()
{
    auto* strip = new QWidget(m_column);
    strip->setObjectName(kExpertStripId);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_expertPicker = expertFlatButton({}, strip);
    m_expertPicker->setObjectName(QStringLiteral("expertPicker"));
    m_expertPicker->setFixedWidth(180);
    m_expertPicker->setFlat(false);
    connect(m_expertPicker, &QPushButton::clicked, this, &ExpertChatView::openExpertMenu);
    row->addWidget(m_expertPicker);

    m_associationBox = new QWidget(strip);
    m_associationBox->setObjectName(QStringLiteral("associationBox"));
    m_associationBox->setFixedSize(176, 30);
    m_associationBox->setCursor(Qt::PointingHandCursor);
    m_associationBox->setAttribute(Qt::WA_StyledBackground);
    m_associationBox->installEventFilter(this);
    auto* box = new QHBoxLayout(m_associationBox);
    box->setContentsMargins(6, 0, 6, 0);
    m_associationSwitch = new QCheckBox(m_associationBox);
    m_associationSwitch->setObjectName(QStringLiteral("associationSwitch"));
    connect(m_associationSwitch, &QCheckBox::clicked, this, [this](bool on) { m_controller->isConnectPKGChange(on); });
    m_associationText = new QLabel(QStringLiteral("关联AI知识库"), m_associationBox);
    auto* help = new QLabel(QStringLiteral("ⓘ"), m_associationBox);
    help->setToolTip(kExpertAssociationHelp);
    box->addWidget(m_associationSwitch);
    box->addStretch();
    box->addWidget(m_associationText);
    box->addWidget(help);
    row->addWidget(m_associationBox);
    return strip;
}

void ExpertChatView::refresh()
{
    refreshHeader();
    refreshExpertBox();
    refreshFiles();
    chat_card::ViewState state = m_list->viewState();
    if (state.greetingQuestions != m_controller->recommendList) {
        state.greetingQuestions = m_controller->recommendList;
        m_list->setViewState(state);
    }
    placePanes();
}

void ExpertChatView::refreshHeader()
{
    const QString name = m_controller->projectInfo.name;
    m_title->setText(name.isEmpty() ? QStringLiteral("项目管理") : name);
    const QString label = m_controller->expertLabel();
    m_expertButton->setText(
        m_expertButton->fontMetrics().elidedText(label, Qt::ElideRight, 200) + QStringLiteral(" ⌄"));
}

void ExpertChatView::refreshExpertBox()
{
    const ExpertChatViewController& c = *m_controller;
    m_expertPicker->setText(QStringLiteral("选择专家  ") + c.expertName);
    m_expertPicker->setStyleSheet(
        c.expertId.isEmpty() ? QStringLiteral("color: #86909C;") : QStringLiteral("color: #257CFF;"));
    m_associationSwitch->setChecked(c.isConnectPKG);
    const QString green = QStringLiteral("#00B42A");
    m_associationText->setStyleSheet(
        QStringLiteral("color: %1;").arg(c.isConnectPKG ? green : QStringLiteral("#86909C")));
    m_associationBox->setStyleSheet(QStringLiteral("#associationBox { border: 1px solid %1; border-radius: 6px; }")
                                        .arg(c.isConnectPKG ? green : QStringLiteral("#C9CDD4")));
}

void ExpertChatView::refreshFiles()
{
    m_files->setRecords(m_controller->engine().inputFiles, true);
}

void ExpertChatView::placePanes()
{
    PreviewController& preview = m_controller->preview();
    Sandbox2* pane = m_sandbox.sync(preview, m_controller->engine().scroll(), m_controller->projectId, this);
    const int inset = panel_layout::columnRightInset(preview.showSandbox);
    m_column->setGeometry(0, 0, std::max(0, width() - inset), height());
    if (pane) {
        pane->setGeometry(width() - panel_layout::kPaneWidth - int(preview.sandboxRight), panel_layout::kHeaderHeight,
            panel_layout::kPaneWidth, height() - panel_layout::kHeaderHeight);
        pane->show();
        pane->raise();
    }
    m_toolBar->raise();
}

void ExpertChatView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_controller)
        placePanes();
}

void ExpertChatView::connectCard(MessageCard* card)
{
    ChatEngine& engine = m_controller->engine();
    connect(card, &MessageCard::copyRequested, this, &SelectionToolBar::copyText);
    connect(card, &MessageCard::addKnowledgeRequested, this, [this](const QString& text) {
        [](QString projectId, QString text) -> QCoro::Task<void> {
            const int level = co_await layer_dialog::chooseLayer();
            if (level != 0)
                co_await knowledge_actions::createProjectMaterialByContent(
                    projectId, text, level, knowledge_actions::ActiveFlag::Integer);
        }(m_controller->projectId, text);
    });
    connect(card, &MessageCard::selectionTextChanged, this, &ExpertChatView::selectTextChange);
    connect(card, &MessageCard::remakeRequested, this,
        [&engine](int index) { engine.sendMsg(SendMode::Remake, SendArgs{.analysis = std::nullopt, .index = index}); });
    connect(card, &MessageCard::editRequested, this, [&engine](int index, bool on) { engine.changeEdit(index, on); });
    connect(card, &MessageCard::editTextChanged, this,
        [&engine](int index, const QString& text) { engine.changeContent(index, text); });
    connect(card, &MessageCard::saveEditRequested, this, [&engine](int index) {
        engine.sendMsg(SendMode::RemakeEdit, SendArgs{.analysis = std::nullopt, .index = index});
    });
    connect(
        card, &MessageCard::switchRequested, this, [&engine](const QString& path) { engine.switchHistoryList(path); });
    connect(card, &MessageCard::recommendationChosen, this,
        [this](const QString& question) { m_controller->expertMsg(question); });
    connect(card, &MessageCard::hoverChanged, m_list, &MessageList::hoverChange);
}

void ExpertChatView::send()
{
    ChatEngine& engine = m_controller->engine();
    engine.input = m_composer->field()->toPlainText();
    [](QPointer<ExpertChatView> self, QPointer<ChatEngine> engine) -> QCoro::Task<void> {
        co_await engine->sendMsg(SendMode::Normal);
        if (self && engine && engine->input.isEmpty())
            self->m_composer->field()->clear();
        if (self)
            self->refreshFiles();
    }(this, &engine);
}

void ExpertChatView::openHeaderMenu()
{
    [](QPointer<ExpertChatView> self) -> QCoro::Task<void> {
        const QPoint at = self->m_expertButton->mapToGlobal(QPoint(0, self->m_expertButton->height() + 30));
        QList<PopupMenuItem> items{
            PopupMenuItem{.text = QStringLiteral("删除当前对话信息"), .value = QVariant(QStringLiteral("2"))}};
        const QVariant chosen = co_await Router::instance().popupMenu(at, items);
        if (!self || chosen != QStringLiteral("2"))
            co_return;
        QPointer<ExpertChatViewController> controller = self->m_controller;
        Router::instance().dialog(
            [controller] {
                return showConfirm(ConfirmOptions{.title = QStringLiteral("提示"),
                    .content = QStringLiteral("确定要删除该会话信息？"),
                    .onCancel = [] { Router::instance().back(); },
                    .onConfirm =
                        [controller] {
                            [](QPointer<ExpertChatViewController> controller) -> QCoro::Task<void> {
                                if (controller)
                                    co_await controller->resetChat();
                                Router::instance().back();
                            }(controller);
                        }});
            },
            {.barrierDismissible = false});
    }(this);
}

void ExpertChatView::openExpertMenu()
{
    [](QPointer<ExpertChatView> self) -> QCoro::Task<void> {
        const QPoint at = self->m_expertPicker->mapToGlobal(QPoint(0, self->m_expertPicker->height()));
        QList<PopupMenuItem> items;
        for (const auto& entry : self->m_controller->expertList) {
            const QString value = QString::fromStdString(entry.value("value", std::string()));
            const QString mark = value == self->m_controller->expertId ? QStringLiteral("✓ ") : QStringLiteral("   ");
            items.append(PopupMenuItem{
                .text = mark + QString::fromStdString(entry.value("label", std::string())), .value = QVariant(value)});
        }
        const QVariant chosen = co_await Router::instance().popupMenu(at, items);
        if (self && chosen.isValid())
            self->m_controller->expertChange(chosen.toString());
    }(this);
}

void ExpertChatView::selectTextChange(const QString& text)
{
    if (!m_controller)
        return;
    spdlog::debug("选中文字：{}", text.toStdString());
    m_selectText = text;
    if (text.isEmpty())
        m_toolBar->hide();
}

bool ExpertChatView::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_controller) // closed with its route; the view goes a moment later
        return QWidget::eventFilter(watched, event);
    if (watched == m_associationBox && event->type() == QEvent::MouseButtonRelease) {
        m_controller->isConnectPKGChange(!m_controller->isConnectPKG);
        return true;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (expertViewContains(m_column, watched))
            onPointer(watched, event);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The body's pointer: the drag auto-scroll band, and the toolbar at a release over a selection.
void ExpertChatView::onPointer(QObject* watched, QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    ScrollFollower& scroll = m_controller->engine().scroll();
    const QWidget* windowWidget = window();
    if (event->type() == QEvent::MouseButtonPress) {
        m_dragging = mouse->buttons() == Qt::LeftButton;
        scroll.setDrag(m_dragging, 0);
        if (!expertViewContains(m_toolBar, watched))
            m_toolBar->hide();
    } else if (event->type() == QEvent::MouseMove) {
        const double y = windowWidget->mapFromGlobal(mouse->globalPosition()).y();
        scroll.setDrag(m_dragging, m_dragging ? panel_layout::dragDirection(y, windowWidget->height()) : 0);
    } else if (mouse->buttons() == Qt::NoButton) {
        m_dragging = false;
        scroll.setDrag(false, 0);
        if (!m_selectText.isEmpty() && !expertViewContains(m_toolBar, watched)) {
            const QPointF at = panel_layout::toolBarPosition(mapFromGlobal(mouse->globalPosition()));
            m_toolBar->adjustSize();
            m_toolBar->move(at.toPoint());
            m_toolBar->show();
            m_toolBar->raise();
        }
    }
}
