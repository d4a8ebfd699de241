#include "global.h"

#include "framework/frame.h"
#include "framework/registry.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "pages/ucenter/experts_set/experts_set_logic.h"
#include "pages/ucenter/outline_experts_set/outline_experts_set_logic.h"
#include "utils/event_bus.h"
#include "utils/http/request.h"
#include "utils/json_qt.h"
#include "utils/log/logger.h"
#include "utils/socket/websocket_client.h"
#include "utils/storage/loacal_storage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>

std::optional<UserTokenModel> Global::token = UserTokenModel{};

namespace {

const QString kUserToken = QString::fromLatin1(Global::kUserToken);

// The knowledge-base grants live only in memory: never written to the preferences file.
bool isMemoryOnlyKey(const QString& key)
{
    return key == QLatin1String("kg_uuid") || key == QLatin1String("kg_project_uuids");
}

QHash<QString, Json>& memoryOnlyValues()
{
    static QHash<QString, Json> values;
    return values;
}

bool isSignedIn()
{
    return Global::token && Global::token->token && !Global::token->token->isEmpty();
}

Json currentToken()
{
    if (Global::token && Global::token->token)
        return *Global::token->token;
    return nullptr;
}

// Each registered socket listener registers again, in this order.
void reinstallSocketListeners()
{
    Registry& registry = Registry::instance();
    if (registry.isRegistered<SessionListController>())
        registry.find<SessionListController>()->sktOnAny();
    if (registry.isRegistered<ExpertsSetLogic>())
        registry.find<ExpertsSetLogic>()->sktOnAny();
    if (registry.isRegistered<OutlineExpertsSetLogic>())
        registry.find<OutlineExpertsSetLogic>()->sktOnAny();
}

// Connects the application WebSocket with the hooks that announce its state and sign in.
void startSocket()
{
    WebsocketClient& socket = WebsocketClient::instance();
    // A channel still in its handshake sends the login from the hook below, once.
    if (socket.isOpen()) {
        qDebug().noquote() << "websocket is connected";
        socket.emitEvent(QStringLiteral("login"), currentToken());
    }
    socket.onConnected = [] {
        WebsocketClient& client = WebsocketClient::instance();
        eventBus().fire(BusModel{
            QStringLiteral("changeSocketConnectStatus"), QLatin1String(client.isConnected() ? "true" : "false")});
        logger::debug(QStringLiteral("websocket is connected"));
        client.emitEvent(QStringLiteral("login"), currentToken());
        reinstallSocketListeners();
    };
    socket.onDisconnected = [] {
        eventBus().fire(BusModel{QStringLiteral("changeSocketConnectStatus"),
            QLatin1String(WebsocketClient::instance().isConnected() ? "true" : "false")});
        logger::debug(QStringLiteral("websocket is disconnected"));
    };
}

} // namespace

void Global::init(const QString& storagePath)
{
    Request::instance();
    // Not opened again when it is open at that file: the start-up has read the credentials into it.
    LoacalStorage& storage = LoacalStorage::instance();
    const QString path = storagePath.isEmpty() ? LoacalStorage::defaultPath() : storagePath;
    if (!storage.isOpen() || (!storagePath.isEmpty() && path != storage.path()))
        storage.init(path);
    if (auto stored = getStorageModel())
        token = *stored;

    // The login page needs no socket: it connects once someone is signed in, and not before the
    // first frame (nor, for a wss address, the TLS library).
    WebsocketClient::hold(!isSignedIn());
    framework::runAfterNextFrame(QCoreApplication::instance(), startSocket);
}

void Global::saveToken(std::optional<UserTokenModel> record)
{
    token = std::move(record);
    WebsocketClient& socket = WebsocketClient::instance();
    if (isSignedIn()) {
        // A channel opened now, or still in its handshake, sends the login from the hook.
        if (socket.isOpen())
            socket.emitEvent(QStringLiteral("login"), currentToken());
        WebsocketClient::hold(false);
    } else {
        socket.emitEvent(QStringLiteral("logout"), nullptr);
        WebsocketClient::hold(true);
    }
    LoacalStorage::instance().setJSON(kUserToken, token ? token->toJson() : Json());
    if (!token)
        forgetMemoryOnlyValues();
}

void Global::forgetMemoryOnlyValues()
{
    memoryOnlyValues().clear();
}

bool Global::setStorageStrModel(const QString& key, const Json& value)
{
    if (isMemoryOnlyKey(key)) {
        memoryOnlyValues().insert(key, value);
        return true;
    }
    return LoacalStorage::instance().setJSON(key, value);
}

std::optional<QString> Global::getStorageStrModel(const QString& key)
{
    if (isMemoryOnlyKey(key)) {
        const auto kept = memoryOnlyValues().find(key);
        if (kept == memoryOnlyValues().end() || !kept->is_string())
            return std::nullopt;
        return kept->get<QString>();
    }
    const auto value = LoacalStorage::instance().getJSON(key);
    if (!value || !value->is_string())
        return std::nullopt;
    return value->get<QString>();
}

std::optional<UserTokenModel> Global::getStorageModel()
{
    const auto value = LoacalStorage::instance().getJSON(kUserToken);
    if (!value || !value->is_object())
        return std::nullopt;
    try {
        return UserTokenModel::fromJson(*value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}
