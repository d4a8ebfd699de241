// Which project an IM conversation belongs to, shared by the conversation list and the project
// detail page's unread counts.
#pragma once

#include "models/conversation_info.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

// The project of each of `conversations`, in their order. A group chat ("sg_" with a group id)
// names its project in the group's `ex` under "projectID" (text or number); any other
// conversation, or a group whose `ex` is empty or not such an object, takes the last part of its
// id split at "_". The groups of all of them are fetched from the IM core in one request (none
// when there is no group chat) and written to the debug log; a failing IM call throws.
QCoro::Task<QStringList> conversationProjectIds(QList<ConversationInfo> conversations);
