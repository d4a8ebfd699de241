#include "components/chat_engine/unsent_questions.h"

#include "utils/storage/loacal_storage.h"

namespace unsent_questions {

namespace {

Json record(const QString& text, const QString& ex)
{
    return Json{{"content", text.toStdString()}, {"ex", ex.toStdString()}};
}

void save(const QString& key, const std::vector<Json>& records)
{
    if (records.empty()) {
        LoacalStorage::instance().remove(key);
        return;
    }
    Json list = Json::array();
    for (const Json& kept : records)
        list.push_back(kept);
    LoacalStorage::instance().setJSON(key, list);
}

} // namespace

QString key(const QString& chatPath, const QString& projectId, const QString& sessionId)
{
    return QStringLiteral("unsent_questions|%1|%2|%3").arg(chatPath, projectId, sessionId);
}

std::vector<Json> load(const QString& key)
{
    std::vector<Json> records;
    const auto list = LoacalStorage::instance().getJSON(key);
    if (!list || !list->is_array())
        return records;
    for (const Json& kept : *list)
        if (kept.is_object() && kept.value("content", Json()).is_string() && kept.value("ex", Json()).is_string())
            records.push_back(kept);
    return records;
}

void add(const QString& key, const QString& text, const QString& ex)
{
    std::vector<Json> records = load(key);
    const Json question = record(text, ex);
    if (std::find(records.begin(), records.end(), question) != records.end())
        return;
    records.push_back(question);
    save(key, records);
}

void remove(const QString& key, const QString& text, const QString& ex)
{
    std::vector<Json> records = load(key);
    const auto kept = std::find(records.begin(), records.end(), record(text, ex));
    if (kept == records.end())
        return;
    records.erase(kept);
    save(key, records);
}

} // namespace unsent_questions
