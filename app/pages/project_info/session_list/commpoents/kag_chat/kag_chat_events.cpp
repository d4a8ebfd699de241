/*
 * Keeps the record of one exchange up to date from its start to its end. The user and assistant
 * records are made first, applyEvent() then folds each stream event into the assistant record and
 * the flags, and endExchange() or failExchange() closes it. The thinking placeholder doubles as
 * state: as long as it is the content, no answer has arrived.
 */
#include "pages/project_info/session_list/commpoents/kag_chat/kag_chat_events.h"

#include "pages/project_info/session_list/commpoents/kag_chat/kag_marks.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"
#include "utils/json_qt.h"
#include "utils/stream/stream_end.h"

namespace kag_chat {

namespace {

const QString kAnswerStepTitle = QStringLiteral("问题答案");
constexpr auto kThinking = "思考中"; // the answer placeholder until the answer comes

Json fileOf(const QString& input)
{
    // The empty state means that no file is being made; the file events change it later.
    return Json{{"name", input}, {"type", "text"}, {"content", ""}, {"state", ""}};
}

// Read in place: an event's data and a record's content are never copied.
const Json& member(const Json& object, const char* key)
{
    // Returned by reference, so the fallback must be static. The result otherwise points into
    // `object` and is valid no longer than that is.
    static const Json none;
    if (!object.is_object())
        return none;
    const auto found = object.find(key);
    return found != object.end() ? *found : none;
}

// The answer of the step titled "问题答案", when it has one.
std::optional<QString> answerStepOf(const Json& nodes)
{
    for (const Json& step : nodes) {
        const Json& title = member(step, "title");
        const Json& answer = member(step, "answer");
        // A matching step without an answer is passed over, so a later one with the same title can
        // still supply it.
        if (title.is_string() && title.get<QString>() == kAnswerStepTitle && !answer.is_null())
            return kag_grants::textOf(answer);
    }
    return std::nullopt;
}

void clearFlags(Flags& flags)
{
    flags.busy = false;
    flags.thinking = false;
}

// An answer that ends before its steps did: the running ones (and a file being made) failed.
void failRunning(Json& record)
{
    // Indexing creates a missing key as null, which the array test then skips. Steps in other
    // states keep them.
    Json& nodes = record["content"]["nodes"];
    if (nodes.is_array())
        for (Json& step : nodes)
            if (member(step, "state") == "RUNNING")
                step["state"] = kag_marks::kStepFailed;
    Json& file = record["file"];
    if (member(file, "state") == "running")
        file["state"] = "error";
}

// The file stage: FILE_INIT, FILE_FINISH and FILE_ERROR.
void applyFileEvent(const QString& name, const Json& data, Json& record, Flags& flags, EventEffect& effect)
{
    Json& file = record["file"];
    if (name == QLatin1String("FILE_INIT")) {
        file["state"] = "running";
    } else if (name == QLatin1String("FILE_FINISH")) {
        const Json& content = member(data, "content");
        const QString text = content.is_string() ? content.get<QString>() : QString();
        file["content"] = text;
        // A finish event with empty or non-string content counts as a failed file.
        file["state"] = text.isEmpty() ? "error" : "success";
        // FINISH leaves busy set, since file events may follow; it is cleared here, on FILE_ERROR,
        // on an ending event or when the exchange closes.
        flags.busy = false;
    } else if (name == QLatin1String("FILE_ERROR")) {
        const QString text = QStringLiteral("文件生成失败:") + kag_grants::textOf(data);
        file["content"] = text;
        file["state"] = "error";
        flags.busy = false;
        effect.toast = text;
    }
}

} // namespace

Json userRecord(const QString& input)
{
    // For "--" the bubble reads "模板分析", while the file's name stays "--".
    const QString shown = input == QLatin1String("--") ? QStringLiteral("模板分析") : input;
    return Json{{"role", "user"}, {"content", {{"content", shown}, {"nodes", Json::array()}}}, {"file", fileOf(input)}};
}

Json assistantRecord(const QString& input)
{
    return Json{{"role", "assistant"}, {"content", {{"content", kThinking}, {"nodes", Json::array()}}},
        {"file", fileOf(input)}};
}

Json requestBody(const QString& baseId, const QString& input, const QString& baseUuid)
{
    return Json{{"projectId", baseId}, {"instruction", input.trimmed()}, {"kg_project_uuid", baseUuid}};
}

std::optional<Json> nodesOf(const Json& resultMessage)
{
    if (!resultMessage.is_string())
        return std::nullopt;
    // Parsing without exceptions turns malformed text into a discarded value. That is no object,
    // so member() gives null and the result is nullopt.
    const Json parsed = Json::parse(resultMessage.get<std::string>(), nullptr, false);
    const Json& nodes = member(parsed, "nodes");
    if (!nodes.is_array())
        return std::nullopt;
    return nodes;
}

// The order matters: file events are applied first, then an ending event returns early, and
// otherwise new nodes replace the old ones before FINISH looks for the answer in them.
EventEffect applyEvent(Json& record, Flags& flags, const Json& event)
{
    EventEffect effect;
    const Json& nameValue = member(event, "event");
    const QString name = nameValue.is_string() ? nameValue.get<QString>() : QString();
    const Json& data = member(event, "data");
    applyFileEvent(name, data, record, flags, effect);

    Json& content = record["content"];
    static const std::pair<const char*, const char*> kEndings[]
        = {{"ERROR", "错误："}, {"CANCEL", "取消："}, {"TIMEOUT", "超时："}};
    for (const auto& [ending, prefix] : kEndings)
        if (name == QLatin1String(ending)) {
            content["content"] = QString::fromUtf8(prefix) + kag_grants::textOf(data);
            // Called after the text is set but before returning, so steps still marked RUNNING do
            // not stay so once the exchange is over.
            failRunning(record);
            clearFlags(flags);
            return effect;
        }
    const std::optional<Json> nodes = nodesOf(member(data, "resultMessage"));
    // An event without readable nodes keeps the steps already shown.
    if (nodes)
        content["nodes"] = *nodes;
    if (name == QLatin1String("FINISH") && nodes)
        if (const std::optional<QString> answer = answerStepOf(*nodes)) {
            content["content"] = *answer;
            flags.thinking = false;
        }
    effect.scroll = true;
    return effect;
}

bool endExchange(Json& record, Flags& flags)
{
    // The stream closed with the placeholder still in place, so neither an answer nor an ending
    // came. The exchange is turned into a failure and false is returned.
    if (member(record["content"], "content") == kThinking) {
        failExchange(record, flags, QStringLiteral("流错误：") + stream_end::closedEarlyText());
        return false;
    }
    failRunning(record);
    clearFlags(flags);
    return true;
}

void failExchange(Json& record, Flags& flags, const QString& text)
{
    // The card reads this type to hide its copy button.
    record["content"]["type"] = "error";
    record["content"]["content"] = text;
    failRunning(record);
    clearFlags(flags);
}

} // namespace kag_chat
