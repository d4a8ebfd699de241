/*
 * Performs a chat's knowledge operations as coroutines: each builds a JSON body, awaits one server
 * call and turns a standard exception into its failure result or default values. Parameters are
 * taken by value so that they stay valid while the call is awaited. The operations share no state
 * of their own; results reach the rest of the program through return values, toasts, one bus event
 * and the engine's usage figures.
 */
#include "components/chat_engine/knowledge_actions.h"

#include "components/chat_engine/chat_engine.h"
#include "framework/overlay.h"
#include "models/message.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/event_bus.h"
#include "utils/json_qt.h"
#include "utils/text_units.h"

namespace knowledge_actions {

namespace {

constexpr qsizetype kMaterialNameCharacters = 8;
constexpr qsizetype kSessionNameCharacters = 15;
constexpr int kImTextContentType = 101;

QString knowledgeText(const Json& record, const char* key)
{
    const auto it = record.is_object() ? record.find(key) : record.end();
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

QString materialName(const QString& text)
{
    return leftCharacters(text, kMaterialNameCharacters) + QStringLiteral(".txt");
}

QString codeExtension(const QString& type)
{
    // Without a "-" the search gives -1, so the cut starts at 0 and the whole type is returned:
    // "python" stays "python".
    return type.mid(type.lastIndexOf(QLatin1Char('-')) + 1);
}

QCoro::Task<bool> updateSessionName(QString sessionId, QString name, QString mode)
{
    if (mode != QLatin1String("all"))
        name = leftCharacters(name, kSessionNameCharacters);
    Json body{{"id", sessionId}, {"name", name}};
    try {
        co_return co_await ProjectMaterialAPI::updateSession(std::move(body));
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<std::optional<Json>> createProjectMaterialByContent(
    QString projectId, QString text, int level, ActiveFlag active)
{
    if (text.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("当前无内容"));
        co_return std::nullopt;
    }
    Overlay::instance().showLoading(QStringLiteral("添加中..."), Overlay::Mask::Dark);
    const bool isActive = level == 1;
    Json body{
        {"project_id", projectId}, {"name", materialName(text)}, {"content", text}, {"type", 4}, {"level", level}};
    if (active == ActiveFlag::Boolean)
        body["active"] = isActive;
    else
        body["active"] = isActive ? 1 : 0;
    // If the call throws, this empty object remains; its missing code reads as null, not 0, and
    // the function returns nothing.
    Json answer = Json::object();
    try {
        answer = co_await ProjectMaterialAPI::createProjectMaterial(std::move(body));
    } catch (const std::exception&) {
    }
    // Another overlay may have replaced the loading one during the call; the check keeps that one
    // open.
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    if (answer.value("code", Json()) != 0)
        co_return std::nullopt;
    Overlay::instance().showToast(QStringLiteral("添加成功"));
    // An accepted answer without "data" still returns a value, holding JSON null, so a caller
    // should test the record too.
    const auto data = answer.value("data", Json());
    eventBus().fire(BusModel{QStringLiteral("addKgByContent"), jsonText(data)});
    co_return data;
}

QCoro::Task<bool> addContentToKg(QString projectId, Json sandboxData, int level, ActiveFlag active)
{
    const QString code = knowledgeText(sandboxData, "content");
    const QString type = knowledgeText(sandboxData, "type");
    if (code.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("当前无代码"));
        co_return false;
    }
    if (type.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("当前无代码类型"));
        co_return false;
    }
    // "active" starts as a boolean and is replaced for panels that send integers: level 1 gives
    // true or 1, level 2 gives false or 0. A type of "language-python" is sent as the extension
    // "python".
    Json body{{"level", level}, {"active", level == 1}, {"project_id", projectId}, {"content", code},
        {"ext", codeExtension(type)}};
    if (active == ActiveFlag::Integer)
        body["active"] = level == 1 ? 1 : 0;
    bool added = false;
    try {
        added = co_await ProjectMaterialAPI::content_to_kg(std::move(body));
    } catch (const std::exception&) {
    }
    if (added)
        Overlay::instance().showToast(QStringLiteral("添加成功"));
    co_return added;
}

// The text is wrapped in a message whose JSON is sent as a string inside the body, so it is
// encoded twice. Unlike the other adding functions, it does not check for an empty text.
QCoro::Task<bool> onTapKgMenu(QString projectId, QString text)
{
    Message message;
    message.contentType = kImTextContentType;
    message.textElem = TextElem{text};
    Json body{{"project_id", projectId}, {"type", "101"}, {"content", jsonText(message.toJson())}};
    bool added = false;
    try {
        added = co_await ProjectAPI::createKg(std::move(body));
    } catch (const std::exception&) {
    }
    if (added)
        Overlay::instance().showToast(QStringLiteral("添加成功"));
    co_return added;
}

// The engine is held weakly and tested again after the call, since its page may close meanwhile.
// When the call throws, the default figures replace the earlier ones.
QCoro::Task<void> getProjectMaterialUsed(QPointer<ChatEngine> engine)
{
    if (!engine)
        co_return;
    Json body{{"project_id", engine->projectId}};
    PMaterialModal usage;
    try {
        usage = co_await ProjectMaterialAPI::getProjectMaterialUsed(std::move(body));
    } catch (const std::exception&) {
    }
    if (engine)
        engine->materialUsage = usage;
}

} // namespace knowledge_actions
