/*
 * Joins a message list, file chips and an input box to an engine, an attachment pipeline and a
 * preview, held as QPointers so that handlers do nothing once their target is gone. Typed text
 * goes through send() into the engine's input, and card requests go to the engine through
 * connectCard(). Mouse events arrive by an application-wide filter and pass through PointerDrag,
 * whose steps hide or place the toolbar. The selected text ties these together: cards set it, a
 * release tests it, and the toolbar reads it. Geometry is set only in placePanes(), which the body
 * never calls itself.
 */
#include "components/chat/panel_chat_body.h"

#include "components/chat/attachment_chip.h"
#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/message_card.h"
#include "components/chat/message_list.h"
#include "components/chat/panel_layout.h"
#include "components/chat/selection_tool_bar.h"
#include "components/chat_engine/attachment_pipeline.h"
#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/knowledge_actions.h"
#include "components/chat_engine/preview_controller.h"
#include "framework/router.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <spdlog/spdlog.h>

namespace {

// Walks up the parents, so the ancestor itself counts as inside. An object that is not a widget,
// such as the QWindow that gets mouse events first, casts to null and gives false.
bool panelBodyContains(const QWidget* ancestor, const QObject* object)
{
    for (auto* widget = qobject_cast<const QWidget*>(object); widget; widget = widget->parentWidget())
        if (widget == ancestor)
            return true;
    return false;
}

} // namespace

// The engine must be non-null here, since the list takes it by reference; the later null checks
// are for an engine that goes while the body lives.
PanelChatBody::PanelChatBody(Parts parts, QWidget* panel, QWidget* column, QVBoxLayout* layout)
    : m_engine(parts.engine)
    , m_preview(parts.preview)
    , m_attachments(parts.attachments)
    , m_projectId(std::move(parts.projectId))
    , m_toolBarOffset(parts.toolBarOffset)
    , m_panel(panel)
    , m_column(column)
    , m_codeCards(parts.engine, parts.preview)
{
    m_list = new MessageList(*parts.engine, column);
    m_list->setObjectName(QStringLiteral("chatContent"));
    // The cards borrow the address of m_codeCards, so they must not outlive this body; the
    // destructor deletes the column, and the cards with it, before the members go.
    chat_card::ViewState state;
    state.codeCards = &m_codeCards;
    state.arrowRule = chat_card::ArrowRule::Panel;
    state.emptyAnswerFails = true;
    state.allCodeTiles = true;
    m_list->setViewState(state);
    layout->addWidget(m_list, 1);
    // Comes after setViewState(), which may already have built cards: their cardBuilt had no
    // listener yet, and onEachCard() picks them up in its loop.
    onEachCard([this](MessageCard* card) { connectCard(card); });

    layout->addSpacing(10);
    m_files = new AttachmentStrip(AttachmentChip::Unprocessed::Veiled, column); // any status but "success"
    m_files->setMaximumWidth(752);
    layout->addWidget(m_files, 0, Qt::AlignHCenter);
    connect(m_files, &AttachmentStrip::removeRequested, this, [this](int index) {
        if (!m_attachments)
            return;
        // The pipeline drops the file first; the chips are then refilled from the engine's
        // inputFiles.
        m_attachments->delInputFile(index);
        refreshFiles();
    });
    m_composer = new ComposerBox(ComposerBox::Kind::Panel, column);
    layout->addWidget(m_composer, 0, Qt::AlignHCenter);
    connect(m_composer, &ComposerBox::sendRequested, this, &PanelChatBody::send);
    connect(m_composer, &ComposerBox::attachRequested, this, [this] {
        if (m_attachments)
            m_attachments->onPickFile();
    });
    connect(m_composer, &ComposerBox::filesDropped, this, [this](const QStringList& paths) {
        if (m_attachments)
            m_attachments->getDragFile(paths);
    });
    connect(m_composer, &ComposerBox::attachmentsPasted, this, [this] {
        if (m_attachments)
            m_attachments->pasteImg();
    });

    // A child of the panel, not of the column, so it can be drawn across the column's edge. The
    // lambda hands over the selection as it is when the toolbar asks, not as it was at
    // construction.
    m_toolBar = new SelectionToolBar(
        m_projectId, [this] { return m_selectText; }, panel);
    connect(m_toolBar, &SelectionToolBar::knowledgeAdded, this,
        [this] { knowledge_actions::getProjectMaterialUsed(m_engine); });
    // Mouse events go to the widgets nested inside the cards, which a filter on the column alone
    // would not see; the application's filter sees them all, and eventFilter() narrows them down
    // to the column.
    qApp->installEventFilter(this);
}

PanelChatBody::~PanelChatBody()
{
    qApp->removeEventFilter(this);
    // Ends a drag still under way, since no release will reach this body any more.
    if (m_engine)
        m_engine->scroll().setDrag(false, 0);
    // The cards go while the panel is whole: a selection they drop on the way still reaches it.
    delete m_sandbox.pane();
    delete m_column;
}

void PanelChatBody::onEachCard(const std::function<void(MessageCard*)>& connectCard)
{
    // Connected before the loop, and for good: a card built again is a new object and needs its
    // connections anew, while one that takes its texts in place emits no cardBuilt and is not
    // connected twice.
    connect(m_list, &MessageList::cardBuilt, this, connectCard);
    for (int i = m_list->firstBuiltCard(); i < m_list->cardCount(); ++i)
        if (MessageCard* card = m_list->card(i))
            connectCard(card);
}

void PanelChatBody::openDeleteMenu(QWidget* anchor, std::function<QCoro::Task<bool>()> deleteChat)
{
    // The values are passed as parameters, not captured: parameters are copied into the
    // coroutine's frame, while captures would go with the temporary lambda at the first
    // suspension.
    [](QPointer<QWidget> anchor, std::function<QCoro::Task<bool>()> deleteChat) -> QCoro::Task<void> {
        const QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() + 30));
        QList<PopupMenuItem> items{
            PopupMenuItem{.text = QStringLiteral("删除当前对话信息"), .value = QVariant(QStringLiteral("2"))}};
        const QVariant chosen = co_await Router::instance().popupMenu(at, items);
        // The anchor may be destroyed while the menu is open; then, or for any answer but "2", no
        // question is asked.
        if (!anchor || chosen != QStringLiteral("2"))
            co_return;
        Router::instance().dialog(
            [deleteChat] {
                return showConfirm(ConfirmOptions{.title = QStringLiteral("提示"),
                    .content = QStringLiteral("确定要删除该会话信息？"),
                    .onCancel = [] { Router::instance().back(); },
                    .onConfirm =
                        [deleteChat] {
                            [](std::function<QCoro::Task<bool>()> deleteChat) -> QCoro::Task<void> {
                                // The answer is ignored: the question closes on false as well as
                                // on true.
                                co_await deleteChat();
                                Router::instance().back();
                            }(deleteChat);
                        }});
            },
            {.barrierDismissible = false});
    }(anchor, std::move(deleteChat));
}

QCoro::Task<bool> PanelChatBody::nothingDeleted()
{
    co_return false;
}

void PanelChatBody::refreshFiles()
{
    if (m_engine)
        m_files->setRecords(m_engine->inputFiles, true);
}

void PanelChatBody::placePanes()
{
    if (!m_engine || !m_preview)
        return;
    PreviewController& preview = *m_preview;
    Sandbox2* pane = m_sandbox.sync(preview, m_engine->scroll(), m_projectId(), m_panel);
    const int width = m_panel->width();
    const int height = m_panel->height();
    // At a width of 800 the pane would leave 260, under 320, so it takes all 800 and covers the
    // column, whose inset stays 10. At 1000 it leaves 460: the pane is 540 wide and, when shown,
    // the column ends at 460, where the pane starts if sandboxRight is 0.
    preview.paneCoversConversation = panel_layout::paneWidth(width) != panel_layout::kPaneWidth;
    const int inset = panel_layout::columnRightInset(preview.showSandbox, width);
    m_column->setGeometry(0, 0, std::max(0, width - inset), height);
    if (pane) {
        const int paneWidth = panel_layout::paneWidth(width);
        pane->setGeometry(width - paneWidth - int(preview.sandboxRight), panel_layout::kHeaderHeight, paneWidth,
            height - panel_layout::kHeaderHeight);
        pane->show();
        pane->raise();
    }
    // Raised after the pane, or the pane would hide a toolbar that reaches over it.
    m_toolBar->raise();
}

void PanelChatBody::connectCard(MessageCard* card)
{
    ChatEngine* engine = m_engine;
    if (!engine)
        return;
    connect(card, &MessageCard::copyRequested, this, &SelectionToolBar::copyText);
    connect(card, &MessageCard::addKnowledgeRequested, this, [this](const QString& text) {
        // The project id is read at the request and kept in the frame, so the text and the id stay
        // paired while the layer is open. The material is asked for only after an answered true.
        [](QString projectId, QString text, QPointer<ChatEngine> engine) -> QCoro::Task<void> {
            if (co_await SelectionToolBar::addKnowledgeAtLayer(projectId, text))
                co_await knowledge_actions::getProjectMaterialUsed(engine);
        }(m_projectId(), text, m_engine);
    });
    connect(card, &MessageCard::selectionTextChanged, this, &PanelChatBody::selectTextChange);
    // With the engine as the context object, Qt drops these connections when it is destroyed, so
    // the raw pointer captured in the lambdas is not used after that.
    connect(card, &MessageCard::remakeRequested, engine,
        [engine](int index) { engine->sendMsg(SendMode::Remake, SendArgs{.analysis = std::nullopt, .index = index}); });
    connect(card, &MessageCard::editRequested, engine, [engine](int index, bool on) { engine->changeEdit(index, on); });
    connect(card, &MessageCard::editTextChanged, engine,
        [engine](int index, const QString& text) { engine->changeContent(index, text); });
    connect(card, &MessageCard::saveEditRequested, engine, [engine](int index) {
        engine->sendMsg(SendMode::RemakeEdit, SendArgs{.analysis = std::nullopt, .index = index});
    });
    connect(card, &MessageCard::resendRequested, engine, [engine](int index) { engine->resendQuestion(index); });
    connect(card, &MessageCard::switchRequested, engine,
        [engine](const QString& path) { engine->switchHistoryList(path); });
    connect(card, &MessageCard::hoverChanged, m_list, &MessageList::hoverChange);
}

void PanelChatBody::send()
{
    if (!m_engine)
        return;
    m_engine->input = m_composer->field()->toPlainText();
    [](QPointer<PanelChatBody> self, QPointer<ChatEngine> engine) -> QCoro::Task<void> {
        co_await engine->sendMsg(SendMode::Normal);
        // The field keeps its text until the send ends, and is cleared only if the engine's input
        // is empty by then; otherwise the user's words stay. Both pointers are tested again
        // because either object may go during the wait.
        if (self && engine && engine->input.isEmpty())
            self->m_composer->field()->clear();
        if (self)
            self->refreshFiles();
    }(this, m_engine);
}

void PanelChatBody::selectTextChange(const QString& text)
{
    if (!m_engine)
        return;
    spdlog::debug("选中文字：{}", text.toStdString());
    m_selectText = text;
    if (text.isEmpty())
        m_toolBar->hide();
}

bool PanelChatBody::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_engine) // closed with its route; the panel goes a moment later
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        // The toolbar and the pane are the panel's children, so presses on them do not count here
        // and leave the toolbar showing. Events are only watched: each still goes on to its
        // widget.
        if (panelBodyContains(m_column, watched))
            onPointer(watched, event);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// The body's pointer: the drag auto-scroll band, and the toolbar at a release over a selection.
void PanelChatBody::onPointer(QObject* watched, QEvent* event)
{
    const QWidget* windowWidget = m_panel->window();
    const PointerDrag::Step step = m_pointer.feed(event, m_engine->scroll(), windowWidget);
    if (step == PointerDrag::Step::Pressed && !panelBodyContains(m_toolBar, watched)) {
        m_toolBar->hide();
    } else if (step == PointerDrag::Step::Released && !m_selectText.isEmpty()
        && !panelBodyContains(m_toolBar, watched)) {
        // Placed in the window's coordinates, then drawn there over the panel.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // With the expert offset, a release at (500, 300) in the window puts the corner at (380,
        // 320), which is then mapped into the panel, the toolbar's parent.
        const QPointF released = windowWidget->mapFromGlobal(mouse->globalPosition());
        const QPoint at = panel_layout::toolBarPosition(released, m_toolBarOffset).toPoint();
        m_toolBar->adjustSize();
        m_toolBar->move(m_panel->mapFrom(windowWidget, at));
        m_toolBar->show();
        m_toolBar->raise();
    }
}
