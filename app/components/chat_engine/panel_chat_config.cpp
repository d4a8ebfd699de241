#include "components/chat_engine/panel_chat_config.h"

#include "components/chat_engine/chat_engine.h"
#include "framework/overlay.h"

#include <stdexcept>

namespace panel_chat {

namespace {

// The list under `loadingText`; nothing when the request failed (shown by the client).
template <typename Request>
QCoro::Task<std::optional<nlohmann::ordered_json>> requestPanelList(
    Request request, nlohmann::ordered_json query, QString loadingText, Overlay::Mask mask)
{
    Overlay::instance().showLoading(loadingText, mask);
    std::optional<nlohmann::ordered_json> list;
    try {
        list = co_await request(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    co_return list;
}

QCoro::Task<std::vector<nlohmann::ordered_json>> loadPanelList(
    ListRequest request, nlohmann::ordered_json query, QString loadingText, Overlay::Mask mask)
{
    const auto list = co_await requestPanelList(request, std::move(query), std::move(loadingText), mask);
    co_return notEditing(list.value_or(nlohmann::ordered_json::array()));
}

QCoro::Task<std::vector<nlohmann::ordered_json>> loadCheckedPanelList(
    CheckedListRequest request, nlohmann::ordered_json query, QString loadingText, Overlay::Mask mask)
{
    const auto list = co_await requestPanelList(request, std::move(query), std::move(loadingText), mask);
    if (!list)
        throw std::runtime_error("conversation not loaded");
    co_return notEditing(*list);
}

} // namespace

nlohmann::ordered_json body(const ChatEngine& engine, const ChatRequest& request,
    const nlohmann::ordered_json& afterProject, const nlohmann::ordered_json& atEnd)
{
    nlohmann::ordered_json body{{"inp", request.inp}, {"project_id", engine.projectId}};
    for (const auto& [key, value] : afterProject.items())
        body[key] = value;
    body["ex"] = request.ex;
    if (request.mode == SendMode::Remake)
        body["retry_id"] = request.retryId;
    body["pid"] = request.pid;
    body["path"] = request.path;
    body["project_p_ids"] = nlohmann::ordered_json::array();
    for (const auto& [key, value] : atEnd.items())
        body[key] = value;
    return body;
}

std::vector<nlohmann::ordered_json> notEditing(const nlohmann::ordered_json& list)
{
    std::vector<nlohmann::ordered_json> messages;
    if (!list.is_array())
        return messages;
    for (nlohmann::ordered_json message : list) {
        if (!message.is_object())
            continue;
        message["edit"] = false;
        messages.push_back(std::move(message));
    }
    return messages;
}

QCoro::Task<std::vector<nlohmann::ordered_json>> loadLog(ListRequest request, nlohmann::ordered_json query)
{
    return loadPanelList(request, std::move(query), QStringLiteral("加载中..."), Overlay::Mask::Dark);
}

QCoro::Task<std::vector<nlohmann::ordered_json>> loadBranch(ListRequest request, nlohmann::ordered_json query)
{
    return loadPanelList(request, std::move(query), QStringLiteral("切换中..."), Overlay::Mask::None);
}

QCoro::Task<std::vector<nlohmann::ordered_json>> loadLog(CheckedListRequest request, nlohmann::ordered_json query)
{
    return loadCheckedPanelList(request, std::move(query), QStringLiteral("加载中..."), Overlay::Mask::Dark);
}

QCoro::Task<std::vector<nlohmann::ordered_json>> loadBranch(CheckedListRequest request, nlohmann::ordered_json query)
{
    return loadCheckedPanelList(request, std::move(query), QStringLiteral("切换中..."), Overlay::Mask::None);
}

} // namespace panel_chat

ChatEngineConfig ChatEngineConfig::panel(QString streamPath)
{
    ChatEngineConfig config;
    config.storage = MessageStore::Storage::Plain;
    config.transport = Transport::AlwaysStream;
    config.streamPath = std::move(streamPath);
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
