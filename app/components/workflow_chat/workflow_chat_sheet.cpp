/*
 * Builds a bottom sheet with the message list taking the free height and, if the options ask for
 * it, an input row below. The mouse handlers share m_pressY: a press stores the global height,
 * moves are measured against it, and a release or a fired close sets it back to -1, which means
 * that no drag is being measured.
 */
#include "components/workflow_chat/workflow_chat_sheet.h"

#include "components/common/sheet_frame.h"
#include "components/workflow_chat/workflow_chat.h"
#include "framework/router.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

WorkflowChatSheet::WorkflowChatSheet(
    WorkflowChat* chat, Controller* owner, const WorkflowChatSheetOptions& options, QWidget* parent)
    : QWidget(parent)
    , m_list(new WorkflowMessageList(chat, owner, options.rows, options.tail))
{
    setObjectName(QStringLiteral("workflowChatSheet")); // the frame's style names it: kept by the panels
    QVBoxLayout* column = sheetFrame(this, options.background);
    column->setContentsMargins(0, 8, 0, 8);
    column->addWidget(m_list, 1);
    // Without this branch m_input stays null, so inputRow() returns null for such a sheet.
    if (options.input) {
        m_input = new WorkflowInputRow(
            chat->input, [chat] { return chat->isLoading(); }, [chat] { chat->sendMsg(); }, owner, options.inputStyle);
        column->addWidget(m_input);
    }
}

// As high as the sheet may be: the router's height share of the window (80 %).
QSize WorkflowChatSheet::sizeHint() const
{
    return {QWidget::sizeHint().width(), QWIDGETSIZE_MAX};
}

void WorkflowChatSheet::mousePressEvent(QMouseEvent* event)
{
    m_pressY = int(event->globalPosition().y());
    QWidget::mousePressEvent(event);
}

void WorkflowChatSheet::mouseMoveEvent(QMouseEvent* event)
{
    // The distance must exceed 80: a press at 300 closes at 381, not yet at 380. Clearing m_pressY
    // first keeps later moves of the same drag from going back a second time.
    if (m_pressY >= 0 && int(event->globalPosition().y()) - m_pressY > kDragCloseDistance) {
        m_pressY = -1;
        Router::instance().back(QString::fromLatin1(kDragged));
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void WorkflowChatSheet::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressY = -1;
    QWidget::mouseReleaseEvent(event);
}
