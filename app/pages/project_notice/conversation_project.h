// Which project an IM conversation belongs to, shared by the conversation list and the project
// detail page's unread counts.
#pragma once

#include "models/conversation_info.h"

#include <QCoroTask>
#include <QString>

// A group chat ("sg_" with a group id) names its project in the group's `ex` under "projectID"
// (text or number); any other conversation, or a group whose `ex` is empty or not such an object,
// takes the last part of its id split at "_". The group's information is fetched from the IM core
// and written to the debug log; a failing IM call throws.
QCoro::Task<QString> conversationProjectId(const ConversationInfo& conversation);
