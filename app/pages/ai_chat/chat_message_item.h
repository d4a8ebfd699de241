// One row of the project conversation: the IM message row wired to the conversation controller,
// plus the decision buttons of a task waiting for review ("审核") or a join request waiting for a
// decision ("拒绝"/"通过"). Loads the records its message names once, when created. Owned by the
// page's message list.
#pragma once

#include "models/message.h"
#include "widgets/chat/chat_item_view.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class AiChatController;
class QPushButton;

class ChatMessageItem : public QWidget {
    Q_OBJECT
public:
    using CustomTypeBuilder = std::function<std::optional<velmora_common::CustomTypeInfo>(const Message&)>;

    // The extra space under a row that carries decision buttons.
    static constexpr int kButtonSpace = 20;

    ChatMessageItem(const Message& message, AiChatController* controller, CustomTypeBuilder customTypeBuilder,
        QWidget* parent = nullptr);

    // Rebuilds the row from the controller's state (records, multi-select).
    void rebuild(const Message& message);

    const Message& message() const { return m_message; }
    velmora_common::ChatItemView* itemView() const { return m_itemView; }
    // The decision buttons shown now (absent ones are null).
    QPushButton* reviewButton() const { return m_review; }
    QPushButton* rejectButton() const { return m_reject; }
    QPushButton* approveButton() const { return m_approve; }
    bool waitsForDecision() const { return m_review || m_approve; }

    // Opens the task review form for a task record.
    static void showReviewForm(const Json& record);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    velmora_common::ChatItemViewInputs inputs() const;
    void placeButtons();

    Message m_message;
    QPointer<AiChatController> m_controller;
    CustomTypeBuilder m_customTypeBuilder;
    velmora_common::ChatItemView* m_itemView = nullptr;
    QPushButton* m_review = nullptr;
    QPushButton* m_reject = nullptr;
    QPushButton* m_approve = nullptr;
};
