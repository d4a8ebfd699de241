// The questions of a conversation that were sent and have no answer yet (no piece arrived), kept
// in the local store from the send on: a question sent as the client dies, or one whose send
// failed, comes back after a restart. Each record is {"content": text, "ex": files' JSON text}.
#pragma once

#include "utils/json.h"
#include <QString>
#include <vector>

namespace unsent_questions {

// The store's key of a conversation: the chat's endpoint, the project and the session.
QString key(const QString& chatPath, const QString& projectId, const QString& sessionId);
std::vector<Json> load(const QString& key);
// Adds the question unless an equal one is kept already (one record for one question).
void add(const QString& key, const QString& text, const QString& ex);
// Removes the first record equal to the question.
void remove(const QString& key, const QString& text, const QString& ex);

} // namespace unsent_questions
