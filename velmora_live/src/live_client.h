// The process-wide call client: one call at a time. It shows the call page over the application
// window's content (below the title strip), keeps the display awake while it is shown, and
// closes it. Created on first use and kept; tests replace its devices and wake lock.
#pragma once

#include "framework/subject.h"
#include "live_callbacks.h"
#include "live_devices.h"
#include "live_types.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class SignalState;
class WakeLock;

// Where the call page goes: a child of `host`, covering it below `topInset` pixels.
struct LiveOverlayContext {
    QPointer<QWidget> host;
    int topInset = 0;
};

class VelmoraLiveClient : public QObject {
    Q_OBJECT
public:
    static VelmoraLiveClient& instance();
    // The instance when one was made, else none.
    static VelmoraLiveClient* existing();
    // Test seam: closes and forgets the instance; the next one starts idle with standard devices.
    static void resetInstance();

    bool busy() const { return m_busy; }
    // The call page shown, or none.
    SignalState* page() const;

    // Shows the call page of a `single` call to the first invitee; does nothing while busy.
    void start(const LiveOverlayContext& context, CallObj callObj, CallType callType, const QString& userID,
        const QStringList& inviteeUserIDList, PublishSubject<CallEvent>* stream, LiveCallbacks callbacks,
        std::optional<QString> roomID);
    // Removes the call page (it tears its room down), frees the client and the wake lock.
    void close();

    void setDevices(LiveDevices devices) { m_devices = std::move(devices); }
    void setWakeLock(std::unique_ptr<WakeLock> wakeLock);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VelmoraLiveClient();
    ~VelmoraLiveClient() override;
    void placePage();

    bool m_busy = false;
    QPointer<QWidget> m_page;
    LiveOverlayContext m_context;
    LiveDevices m_devices;
    std::unique_ptr<WakeLock> m_wakeLock;
};
