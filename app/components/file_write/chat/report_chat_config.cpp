/*
 * Turns the general chat engine into the chat of one report chapter. `config()` takes the panel
 * defaults and overrides them field by field; most of its callbacks hold the controller through a
 * `QPointer` and test it, so the config may outlive the controller. `body()` maps a send to its
 * JSON, and `config()` wraps it so that the report id is read at the moment of sending.
 */
#include "components/file_write/chat/report_chat_config.h"

#include "components/chat_engine/auto_filter_check.h"
#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/panel_chat_config.h"
#include "components/file_write/chat/chat_view_controller.h"
#include "services/file_write_api.h"

#include <QPointer>

namespace filewrite::report_chat {

namespace {

// Makes ids comparable whatever their JSON type: the number 42 and the string "42" both give 42,
// and null gives empty text. Strings are taken first because `dump()` would keep their quotes.
QString reportChatIdOf(const Json& value)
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
    // Remake adds `retry_id` and has no `guide`, Normal has it the other way round, and a send in
    // another mode carries neither key.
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
    // The panels' values, with the workspace's transport and the report's request.
    ChatEngineConfig c = ChatEngineConfig::panel(QString::fromLatin1(kStreamPath));
    c.transport = ChatEngineConfig::Transport::StreamWithAnalysis;
    c.socketPath = QString::fromLatin1(kSocketPath);
    c.socketBusEvent = QStringLiteral("onThreadReportChatOrExpert");
    c.replyKey = "report_task_id";
    // An event without `report_id` reads as empty text, so it cannot match a report that has an
    // id. Once the controller is gone, no event passes.
    c.socketEventFilter = [chat](const ChatEngine&, const Json& event) {
        return chat && reportChatIdOf(event.value("report_id", Json())) == chat->reportId;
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
    // Only the exact text "自动撰写" is replaced: with the question "市场分析" the filter gets
    // "章节名称：市场分析". Other input goes through unchanged.
    filter.input = [chat](const QString& inp) {
        if (chat && inp == QStringLiteral("自动撰写"))
            return QStringLiteral("章节名称：") + chat->reportTask.question;
        return inp;
    };
    filter.confirm = [chat] { return chat ? chat->showOverlayDialog() : showAutoFilterConfirm(); };
    // `filter` is moved from here, so its fields must be set above this line.
    c.preSendCheck = autoFilterCheck(std::move(filter));
    c.regenerationNeedsSource = true;
    c.errorEventSetsType = true;
    c.streamFatherUsesIndex = false; // a streamed send has no index: "father" changes no level_ids
    c.socketThinkReplaces = true;
    c.socketQuestionAnswerType = false;
    c.socketListKeys = {"expert_ids", "expert_info"};
    c.fatherEndsUnanswered = true;
    c.newMessageKeys = Json{{"expert_info", Json::array()}, {"expert_ids", Json::array()}};
    c.loadHistory = [](const ChatEngine& engine) {
        Json query{{"report_task_id", engine.sessionId}};
        return panel_chat::loadLog(&FileWriteAPI::getReportChatList, std::move(query));
    };
    c.switchBranch = [](const ChatEngine& engine, const QString& path) {
        Json body{{"report_task_id", engine.sessionId}, {"path", path}};
        return panel_chat::loadBranch(&FileWriteAPI::switchHistoryList, std::move(body));
    };
    c.socketExtraIds = {QStringLiteral("expertView")};
    return c;
}

} // namespace filewrite::report_chat
