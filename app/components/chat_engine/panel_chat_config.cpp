/*
 * Builds the request body the chat panels send, loads their logs and branches under a loading
 * overlay, and fills the engine settings they share. The four load functions differ in text, mask
 * and what a failure does. They all run through requestPanelList(), which turns an exception into
 * an empty optional, and then through notEditing(), which filters the messages. Between the two,
 * the plain variant takes a failure as an empty list, while the checked one throws.
 */
#include "components/chat_engine/panel_chat_config.h"

#include "components/chat_engine/chat_engine.h"
#include "framework/overlay.h"

#include <stdexcept>

namespace panel_chat {

namespace {

// The list under `loadingText`; nothing when the request failed (shown by the client).
template <typename Request>
QCoro::Task<std::optional<Json>> requestPanelList(Request request, Json query, QString loadingText, Overlay::Mask mask)
{
    Overlay::instance().showLoading(loadingText, mask);
    std::optional<Json> list;
    try {
        // Request answers either a Json or an optional one, and both fit this assignment. A
        // checked call that answers nothing and a call that throws therefore look the same to the
        // callers.
        list = co_await request(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    // The overlay is shared by the whole application, so it is closed only if it still shows a
    // loading state; another kind raised during the request stays up.
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    co_return list;
}

QCoro::Task<std::vector<Json>> loadPanelList(ListRequest request, Json query, QString loadingText, Overlay::Mask mask)
{
    const auto list = co_await requestPanelList(request, std::move(query), std::move(loadingText), mask);
    co_return notEditing(list.value_or(Json::array()));
}

QCoro::Task<std::vector<Json>> loadCheckedPanelList(
    CheckedListRequest request, Json query, QString loadingText, Overlay::Mask mask)
{
    const auto list = co_await requestPanelList(request, std::move(query), std::move(loadingText), mask);
    // Only a failed request throws. A conversation that loaded but has no messages gives an empty
    // vector, which the caller can tell apart from a failure.
    if (!list)
        throw std::runtime_error("conversation not loaded");
    co_return notEditing(*list);
}

} // namespace

// The order of the writes fixes both the key order and who wins: writing an existing key replaces
// its value in place. So `afterProject` cannot change `ex`, `pid` or `path`, which are set after
// it, while `atEnd` can replace any key, for example {"project_p_ids": [3]} in place of the empty
// array.
Json body(const ChatEngine& engine, const ChatRequest& request, const Json& afterProject, const Json& atEnd)
{
    Json body{{"inp", request.inp}, {"project_id", engine.projectId}};
    for (const auto& [key, value] : afterProject.items())
        body[key] = value;
    body["ex"] = request.ex;
    if (request.mode == SendMode::Remake)
        body["retry_id"] = request.retryId;
    body["pid"] = request.pid;
    body["path"] = request.path;
    body["project_p_ids"] = Json::array();
    for (const auto& [key, value] : atEnd.items())
        body[key] = value;
    return body;
}

std::vector<Json> notEditing(const Json& list)
{
    std::vector<Json> messages;
    if (!list.is_array())
        return messages;
    // Copies each entry, so the loaded list stays as it was. From [{"id": 1}, null, "x"] one
    // message comes out, {"id": 1, "edit": false}.
    for (Json message : list) {
        if (!message.is_object())
            continue;
        message["edit"] = false;
        messages.push_back(std::move(message));
    }
    return messages;
}

QCoro::Task<std::vector<Json>> loadLog(ListRequest request, Json query)
{
    // Not a coroutine itself: it hands on the inner task, whose frame holds the moved query for as
    // long as the request runs.
    return loadPanelList(request, std::move(query), QStringLiteral("加载中..."), Overlay::Mask::Dark);
}

QCoro::Task<std::vector<Json>> loadBranch(ListRequest request, Json query)
{
    return loadPanelList(request, std::move(query), QStringLiteral("切换中..."), Overlay::Mask::None);
}

QCoro::Task<std::vector<Json>> loadLog(CheckedListRequest request, Json query)
{
    return loadCheckedPanelList(request, std::move(query), QStringLiteral("加载中..."), Overlay::Mask::Dark);
}

QCoro::Task<std::vector<Json>> loadBranch(CheckedListRequest request, Json query)
{
    return loadCheckedPanelList(request, std::move(query), QStringLiteral("切换中..."), Overlay::Mask::None);
}

} // namespace panel_chat

ChatEngineConfig ChatEngineConfig::panel(QString streamPath)
{
    ChatEngineConfig config;
    // Keeps the messages key for key, including the "edit" key that notEditing() writes.
    config.storage = MessageStore::Storage::Plain;
    config.transport = Transport::AlwaysStream;
    config.streamPath = std::move(streamPath);
    // The default body, without extra keys. It captures nothing and reads engine.projectId at the
    // time of the call, so a later change of project is picked up.
    config.body
        = [](const ChatEngine& engine, const ChatRequest& request) { return panel_chat::body(engine, request); };
    config.clearFilesBeforeCheck = false; // a refused check keeps the chips
    config.resetUserScrolledFirst = false;
    config.regenerationNeedsSource = false;
    config.errorEventSetsType = false;
    config.streamFatherUsesIndex = true;
    config.bodyErrorSwitchesTab = false;
    config.scrollAfterSwitch = false;
    return config;
}
