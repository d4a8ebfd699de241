// The bottom sheet of an assistant panel: the frame with its handle, the message list and, where
// the panel has one, the input row. A downward drag on the sheet closes it with kDragged, so the
// panel can tell a drag from a tap outside or the back action. Owned by the router's sheet.
#pragma once

#include "components/workflow_chat/workflow_input_row.h"
#include "components/workflow_chat/workflow_message_list.h"

#include <QWidget>

class WorkflowChat;

struct WorkflowChatSheetOptions {
    QColor background;
    ChatRowStyle rows;
    WorkflowMessageList::TailBuilder tail;
    bool input = true;
    InputRowStyle inputStyle;
};

class WorkflowChatSheet : public QWidget {
    Q_OBJECT
public:
    // The sheet's result when it was dragged down.
    static constexpr const char* kDragged = "dragged";
    static constexpr int kDragCloseDistance = 80;

    WorkflowChatSheet(
        WorkflowChat* chat, Controller* owner, const WorkflowChatSheetOptions& options, QWidget* parent = nullptr);

    WorkflowMessageList* list() const { return m_list; }
    WorkflowInputRow* inputRow() const { return m_input; }

    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    WorkflowMessageList* m_list;
    WorkflowInputRow* m_input = nullptr;
    int m_pressY = -1;
};
