#include "pages/project_info/session_list/session_list_controller.h"

#include "components/chat_engine/answer_source_model.h"
#include "components/chat_engine/unsent_questions.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "pages/project_info/project_manager/workspace_chat_config.h"
#include "pages/project_info/session_list/menu/report_actions.h"
#include "pages/project_info/session_list/menu/unread_count.h"
#include "pages/project_notes/project_notes_controller.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/event_bus.h"
#include "utils/json_qt.h"
#include "utils/json_read.h"
#include "utils/notification/notification_manager.h"
#include "utils/socket/websocket_client.h"
#include "utils/storage/loacal_storage.h"
#include "utils/text_units.h"

#include <QRegularExpression>
#include <QStackedWidget>
#include <algorithm>
#include <exception>

namespace {

// The question of a session being created, kept until the session's chat keeps it:
// {content, ex, name: the session's ("" for an analysis, which its chat does not keep), known: the
// ids of the sessions listed before}.
QString sendingKey(const QString& projectId)
{
    return unsent_questions::accountKey(QStringLiteral("session_list_sending")) + QLatin1Char('|') + projectId;
}

QString sendingText(const Json& record, const char* name)
{
    const Json& value = record.is_object() ? record.value(name, Json()) : Json();
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

} // namespace

SessionListController::SessionListController(QObject* parent)
    : Controller(parent)
    , m_attachments(new AttachmentPipeline(AttachmentTarget{this, &inputFiles, &projectId}, this))
{
    connect(
        m_attachments, &AttachmentPipeline::changed, this, [this] { update({QStringLiteral("session_list_box")}); });
}

void SessionListController::onInit()
{
    start(Router::instance().arguments());
}

void SessionListController::start(const RouteArguments& arguments)
{
    getExperts();
    getUnReadCount();
    sktOnAny();
    m_bus = eventBus().on(this, [this](const BusModel& message) {
        if (message.name == QLatin1String("onAnyInput"))
            m_attachments->applyProcessingUpdate(message.data.value_or(QString()));
    });
    projectId = arguments.value(QStringLiteral("project_id")).toString();
    getNode()->projectId = projectId; // the notes panel sends notes to this project's knowledge base
    getFileWriteList();
    type = arguments.value(QStringLiteral("type")).toString();
    // A question whose session was being created as the client closed: settled once the list
    // of sessions shows whether the server made the session.
    if (const auto sending = LoacalStorage::instance().getJSON(sendingKey(projectId)); sending && sending->is_object())
        m_sending = *sending;
    LoacalStorage::instance().remove(sendingKey(projectId));
    pageInit();
}

void SessionListController::sktOnAny()
{
    WebsocketClient& socket = WebsocketClient::instance();
    socket.offAny(this);
    socket.onAny(this, [this](const QString& event, const Json& data) { routeSocketFrame(event, data); });
}

void SessionListController::onClose()
{
    WebsocketClient::instance().offAny(this);
    m_bus.cancel();
}

void SessionListController::routeSocketFrame(const QString& event, const Json& data) const
{
    const auto& record = json_read::field(data, "data");
    if (json_read::field(data, "status") == "failed") {
        const auto& message = json_read::field(record, "message");
        if (QWidget* screen = Router::instance().pageHost())
            NotificationManager::show(screen,
                message.is_string() && !message.get_ref<const std::string&>().empty()
                    ? QString::fromStdString(message.get<std::string>())
                    : QStringLiteral("未知错误"));
    }
    if (!record.is_object())
        return;
    const bool sameProject = record.value("project_id", Json()) == projectId.toStdString();
    const bool typeTwo = record.value("type", Json()) == 2;
    auto fire = [](const char* name, const Json& payload) {
        eventBus().fire(BusModel{QString::fromLatin1(name), jsonText(payload)});
    };
    auto framed = [&] { return Json{{"event", event.toStdString()}, {"data", data}}; };
    // A chat's frames (and the automatic writing's) carry the whole answer so far: they go on as the
    // value read here.
    auto handOn = [&data](const char* name) {
        eventBus().fire(BusModel{QString::fromLatin1(name), std::nullopt, std::make_shared<const Json>(data)});
    };

    if (event == QLatin1String("thread_project_kg") && sameProject)
        typeTwo ? fire("onAnyInput", data) : fire("onAnyKgCom", framed());
    else if (event == QLatin1String("thread_file_to_pkg") && sameProject && !typeTwo)
        fire("onAnyKgCom", framed());
    else if (event == QLatin1String("thread_file_content"))
        fire("thread_file_content", framed());
    else if (event == QLatin1String("thread_auto_write_report"))
        handOn("thread_auto_write_report");
    else if (event == QLatin1String("thread_chat_or_expert") && sameProject)
        handOn("onThreadChatOrExpert");
    else if (event == QLatin1String("thread_report_chat_or_expert") && sameProject)
        handOn("onThreadReportChatOrExpert");
}

void SessionListController::pageInit()
{
    getProjectInfo();
    getSessionList();
    getModels();
}

QCoro::Task<void> SessionListController::getProjectInfo()
{
    QPointer<SessionListController> self(this);
    Json query{{"id", projectId}};
    ProjectInfoModal info;
    bool answered = true;
    try {
        info = co_await ProjectAPI::info(std::move(query));
    } catch (const std::exception&) {
        answered = false;
    }
    if (!self)
        co_return;
    if (answered)
        projectInfo = info;
    projectLoaded = true;
    update({QStringLiteral("session_list_box")});
}

QCoro::Task<void> SessionListController::getSessionList()
{
    QPointer<SessionListController> self(this);
    Json query{{"project_id", projectId}};
    SessionListModel sessions;
    bool answered = true;
    try {
        sessions = co_await ProjectMaterialAPI::getSessionList(std::move(query));
    } catch (const std::exception&) {
        answered = false;
    }
    if (!self)
        co_return;
    if (answered)
        sessionList = sessions.data;
    sessionsLoaded = true;
    settleSending();
    update({QStringLiteral("session_list_box")});
}

void SessionListController::settleSending()
{
    const Json sending = std::exchange(m_sending, Json());
    const QString text = sendingText(sending, "content");
    if (text.isEmpty())
        return;
    std::vector<QString> known;
    if (const auto ids = sending.find("known"); ids != sending.end() && ids->is_array())
        for (const Json& id : *ids)
            if (id.is_string())
                known.push_back(QString::fromStdString(id.get<std::string>()));
    // The server made the session before the client closed: the question is that session's,
    // shown there as unsent; else it is back in the box.
    const QString name = sendingText(sending, "name");
    for (const SessionItemModel& session : std::as_const(sessionList))
        if (!name.isEmpty() && session.name == name && std::ranges::find(known, session.id) == known.end()) {
            unsent_questions::add(unsent_questions::key(workspaceChatConfig().streamPath, projectId, session.id), text,
                sendingText(sending, "ex"), QString());
            return;
        }
    if (input.trimmed().isEmpty())
        input = text;
    update({QStringLiteral("session_list_box")});
}

QCoro::Task<void> SessionListController::getModels()
{
    QPointer<SessionListController> self(this);
    const ModelChoices choices = co_await loadModelChoices(projectId);
    if (!self)
        co_return;
    takeModelChoices(choices);
    if (!defaultModel2().isEmpty() && answer_source::isUnchosen(source))
        model2Change(defaultModel2());
    update({QStringLiteral("session_list_box")});
}

QCoro::Task<void> SessionListController::getExperts()
{
    QPointer<SessionListController> self(this);
    std::optional<Json> experts = co_await loadExpertList();
    if (!self || !experts)
        co_return;
    expertList = std::move(*experts);
    update({QStringLiteral("expertView")});
}

void SessionListController::modelChange(const QString& value)
{
    source.model = value;
    answer_source::clearOther(source, QStringLiteral("model"));
    update({QStringLiteral("expertSwitchView"), QStringLiteral("session_list_box")});
}

void SessionListController::model2Change(const QString& value)
{
    source.model2 = value;
    answer_source::clearOther(source, QStringLiteral("model2"));
    update({QStringLiteral("expertSwitchView"), QStringLiteral("session_list_box")});
}

void SessionListController::expertChange(const QString& value)
{
    answer_source::chooseExpert(source, expertList, value);
    update({QStringLiteral("expertView"), QStringLiteral("session_list_box")});
    answer_source::clearOther(source, QStringLiteral("expert"));
    update({QStringLiteral("expertSwitchView"), QStringLiteral("session_list_box")});
    addSession();
}

void SessionListController::openExpertChange(bool on)
{
    source.openExpert = on;
    answer_source::clearOther(source, QStringLiteral("openExpert"));
    update({QStringLiteral("expertSwitchView"), QStringLiteral("session_list_box")});
}

QString SessionListController::sessionName(const QString& text)
{
    static const QRegularExpression blanks(QStringLiteral("[\\n\\r\\s]+"));
    return leftCharacters(text.trimmed().remove(blanks), kSessionNameCharacters);
}

QCoro::Task<void> SessionListController::addSession(std::optional<QString> analysis)
{
    if (isAdding)
        co_return;
    const QString name = sessionName(input.trimmed().isEmpty() ? source.expertName : input);
    isAdding = true;
    Json files = Json::array();
    for (const auto& file : inputFiles)
        if (file.is_object() && file.value("status", Json()) == "success")
            files.push_back(file);
    if (!input.trimmed().isEmpty()) {
        Json known = Json::array();
        for (const SessionItemModel& session : std::as_const(sessionList))
            known.push_back(session.id.toStdString());
        LoacalStorage::instance().setJSON(sendingKey(projectId),
            Json{{"content", input.toStdString()}, {"ex", jsonText(files).toStdString()},
                {"name", analysis ? std::string() : name.toStdString()}, {"known", std::move(known)}});
    }
    Overlay::instance().showLoading(QStringLiteral("发送中..."), Overlay::Mask::Dark);
    QPointer<SessionListController> self(this);
    Json body{{"prompt", ""}, {"name", name}, {"project_id", projectId}, {"project_p_model", projectPModel}};
    qint64 id = 0;
    try {
        id = co_await ProjectMaterialAPI::addSession(std::move(body));
    } catch (const std::exception&) {
    }
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    if (!self)
        co_return;
    isAdding = false;
    if (id != 0) {
        const QString sessionId = QString::number(id);
        answer_source::saveLocal(sessionId, source);
        // The new session's chat keeps the question until an answer comes (sent again from there).
        QString unsentId;
        if (!analysis && !input.trimmed().isEmpty())
            unsentId
                = unsent_questions::add(unsent_questions::key(workspaceChatConfig().streamPath, projectId, sessionId),
                    input, jsonText(files), QString());
        RouteArguments arguments{{"project_id", projectId}, {"session_id", sessionId}, {"expert_id", source.expertId},
            {"expert_name", source.expertName}, {"openExpert", source.openExpert}, {"type", QString()},
            {"model", source.model}, {"model2", source.model2}, {"sendMsg", analysis.value_or(input)},
            {"isOnline", source.isOnline}, {"ex", jsonText(files)}, {"pin", pin}, {"unsent_id", unsentId}};
        if (analysis)
            arguments.insert(QStringLiteral("analysis"), *analysis);
        Router::instance().toNamed(QStringLiteral("/project_manager"), arguments);
        // A refused session keeps what the user wrote and attached for another try.
        inputFiles = Json::array();
        input.clear();
    }
    LoacalStorage::instance().remove(sendingKey(projectId));
    update({QStringLiteral("session_list_box")});
}

void SessionListController::maxLengthChange()
{
    maxLength = maxLength == kCollapsedLength ? int(sessionList.size()) : kCollapsedLength;
    update({QStringLiteral("session_list_box")});
}

void SessionListController::supLengthInit()
{
    maxLength = maxLength <= kCollapsedLength ? kCollapsedLength : int(sessionList.size());
    update({QStringLiteral("session_list_box")});
}

QCoro::Task<bool> SessionListController::delSession(SessionItemModel session)
{
    Overlay::instance().showLoading(QStringLiteral("删除中..."), Overlay::Mask::Dark);
    QPointer<SessionListController> self(this);
    Json body{{"id", session.id}};
    bool deleted = false;
    try {
        deleted = co_await ProjectMaterialAPI::delSession(std::move(body));
    } catch (const std::exception&) {
    }
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    if (!self || !deleted)
        co_return false;
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    sessionList.removeIf([&](const SessionItemModel& item) { return item.id == session.id; });
    supLengthInit();
    co_return true;
}

void SessionListController::showEditNameChange(bool show)
{
    showEditName = show;
    pNameText = projectInfo.name;
    update({QStringLiteral("session_list_box")});
}

QCoro::Task<bool> SessionListController::editPName()
{
    const QString name = pNameText.trimmed();
    if (name.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("请输入项目名称"));
        co_return false;
    }
    QPointer<SessionListController> self(this);
    Json body{{"project_id", projectId}, {"name", name}};
    bool renamed = false;
    try {
        renamed = co_await ProjectAPI::updateProjectName(std::move(body));
    } catch (const std::exception&) {
    }
    if (!self || !renamed)
        co_return false;
    Overlay::instance().showToast(QStringLiteral("修改成功"));
    projectInfo.name = name;
    update({QStringLiteral("session_list_box")});
    showEditNameChange(false);
    co_return true;
}

QCoro::Task<void> SessionListController::getProjectMaterialUsed()
{
    QPointer<SessionListController> self(this);
    PMaterialModal used;
    try {
        Json requestBody{{"project_id", projectId}};
        used = co_await ProjectMaterialAPI::getProjectMaterialUsed(std::move(requestBody));
    } catch (const std::exception&) { // shown by the client
        co_return;
    }
    if (!self)
        co_return;
    materialUsed = used;
    update({QStringLiteral("session_list_box")});
}

QCoro::Task<void> SessionListController::getUnReadCount()
{
    QPointer<SessionListController> self(this);
    const std::optional<QString> count = co_await unread_count::load();
    if (!self || !count)
        co_return;
    unreadCount = *count;
    update({QStringLiteral("session_list_box")});
}

void SessionListController::changeLeftTab(const QString& key)
{
    leftTabKey = key;
    update({QStringLiteral("session_list_box"), QStringLiteral("session_draw")});
}

QCoro::Task<void> SessionListController::getFileWriteList()
{
    QPointer<SessionListController> self(this);
    fileWriteList = Json::array();
    const auto rows = co_await report_actions::load(projectId);
    if (!self)
        co_return;
    if (rows)
        fileWriteList = *rows;
    update({QStringLiteral("session_list_box"), QStringLiteral("session_draw")});
}

QCoro::Task<void> SessionListController::createReport()
{
    co_await report_actions::create(projectId, type);
}

QCoro::Task<void> SessionListController::shareReport(Json row)
{
    QPointer<SessionListController> self(this);
    co_await report_actions::share(std::move(row));
    if (self)
        co_await getFileWriteList();
}

QCoro::Task<bool> SessionListController::delFileWrite(Json row)
{
    QPointer<SessionListController> self(this);
    const QString id = report_actions::field(row, "id");
    if (!co_await report_actions::remove(std::move(row)) || !self)
        co_return false;
    auto& rows = fileWriteList;
    rows.erase(std::remove_if(
                   rows.begin(), rows.end(), [&](const Json& item) { return report_actions::field(item, "id") == id; }),
        rows.end());
    update({QStringLiteral("session_list_box"), QStringLiteral("session_draw")});
    co_return true;
}
