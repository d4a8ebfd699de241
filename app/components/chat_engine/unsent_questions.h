// The questions of a conversation that were sent and have no answer yet (no piece arrived), kept
// in the local store of the signed-in account from the send on: a question sent as the client
// dies, or one whose send failed, comes back after a restart. Each record is
// {"id": its own id, "content": text, "ex": files' JSON text, "after": the server id of the message
// it was asked after, "" at the root, "refused": the server answered that it did not take it};
// two equal questions are two records.
#pragma once

#include <QString>
#include <vector>

namespace unsent_questions {

// The answer shown under a kept question that comes back.
inline const QString kNoAnswerText = QStringLiteral("上次发送未收到回答");

struct Question {
    QString id;
    QString text;
    QString ex;
    QString after;
    bool refused = false;
};

// One message of a loaded history: its server id and, for a question, its text.
struct HistoryEntry {
    QString id;
    bool question = false;
    QString text;
};

// The store's key of a conversation of the signed-in account: the chat's endpoint, the project
// and the session.
QString key(const QString& chatPath, const QString& projectId, const QString& sessionId);
// The signed-in account's own key for `name` (other keeps of a question use it).
QString accountKey(const QString& name);
std::vector<Question> load(const QString& key);
// Keeps the question as a new record and returns its id.
QString add(const QString& key, const QString& text, const QString& ex, const QString& after);
// Removes the record with `id`.
void remove(const QString& key, const QString& id);
// The server refused the question with `id`: no history holds it.
void markRefused(const QString& key, const QString& id);

// The questions kept under `key` that `history` does not hold; those it holds (the server recorded
// them before the client lost their answer) are forgotten. The history holds a kept question when a
// question of the same text comes after the message it was asked after (each question of the
// history holds one kept question at most); a refused question is in no history.
std::vector<Question> restore(const QString& key, const std::vector<HistoryEntry>& history);

} // namespace unsent_questions
