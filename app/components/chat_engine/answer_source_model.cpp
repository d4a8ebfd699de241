/*
 * Works on plain AnswerSource values and on three stored JSON objects keyed by session id.
 * Choosing is done in two steps that the caller combines: one function sets or reads a field, and
 * clearOther empties the competing ones. Saving and loading go through the same helpers, which
 * treat missing or malformed stored text as empty.
 */
#include "components/chat_engine/answer_source_model.h"

#include "global.h"
#include "utils/json_fields.h"
#include "utils/json_qt.h"

namespace answer_source {

namespace {

// Returns an empty object when nothing is stored, the text does not parse or it is not an object,
// so callers can index the result directly.
Json storedSessionMap(const QString& key)
{
    const auto text = Global::getStorageStrModel(key);
    if (!text)
        return Json::object();
    auto value = tryParseOutsideJson(text->toStdString());
    return value && value->is_object() ? *value : Json::object();
}

// Reads the whole map first so that the entries of other sessions survive the write.
void storeSessionEntry(const QString& key, const QString& sessionId, Json entry)
{
    Json map = storedSessionMap(key);
    map[sessionId.toStdString()] = std::move(entry);
    Global::setStorageStrModel(key, jsonText(map));
}

QString storedText(const Json& object, const std::string& key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

Json framingEntry(const QString& value, const QString& name)
{
    return {{"value", value}, {"label", name}, {"name", name}, {"desc", ""}, {"recommend", Json::array()}};
}

} // namespace

// Leaves the named source's own value alone. For "openExpert" the flag must be set before the
// call, because the expert is derived from it: on gives "-1" and "多专家", off empties both.
void clearOther(AnswerSource& source, const QString& key)
{
    if (key == QLatin1String("model")) {
        source.model2.clear();
        source.openExpert = false;
        source.expertId.clear();
        source.expertName.clear();
    } else if (key == QLatin1String("model2")) {
        source.model.clear();
        source.openExpert = false;
        source.expertId.clear();
        source.expertName.clear();
    } else if (key == QLatin1String("expert")) {
        source.model.clear();
        source.model2.clear();
        source.openExpert = false;
    } else if (key == QLatin1String("openExpert")) {
        source.model.clear();
        source.model2.clear();
        source.expertId = source.openExpert ? kSeveralExperts : QString();
        source.expertName = source.openExpert ? kSeveralExpertsName : QString();
    }
}

// An expertId of "-2" (no expert) is not empty, so it counts as a choice too.
bool isUnchosen(const AnswerSource& source)
{
    return source.model.isEmpty() && source.model2.isEmpty() && source.expertId.isEmpty() && !source.openExpert;
}

Json expertList(const Json& experts)
{
    Json list = Json::array({framingEntry(kNoExpert, QStringLiteral("无专家"))});
    if (experts.is_array())
        for (Json expert : experts) {
            if (!expert.is_object())
                continue;
            const auto id = expert.find("id");
            // The id becomes text because chooseExpert compares entries with a string: 7 and "7"
            // both give "7", and a missing or null id gives an empty string.
            expert["value"] = id == expert.end() || id->is_null() ? std::string()
                : id->is_string()                                 ? id->get<std::string>()
                                                                  : id->dump();
            expert["label"] = expert.value("name", Json(""));
            list.push_back(std::move(expert));
        }
    // This entry's value is the name "多专家", not "-1", which is why chooseExpert needs a separate
    // case for "-1".
    list.push_back(framingEntry(kSeveralExpertsName, kSeveralExpertsName));
    return list;
}

void saveLocal(const QString& sessionId, const AnswerSource& source)
{
    storeSessionEntry(QStringLiteral("expertInfo"), sessionId,
        {{"expert_id", source.expertId}, {"expert_name", source.expertName}, {"openExpert", source.openExpert}});
    storeSessionEntry(QStringLiteral("models2"), sessionId, source.model2);
    storeSessionEntry(QStringLiteral("models"), sessionId, source.model);
}

AnswerSource loadLocal(const QString& sessionId)
{
    const std::string id = sessionId.toStdString();
    AnswerSource source;
    const auto models = storedSessionMap(QStringLiteral("models"));
    source.model = storedText(models, id);
    source.model2 = storedText(storedSessionMap(QStringLiteral("models2")), id);
    // A session without an entry gets an empty object, so the fields below fall back one by one to
    // empty or false.
    const auto info = storedSessionMap(QStringLiteral("expertInfo")).value(id, Json::object());
    if (info.is_object()) {
        source.expertId = storedText(info, "expert_id");
        source.expertName = storedText(info, "expert_name");
        const auto open = info.find("openExpert");
        source.openExpert = open != info.end() && open->is_boolean() && open->get<bool>();
    }
    return source;
}

// Stores the id even when no entry matches. The first entry with that value supplies the name, and
// a name that is not a string counts as empty.
void chooseExpert(AnswerSource& source, const Json& expertList, const QString& value)
{
    source.expertId = value;
    for (const auto& entry : expertList)
        if (entry.is_object() && entry.value("value", Json()) == value.toStdString()) {
            const auto name = entry.value("name", Json(""));
            source.expertName = name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString();
            return;
        }
    // Reached when the list has no entry with the value. For other unlisted values the previous
    // name stays in place.
    if (value == kSeveralExperts)
        source.expertName = kSeveralExpertsName;
}

} // namespace answer_source
