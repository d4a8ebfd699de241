/*
 * Keeps the single call client and the one call page it lays over a host widget. start() takes the
 * busy flag, builds the page, watches the host through an event filter and takes the wake lock;
 * close() undoes these steps and makes the client ready for the next call. Both m_page and the
 * host are guarded pointers, since either widget may be destroyed elsewhere.
 */
#include "live_client.h"

#include "devices/wake_lock.h"
#include "pages/single/room.h"

#include <QEvent>

namespace {

// Gives a reference to the pointer itself, so that instance() can fill it and resetInstance() can
// clear it.
VelmoraLiveClient*& liveClientSlot()
{
    static VelmoraLiveClient* client = nullptr;
    return client;
}

} // namespace

VelmoraLiveClient& VelmoraLiveClient::instance()
{
    auto& client = liveClientSlot();
    if (!client)
        client = new VelmoraLiveClient;
    return *client;
}

SignalState* VelmoraLiveClient::page() const
{
    // The cast holds because start() stores nothing but a SingleRoomView in m_page; with no page
    // it yields null.
    return static_cast<SignalState*>(m_page.data());
}

VelmoraLiveClient* VelmoraLiveClient::existing()
{
    return liveClientSlot();
}

void VelmoraLiveClient::resetInstance()
{
    auto& client = liveClientSlot();
    if (!client)
        return;
    client->close();
    delete client;
    client = nullptr;
}

VelmoraLiveClient::VelmoraLiveClient()
    : m_devices(LiveDevices::standard())
    , m_wakeLock(std::make_unique<DBusWakeLock>())
{
}

VelmoraLiveClient::~VelmoraLiveClient() = default;

void VelmoraLiveClient::setWakeLock(std::unique_ptr<WakeLock> wakeLock)
{
    m_wakeLock = std::move(wakeLock);
}

void VelmoraLiveClient::start(const LiveOverlayContext& context, CallObj, CallType callType, const QString&,
    const QStringList& inviteeUserIDList, PublishSubject<CallEvent>* stream, LiveCallbacks callbacks,
    std::optional<QString> roomID)
{
    if (m_busy || !context.host || inviteeUserIDList.isEmpty())
        return;
    m_busy = true;
    m_context = context;
    SignalView view{callType, CallState::call, std::move(roomID), inviteeUserIDList.first(), stream,
        std::move(callbacks), m_devices};
    auto* page = new SingleRoomView(std::move(view), context.host);
    // Set before placePage(), which returns at once while m_page is null.
    m_page = page;
    context.host->installEventFilter(this);
    placePage();
    page->show();
    page->raise();
    // The page beneath loses the keyboard.
    page->setFocus(Qt::OtherFocusReason);
    page->initState();
    if (m_wakeLock)
        m_wakeLock->enable();
}

void VelmoraLiveClient::close()
{
    if (m_page) {
        if (m_context.host)
            m_context.host->removeEventFilter(this);
        // The page may be the caller: it ends now and goes once control is back in the loop.
        page()->dispose();
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = nullptr;
    m_busy = false;
    if (m_wakeLock)
        m_wakeLock->disable();
}

bool VelmoraLiveClient::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_context.host && event->type() == QEvent::Resize)
        placePage();
    // A child added to the host later would be stacked above the call page, so the page is raised
    // again.
    if (watched == m_context.host && event->type() == QEvent::ChildAdded && m_page)
        m_page->raise();
    return QObject::eventFilter(watched, event);
}

void VelmoraLiveClient::placePage()
{
    if (!m_page || !m_context.host)
        return;
    const QRect area = m_context.host->rect();
    // With a host of 800x600 and a topInset of 40 the page starts at (0, 40) and is 800x560.
    m_page->setGeometry(area.adjusted(0, m_context.topInset, 0, 0));
}
