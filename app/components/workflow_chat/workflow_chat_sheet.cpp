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
    , m_list(new WorkflowMessageList(MessageSource::of(chat), owner, options.rows, options.tail))
{
    chat->follow(m_list->verticalScrollBar());
    connect(chat, &WorkflowChat::recordChanged, m_list, &WorkflowMessageList::updateRow);
    setObjectName(QStringLiteral("workflowChatSheet"));
    QVBoxLayout* column = sheetFrame(this, options.background);
    column->setContentsMargins(0, 8, 0, 8);
    column->addWidget(m_list, 1);
    if (options.input) {
        m_input = new WorkflowInputRow(
            chat->input, [chat] { return chat->isLoading(); }, [chat] { chat->sendMsg(); }, owner, options.inputStyle);
        column->addWidget(m_input);
    }
}

// 80 % of the window's height.
void WorkflowChatSheet::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (const QWidget* top = window(); top && top != this)
        setFixedHeight(int(top->height() * 0.8));
}

void WorkflowChatSheet::mousePressEvent(QMouseEvent* event)
{
    m_pressY = int(event->globalPosition().y());
    QWidget::mousePressEvent(event);
}

void WorkflowChatSheet::mouseMoveEvent(QMouseEvent* event)
{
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
