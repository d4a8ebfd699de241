/*
 * Keeps a column of bubbles parallel to the engine's message list: the bubble at position i shows
 * message i. The controller's watch runs rebuild over the whole list, while an update that carries
 * ids reaches single bubbles through rebuildBubbles; both end in showBubble, which reuses,
 * replaces or appends. Typed text goes into the engine's input at each change and is compared with
 * it on rebuild. Surplus and replaced bubbles leave through retire.
 */
#include "pages/project_excel/sheet_chat_view.h"

#include "components/chat/failure_mark.h"
#include "components/chat_engine/chat_engine.h"
#include "components/common/edit_line_height.h"
#include "pages/project_excel/project_excel_controller.h"
#include "pages/project_excel/sheet_bubble.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <utility>

SheetChatView::SheetChatView(ProjectExcelController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_scroll(new QScrollArea)
    , m_input(new QPlainTextEdit)
    , m_send(new QPushButton(QStringLiteral("➤")))
{
    auto* listHost = new QWidget;
    m_list = new QVBoxLayout(listHost);
    m_list->setContentsMargins(16, 16, 16, 16);
    m_list->setSpacing(12);
    // The stretch stays the last item and bubbles go in before it, so a short conversation sits at
    // the top.
    m_list->addStretch();
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidget(listHost);

    m_input->setObjectName(QStringLiteral("sheetInput"));
    m_input->setPlaceholderText(QStringLiteral("输入消息..."));
    m_input->setFixedHeight(64);
    m_input->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 1px solid #E0E0E0; border-radius: 12px; "
                                          "padding: 6px; font-size: 14px; }"));
    connect(m_input, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_input->toPlainText();
        m_controller->engine().input = text;
        // A plain text document gives its height in lines, not pixels: one line yields 2, four
        // yield 4, and nine yield 6, beyond which the box scrolls.
        const int lines = qBound(2, int(m_input->document()->size().height()), 6);
        m_input->setFixedHeight(editLinesHeight(m_input->font(), lines) + 24);
    });
    m_send->setObjectName(QStringLiteral("sheetSend"));
    m_send->setFixedSize(44, 44);
    m_send->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border: none; "
                                         "border-radius: 22px; font-size: 18px; }"));
    connect(m_send, &QPushButton::clicked, m_controller, [this] { m_controller->sendMsg(); });
    connect(&m_controller->engine(), &ChatEngine::focusReleased, this, [this] { m_input->clearFocus(); });
    m_controller->engine().scroll().follow(m_scroll->verticalScrollBar());

    auto* inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(16, 8, 16, 16);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_send, 0, Qt::AlignBottom);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scroll, 1);
    column->addLayout(inputRow);

    m_controller->watch(this, [this] { rebuild(); });
    connect(m_controller, &Controller::updated, this, [this](const QStringList& ids) {
        if (!ids.isEmpty())
            rebuildBubbles(ids);
    });
    rebuild();
}

void SheetChatView::rebuildBubbles(const QStringList& ids)
{
    const ChatEngine& engine = m_controller->engine();
    // Stops at the shorter list, since a message can exist before its bubble does; the missing
    // bubble is added by rebuild, not here.
    for (int i = 0; i < m_bubbles.size() && i < engine.messages().size(); ++i) {
        if (ids.contains(engine.config().rebuildId(i)))
            showBubble(i);
    }
}

void SheetChatView::rebuild()
{
    // The engine empties its input once a send went out.
    if (m_input->toPlainText() != m_controller->engine().input) {
        const QSignalBlocker quiet(m_input);
        m_input->setPlainText(m_controller->engine().input);
    }
    const MessageStore& messages = m_controller->engine().messages();
    // Five bubbles for three messages lose the last two here; the first three keep their
    // positions.
    while (m_bubbles.size() > messages.size())
        retire(m_bubbles.takeLast());
    // Ascending order matters, because showBubble can append just one bubble past the end.
    for (int i = 0; i < messages.size(); ++i)
        showBubble(i);
}

void SheetChatView::showBubble(int index)
{
    const ChatEngine& engine = m_controller->engine();
    const Json& message = engine.messages().at(index);
    if (index < m_bubbles.size() && m_bubbles.at(index)->canShow(message)) {
        m_bubbles.at(index)->showMessage(message);
        m_bubbles.at(index)->showMarks(engine.sendFailed(index), failure_mark::cutReason(message));
        return;
    }
    auto* bubble = new SheetBubble(message, widestBubble());
    bubble->showMarks(engine.sendFailed(index), failure_mark::cutReason(message));
    // Capturing the index works because a bubble keeps its position for life: it is replaced
    // within its slot, and surplus ones are taken from the end.
    connect(bubble, &SheetBubble::downloadClicked, m_controller,
        [controller = m_controller, index] { controller->downloadMessage(index); });
    connect(bubble, &SheetBubble::resendClicked, m_controller,
        [controller = m_controller, index] { controller->engine().resendQuestion(index); });
    if (index < m_bubbles.size()) {
        SheetBubble* old = std::exchange(m_bubbles[index], bubble);
        delete m_list->replaceWidget(old, bubble); // the layout item, not the bubble
        retire(old);
    } else {
        m_list->insertWidget(m_list->count() - 1, bubble);
        m_bubbles.append(bubble);
    }
}

int SheetChatView::widestBubble() const
{
    const QMargins margins = m_list->contentsMargins();
    // Room is kept for the scroll bar even while none shows. With a view of 600, margins of 16 and
    // a bar of 16 the list offers 552; a window of 1000 would allow 750, so 552 wins.
    const int list = width() - margins.left() - margins.right() - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return qMax(200, qMin(int(window()->width() * 0.75), list));
}

void SheetChatView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int widest = widestBubble();
    for (SheetBubble* bubble : std::as_const(m_bubbles))
        bubble->setWidest(widest);
}

void SheetChatView::retire(SheetBubble* bubble)
{
    // Deletion waits for the event loop, because the bubble may be the sender of the signal being
    // handled, as with a resend; hiding takes it off the screen until then. For a replaced bubble
    // the layout has nothing left to remove.
    m_list->removeWidget(bubble);
    bubble->hide();
    bubble->deleteLater();
}
