// The push service's client as the push controller uses it: start, event handler, alias and
// badge. This desktop build has no push service, so the process-wide client fails every call;
// tests install a recording one.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>

// The client's events that the application listens to; it keeps the client's defaults for the
// others (authorisation, live activities, online state).
enum class PushEvent {
    clientIdReceived,
    passThroughDataReceived,
    notificationArrived,
    notificationClicked,
    userMessageTransmitted,
    deviceTokenRegistered,
    payloadReceived,
    notificationResponseReceived,
    appLinkPayloadReceived,
    pushModeResult,
    setTagResult,
    aliasResult,
    queryTagResult,
    notificationWillPresent,
    openNotificationSettings,
};
inline constexpr int kPushEventCount = 15;

// The event's name for log lines.
QString pushEventName(PushEvent event);

class PushClient {
public:
    // Called with each event the service reports and its data (a text or an object).
    using EventHandler = std::function<void(PushEvent event, const Json& data)>;

    virtual ~PushClient() = default;

    // Fails when the service cannot start.
    virtual QCoro::Task<void> initialize() = 0;
    // The one handler of every PushEvent.
    virtual void setEventHandler(EventHandler handler) = 0;
    // The calls below are issued and not awaited; each throws when it cannot be issued.
    virtual void bindAlias(const QString& alias, const QString& sequence) = 0;
    virtual void unbindAlias(const QString& alias, const QString& sequence, bool thisDeviceOnly) = 0;
    virtual void setBadge(int count) = 0;
    virtual void resetBadge() = 0;

    // The process-wide client; the desktop's has no service behind it.
    static PushClient& instance();
    // Test seam: installs `client` (none: the desktop's again); returns the previous one.
    static std::unique_ptr<PushClient> replaceInstance(std::unique_ptr<PushClient> client);
};

// The desktop's client: no native part is registered for the push service, so every call fails.
class UnavailablePushClient : public PushClient {
public:
    QCoro::Task<void> initialize() override;
    void setEventHandler(EventHandler handler) override;
    void bindAlias(const QString& alias, const QString& sequence) override;
    void unbindAlias(const QString& alias, const QString& sequence, bool thisDeviceOnly) override;
    void setBadge(int count) override;
    void resetBadge() override;
};
