// The pieces the assistants' own pages share (the project AI assistant, the group-task assistant,
// the project-creation chat): the page's frame with its title bar, the card the conversation
// stands in, and the tail of a chat with suggested questions.
#pragma once

#include "components/workflow_chat/workflow_message_list.h"

#include <functional>

class QVBoxLayout;

// Gives `page` (its object name set) the theme's background and a column 12 px from the sides and
// 8 px from the top, holding the title bar: the back button (named `backName`), `title` and the
// assistant's avatar. The page adds the rest under it.
QVBoxLayout* assistantPageColumn(
    QWidget* page, const QString& title, const ChatRowStyle& rows, const QString& backName);

// The card of the theme's card colour, its upper corners rounded, holding `above` (when given)
// over the message list; named `objectName`.
QWidget* conversationCard(const QString& objectName, QWidget* list, QWidget* above = nullptr);

// Under the last answer: typing dots while the chat answers, else its suggested questions as
// chips. A tapped question (while the chat does not answer) goes into the input and `send` runs,
// the chat's own sendMsg when none is given.
WorkflowMessageList::TailBuilder suggestedQuestionsTail(WorkflowChat* chat, std::function<void()> send = {});
