/*
 * Keeps unanswered questions as one JSON array per conversation key in the local store. Changes go
 * through load, an edit in memory and save, which writes the whole list back. The id from add is
 * the handle for remove and markRefused. After a history is loaded, restore drops the kept
 * questions that heldByHistory finds in it and returns the rest.
 */
#include "components/chat_engine/unsent_questions.h"

#include "global.h"
#include "utils/json.h"
#include "utils/storage/loacal_storage.h"

#include <QUuid>

namespace unsent_questions {

namespace {

void save(const QString& key, const std::vector<Question>& records)
{
    // An empty list removes the key instead of storing [].
    if (records.empty()) {
        LoacalStorage::instance().remove(key);
        return;
    }
    Json list = Json::array();
    for (const Question& kept : records)
        list.push_back(Json{{"id", kept.id.toStdString()}, {"content", kept.text.toStdString()},
            {"ex", kept.ex.toStdString()}, {"after", kept.after.toStdString()}, {"refused", kept.refused}});
    LoacalStorage::instance().setJSON(key, list);
}

// Throws if the value is not a string, so load tests the type first.
QString textOf(const Json& record, const char* name)
{
    return QString::fromStdString(record[name].get<std::string>());
}

// Records are matched in the order they were kept, each to the first free history question with
// its text. With two history questions "a" and three kept "a" asked at the root, the first two are
// held and the third stays unsent.
std::vector<QString> heldByHistory(const std::vector<Question>& kept, const std::vector<HistoryEntry>& history)
{
    std::vector<QString> held;
    std::vector<bool> taken(history.size(), false);
    for (const Question& question : kept) {
        if (question.refused)
            continue;
        size_t from = 0;
        if (!question.after.isEmpty()) {
            const auto after = std::find_if(
                history.begin(), history.end(), [&](const HistoryEntry& entry) { return entry.id == question.after; });
            // The message it was asked after is not in this history, so the question counts as not
            // held.
            if (after == history.end())
                continue;
            from = size_t(after - history.begin()) + 1;
        }
        for (size_t i = from; i < history.size(); ++i)
            if (!taken[i] && history[i].question && history[i].text == question.text) {
                taken[i] = true;
                held.push_back(question.id);
                break;
            }
    }
    return held;
}

} // namespace

QString accountKey(const QString& name)
{
    const QString account = Global::token ? Global::token->userId.value_or(QString()) : QString();
    return name + QLatin1Char('|') + account;
}

QString key(const QString& chatPath, const QString& projectId, const QString& sessionId)
{
    // The three-argument arg() fills the places in one pass, so a "%2" inside chatPath stays as
    // text.
    return accountKey(QStringLiteral("unsent_questions"))
        + QStringLiteral("|%1|%2|%3").arg(chatPath, projectId, sessionId);
}

std::vector<Question> load(const QString& key)
{
    std::vector<Question> records;
    const auto list = LoacalStorage::instance().getJSON(key);
    if (!list || !list->is_array())
        return records;
    // A record is skipped unless id, content and ex are strings; a missing "after" reads as the
    // root and a missing "refused" as false.
    for (const Json& kept : *list)
        if (kept.is_object() && kept.value("id", Json()).is_string() && kept.value("content", Json()).is_string()
            && kept.value("ex", Json()).is_string())
            records.push_back({textOf(kept, "id"), textOf(kept, "content"), textOf(kept, "ex"),
                kept.value("after", Json()).is_string() ? textOf(kept, "after") : QString(),
                kept.value("refused", Json()) == true});
    return records;
}

QString add(const QString& key, const QString& text, const QString& ex, const QString& after)
{
    std::vector<Question> records = load(key);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    records.push_back({id, text, ex, after});
    save(key, records);
    return id;
}

void remove(const QString& key, const QString& id)
{
    std::vector<Question> records = load(key);
    const auto kept = std::find_if(records.begin(), records.end(), [&](const Question& q) { return q.id == id; });
    // An unknown id leaves the store unwritten.
    if (kept == records.end())
        return;
    records.erase(kept);
    save(key, records);
}

void markRefused(const QString& key, const QString& id)
{
    std::vector<Question> records = load(key);
    const auto kept = std::find_if(records.begin(), records.end(), [&](const Question& q) { return q.id == id; });
    if (kept == records.end())
        return;
    kept->refused = true;
    save(key, records);
}

std::vector<Question> restore(const QString& key, const std::vector<HistoryEntry>& history)
{
    std::vector<Question> kept = load(key);
    const std::vector<QString> held = heldByHistory(kept, history);
    // Nothing was matched, so the stored list is already right.
    if (held.empty())
        return kept;
    std::erase_if(kept, [&](const Question& question) { return std::ranges::find(held, question.id) != held.end(); });
    save(key, kept);
    return kept;
}

} // namespace unsent_questions
