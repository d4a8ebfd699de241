/*
 * Holds a chat's messages as JSON and edits them in place while a reply streams in. Lists and new
 * messages enter through replace() and append(); later edits find their message through
 * message(index), whose null for an index outside the list turns them into no-ops. apply() takes
 * one change at a time and treats the message at answerIndex as the answer and the one before it
 * as its question. Two marks written by placeholder() steer later steps: the id tells
 * isUnanswered() and lastKeptIndex() that the server has not confirmed the answer, and the
 * thinking text tells apply() that no answer text has come yet.
 */
#include "components/chat_engine/message_store.h"

#include "components/chat_engine/sheet_chat_item_model.h"
#include "utils/json_qt.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr const char* kUnansweredText = "未得到程序响应，请重新生成";
constexpr const char* kPlaceholderId = "0"; // an answer's id until the server gives its own

// The content object of a message, made an object when it was not one.
Json& contentObjectOf(Json& message)
{
    // operator[] adds a null under a missing key, so a missing content and one of another type
    // both end as an empty object; a bare text standing here is dropped.
    Json& content = message["content"];
    if (!content.is_object())
        content = Json::object();
    return content;
}

bool contentTextIs(const Json& content, std::string_view text)
{
    const auto it = content.find("content");
    return it != content.end() && it->is_string() && it->get_ref<const std::string&>() == text;
}

void assignMessageFields(Json& message, const Json& fields)
{
    for (const auto& [key, value] : fields.items())
        message[key] = value;
}

// data.content becomes the answer's text so far followed by the piece's text, built in place.
void joinAnswerText(Json& content, Json& data)
{
    // With old text "Hel" and a piece "lo", data.content becomes "Hello". The old string is moved
    // out, so the old content must not be read for its text afterwards. Without an old text key
    // the piece's data stays as it came.
    const auto old = content.find("content");
    if (old == content.end())
        return;
    std::string joined = old->is_string() ? std::move(old->get_ref<std::string&>()) : std::string();
    const auto piece = data.find("content");
    if (piece != data.end() && piece->is_string())
        joined += piece->get_ref<const std::string&>();
    data["content"] = std::move(joined);
}

} // namespace

ChatItemModel MessageStore::item(int index) const
{
    try {
        // The catch covers a message that does not read as a ChatItemModel, not a wrong index:
        // at() does no range check, so the caller must make sure of contains(index).
        return ChatItemModel::fromJson(at(index));
    } catch (const std::exception&) {
        return ChatItemModel{};
    }
}

Json MessageStore::normalised(Json message) const
{
    // Plain storage and values that are not objects pass through untouched. The others are read
    // into the model and written back, which gives them the model's keys and order.
    if (m_storage == Storage::Plain || !message.is_object())
        return message;
    try {
        if (m_storage == Storage::Sheet)
            return SheetChatItemModel::fromJson(message).toJson();
        return ChatItemModel::fromJson(message).toJson();
    } catch (const std::exception&) {
        return message; // kept as it came rather than lost
    }
}

bool MessageStore::isUnanswered(int index) const
{
    if (!contains(index) || !at(index).is_object())
        return false;
    // A message without a role counts as an answer; only the role "user" rules it out. The id
    // counts as not given when it is missing, null, empty or the placeholder's.
    const Json& message = at(index);
    const auto role = message.find("role");
    if (role != message.end() && *role == "user")
        return false;
    const auto id = message.find("id");
    return id == message.end() || id->is_null() || *id == "" || *id == kPlaceholderId;
}

bool MessageStore::isUnansweredQuestion(int index) const
{
    // A question that is last in the list gives false, since isUnanswered() refuses the index
    // after it.
    return contains(index) && at(index).is_object() && at(index).value("role", Json()) == "user"
        && isUnanswered(index + 1);
}

int MessageStore::lastKeptIndex() const
{
    // Steps back a whole exchange at a time. With question, answer "6", question, answer "0",
    // index 3 is unanswered and 2 is its question, so the result is 1. If the first exchange is
    // unanswered too, the index reaches -1, where isUnanswered() gives false and the loop ends.
    int index = size() - 1;
    while (isUnanswered(index) && isUnansweredQuestion(index - 1))
        index -= 2;
    return index;
}

void MessageStore::replace(const QList<ChatItemModel>& items)
{
    m_messages.clear();
    m_messages.reserve(size_t(items.size()));
    for (const ChatItemModel& item : items)
        m_messages.push_back(item.toJson());
}

void MessageStore::replace(std::vector<Json> messages)
{
    // The list was taken by value, so clearing m_messages first does no harm even when the caller
    // passed a copy of all().
    m_messages.clear();
    m_messages.reserve(messages.size());
    for (Json& message : messages)
        m_messages.push_back(normalised(std::move(message)));
}

void MessageStore::append(Json message)
{
    m_messages.push_back(normalised(std::move(message)));
}

void MessageStore::truncate(int count)
{
    // resize() would fill a larger count with null messages, so a count at or above the size, or
    // below zero, changes nothing; 0 empties the list.
    if (count >= 0 && count < size())
        m_messages.resize(size_t(count));
}

void MessageStore::erase(int index, int count)
{
    // The end is clamped to the list: erase(3, 10) on five messages removes the messages at 3 and
    // 4.
    if (contains(index) && count > 0)
        m_messages.erase(m_messages.begin() + index, m_messages.begin() + std::min(index + count, size()));
}

void MessageStore::setField(int index, const char* key, Json value)
{
    if (Json* target = message(index))
        (*target)[key] = std::move(value);
}

void MessageStore::setContentField(int index, const char* key, Json value)
{
    // Goes through contentObjectOf(), so the write works on a message without content, and content
    // that was not an object is replaced by one holding this key.
    if (Json* target = message(index))
        contentObjectOf(*target)[key] = std::move(value);
}

void MessageStore::removeEmptyContentField(int index, const std::string& key)
{
    Json* target = message(index);
    // contains() is asked before operator[], which would otherwise add a null "content" to a
    // message that has none.
    if (!target || !target->contains("content") || !(*target)["content"].is_object())
        return;
    Json& content = (*target)["content"];
    const auto field = content.find(key);
    if (field != content.end() && field->is_string() && field->get_ref<const std::string&>().empty())
        content.erase(field);
}

Json MessageStore::question(const QString& text)
{
    return ChatItemModel{.id = QStringLiteral("1"), .role = QStringLiteral("user"), .content = Json{{"content", text}}}
        .toJson();
}

Json MessageStore::placeholder(bool regenerated)
{
    // This exact text is compared later: FailUnanswered and the joining of pieces recognise an
    // answer without text by it, so a different wording here would break both.
    Json content{{"content", chat_stream::kThinkingText}};
    if (regenerated)
        content["commentary"] = "";
    return ChatItemModel{
        .id = QString::fromLatin1(kPlaceholderId), .role = QStringLiteral("assistant"), .content = std::move(content)}
        .toJson();
}

void MessageStore::apply(chat_stream::Mutation mutation, int answerIndex)
{
    using namespace chat_stream;
    // The mutation was taken by value, so each branch may move texts and data out of it. An
    // alternative without a branch of its own lands in the last else and does no more than make
    // the answer's content an object.
    std::visit(
        [&](auto& change) {
            using Change = std::decay_t<decltype(change)>;
            if constexpr (std::is_same_v<Change, SetLevelIds>) {
                // Uses the index carried by the change, not answerIndex, so it can reach other
                // messages than the current exchange.
                setField(change.index, "level_ids", change.levelIds);
            } else if constexpr (std::is_same_v<Change, SetQuestion>) {
                if (Json* question = message(answerIndex - 1)) {
                    // The fields go in first, so the question's content ends as change.data even
                    // if the fields hold a "content" key.
                    assignMessageFields(*question, change.fields);
                    (*question)["content"] = std::move(change.data);
                }
            } else {
                Json* answer = message(answerIndex);
                if (!answer)
                    return;
                Json& content = contentObjectOf(*answer);
                if constexpr (std::is_same_v<Change, AppendThink>) {
                    // A missing "think" appears here as null, and get_ref throws on anything but a
                    // string, so it is reset to "" before the append. With replace set, "abc"
                    // followed by "d" gives "d" instead of "abcd".
                    Json& think = content["think"];
                    if (!think.is_string() || change.replace)
                        think = "";
                    think.get_ref<std::string&>() += change.text;
                } else if constexpr (std::is_same_v<Change, SetAnswer>) {
                    // Moved, not copied: a piece costs what it adds, however long the thinking or
                    // the answer it replaces.
                    Json think;
                    // The thinking has to be taken out now, because the content object holding it
                    // is overwritten by the new data below.
                    if (const auto kept = content.find("think"); change.restoreThink && kept != content.end())
                        think = std::move(*kept);
                    // Emptied before the join: otherwise the first piece "Hi" would be appended to
                    // the thinking text instead of standing alone.
                    if (change.clearPlaceholder)
                        content["content"] = "";
                    Json data = std::move(change.data);
                    // Joins while content still holds the old text; after the assignment on the
                    // next step that text would be gone.
                    if (change.join)
                        joinAnswerText(content, data);
                    (*answer)["content"] = std::move(data);
                    Json& fresh = contentObjectOf(*answer);
                    // A piece without text joined to the placeholder gives the thinking text
                    // again; it is blanked, so that it does not pass for answer text.
                    if (change.join && contentTextIs(fresh, kThinkingText))
                        fresh["content"] = "";
                    assignMessageFields(*answer, change.fields);
                    if (change.restoreThink)
                        fresh["think"] = std::move(think);
                } else if constexpr (std::is_same_v<Change, EndAnswer>) {
                    (*answer)["content"] = std::move(change.data);
                } else if constexpr (std::is_same_v<Change, FailUnanswered>) {
                    // Acts only while the thinking text still stands. An answer that already
                    // received some text keeps it and gets no error type.
                    if (contentTextIs(content, kThinkingText)) {
                        content["type"] = "error";
                        content["content"] = kUnansweredText;
                    }
                } else if constexpr (std::is_same_v<Change, FailAnswer>) {
                    // Unlike FailUnanswered, this replaces whatever text the answer has; its other
                    // content keys, such as "think", stay.
                    if (change.markError)
                        content["type"] = "error";
                    content["content"] = change.text;
                }
            }
        },
        mutation);
}
