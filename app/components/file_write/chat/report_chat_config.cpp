#include "components/file_write/chat/report_chat_config.h"

#include "components/chat_engine/auto_filter_check.h"
#include "components/chat_engine/chat_engine.h"
#include "components/file_write/chat/chat_view_controller.h"
#include "framework/overlay.h"
#include "services/file_write_api.h"

#include <QPointer>

namespace filewrite::report_chat {

namespace {

using Json = nlohmann::ordered_json;

void dismissReportChatLoading()
{
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
}

std::vector<Json> reportChatMessages(const Json& list)
{
    std::vector<Json> messages;
    if (!list.is_array())
        return messages;
    for (Json message : list) {
        if (!message.is_object())
            continue;
        message["edit"] = false;
        messages.push_back(std::move(message));
    }
    return messages;
}

QCoro::Task<std::vector<Json>> reportChatHistory(QString chapterId)
{
    if (chapterId.isEmpty())
        co_return {};
    Overlay::instance().showLoading(QStringLiteral("加载中..."));
    Json list = Json::array();
    Json query{{"report_task_id", chapterId}};
    try {
        list = co_await FileWriteAPI::getReportChatList(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    dismissReportChatLoading();
    co_return reportChatMessages(list);
}

QCoro::Task<std::vector<Json>> reportChatBranch(QString chapterId, QString path)
{
    Overlay::instance().showLoading(QStringLiteral("切换中..."));
    Json list = Json::array();
    Json body{{"report_task_id", chapterId}, {"path", path}};
    try {
        list = co_await FileWriteAPI::switchHistoryList(std::move(body));
    } catch (const std::exception&) {
    }
    dismissReportChatLoading();
    co_return reportChatMessages(list);
}

QString idTextOf(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

} // namespace

Json body(const ChatEngine& engine, const QString& reportId, const ChatRequest& request)
{
    Json body{{"inp", request.inp}, {"project_id", engine.projectId}, {"report_task_id", engine.sessionId},
        {"report_id", reportId}, {"model", request.model}, {"ex", request.ex}};
    if (request.mode == SendMode::Remake)
        body["retry_id"] = request.retryId;
    body["pid"] = request.pid;
    body["path"] = request.path;
    if (request.mode == SendMode::Normal)
        body["guide"] = request.guide;
    body["expert_id"] = request.expertId;
    body["multi_experts"] = request.multiExperts;
    return body;
}

ChatEngineConfig config(ChatViewController* controller)
{
    QPointer<ChatViewController> chat(controller);
    ChatEngineConfig c;
    c.storage = MessageStore::Storage::Plain;
    c.transport = ChatEngineConfig::Transport::StreamWithAnalysis;
    c.streamPath = QString::fromLatin1(kStreamPath);
    c.socketPath = QString::fromLatin1(kSocketPath);
    c.socketBusEvent = QStringLiteral("onThreadReportChatOrExpert");
    c.replyKey = "report_task_id";
    c.socketEventFilter = [chat](const ChatEngine&, const Json& event) {
        return chat && idTextOf(event.value("report_id", Json())) == chat->reportId;
    };
    c.body = [chat](const ChatEngine& engine, const ChatRequest& request) {
        return body(engine, chat ? chat->reportId : QString(), request);
    };
    c.panelGuard = [](const ChatEngine& engine) { return engine.sessionId.isEmpty() ? kNoChapter : QString(); };
    AutoFilterSettings filter;
    filter.type = 2;
    filter.open = [chat] {
        if (chat)
            chat->showRightDrawerChange(true);
    };
    filter.input = [chat](const QString& inp) {
        if (chat && inp == QStringLiteral("自动撰写"))
            return QStringLiteral("章节名称：") + chat->reportTask.question;
        return inp;
    };
    filter.confirm = [chat] { return chat ? chat->showOverlayDialog() : showAutoFilterConfirm(); };
    c.preSendCheck = autoFilterCheck(std::move(filter));
    c.clearFilesBeforeCheck = false; // a refused filter keeps the chips
    c.resetUserScrolledFirst = false;
    c.streamFatherUsesIndex = false; // a streamed send has no index: "father" changes no level_ids
    c.socketThinkReplaces = true;
    c.socketQuestionAnswerType = false;
    c.socketListKeys = {"expert_ids", "expert_info"};
    c.fatherEndsUnanswered = true;
    c.newMessageKeys = Json{{"expert_info", Json::array()}, {"expert_ids", Json::array()}};
    c.loadHistory = [](const ChatEngine& engine) { return reportChatHistory(engine.sessionId); };
    c.switchBranch
        = [](const ChatEngine& engine, const QString& path) { return reportChatBranch(engine.sessionId, path); };
    c.socketExtraIds = {QStringLiteral("expertView")};
    return c;
}

} // namespace filewrite::report_chat
