// The messages of the branch a chat shows, oldest first, as JSON objects with the server's key
// order; `item()` is the typed view (ChatItemModel). Applies the reply applier's changes in place,
// so a piece costs the same however long the answer already is. Owned by its ChatEngine.
#pragma once

#include "components/chat_engine/chat_item_model.h"
#include "components/chat_engine/stream_parser.h"

#include "utils/json.h"
#include <QList>
#include <QString>
#include <vector>

class MessageStore {
public:
    enum class Storage {
        Typed, // every message is kept with the 13 keys of ChatItemModel, in its order
        Plain, // messages are kept as the server sent them (open maps)
        Sheet, // every message is kept with the 9 keys of SheetChatItemModel, in its order
    };

    explicit MessageStore(Storage storage = Storage::Typed)
        : m_storage(storage)
    {
    }

    int size() const { return int(m_messages.size()); }
    bool empty() const { return m_messages.empty(); }
    bool contains(int index) const { return index >= 0 && index < size(); }
    // Precondition: contains(index).
    const Json& at(int index) const { return m_messages[size_t(index)]; }
    // The typed view of a message; defaults for a message that does not read as one.
    ChatItemModel item(int index) const;
    const std::vector<Json>& all() const { return m_messages; }
    // The index of the last message the server keeps (-1: none). Exchanges (a question and its
    // answer) whose answer never got its server id, failed or cut replies that stay shown, are
    // passed over; a greeting made here, with no question before it, is kept.
    int lastKeptIndex() const;
    // Whether the message at `index` is an answer still without its server id.
    bool isUnanswered(int index) const;
    // Whether the message at `index` is a question whose answer never got its server id.
    bool isUnansweredQuestion(int index) const;

    void replace(const QList<ChatItemModel>& items);
    void replace(std::vector<Json> messages);
    void append(Json message);
    // Keeps the first `count` messages.
    void truncate(int count);
    // Removes `count` messages from `index` on.
    void erase(int index, int count);
    void clear() { m_messages.clear(); }

    // Sets one key of a message, or of its `content` object (text fields written as JSON text).
    void setField(int index, const char* key, Json value);
    void setContentField(int index, const char* key, Json value);
    // Removes `key` from a message's `content` where it is an empty text.
    void removeEmptyContentField(int index, const std::string& key);

    // Applies one change of a reply whose answer stands at `answerIndex` (its question before it).
    // Changes addressed outside the list are ignored.
    void apply(chat_stream::Mutation mutation, int answerIndex);

    // A new question with `text`, and a new answer placeholder; `regenerated` adds "commentary".
    static Json question(const QString& text);
    static Json placeholder(bool regenerated = false);

private:
    Json normalised(Json message) const;
    Json* message(int index) { return contains(index) ? &m_messages[size_t(index)] : nullptr; }

    Storage m_storage;
    std::vector<Json> m_messages;
};
