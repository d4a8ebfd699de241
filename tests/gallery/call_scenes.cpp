#include "call_scenes.h"

#include "config/data_sp.h"
#include "core/controller/im_controller.h"
#include "devserver/demo/session.h"

#include "framework/router.h"
#include "gallery_scenes.h"
#include "live_client.h"
#include "manager/im_manager.h"
#include "pages/single/signal_state.h"
#include "scene_steps.h"
#include "utils/get_im.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace {

// Places the call once the demo account is signed in to IM (the start-up signs it in); false
// until then.
bool placeGalleryCall(const QString& peer, CallType type, int minimiseAfterMs)
{
    IMController* im = getIm();
    if (!im || Velmora::iMManager().userID().isEmpty())
        return false;
    // As a sign-in on this machine would have left it: the IM side's login certificate (its chat
    // token goes with the call-token request).
    velmora_common::DataSp::putLoginCertificate({QString::number(devserver::demo::kUserId),
        QString::fromLatin1(devserver::demo::kImToken), QString::fromLatin1(devserver::demo::kToken)});
    im->call(CallObj::single, type, {peer});
    if (minimiseAfterMs < 0)
        return true;
    // The call page counts from its showing.
    runUntil(qApp, [minimiseAfterMs] {
        if (!VelmoraLiveClient::instance().page())
            return false;
        QTimer::singleShot(minimiseAfterMs, qApp, [] {
            if (SignalState* page = VelmoraLiveClient::instance().page())
                page->onTapMinimize();
        });
        return true;
    });
    return true;
}

} // namespace

// "/gallery/call": {"peer": IM user id (default "10002"), "type": "video" or "audio",
// "minimiseAfterMs": minimise that long after placing the call (absent: stays open)}. The scene
// leaves at once, so the call shows over the main window.
std::vector<RouteEntry> callScenes()
{
    std::vector<RouteEntry> routes;
    routes.push_back(galleryRoute(QStringLiteral("/gallery/call"), [] {
        const QVariantMap arguments = Router::instance().arguments();
        const QString peer = arguments.value(QStringLiteral("peer"), QStringLiteral("10002")).toString();
        const CallType type = arguments.value(QStringLiteral("type")).toString() == QLatin1String("audio")
            ? CallType::audio
            : CallType::video;
        const int minimiseAfterMs = arguments.value(QStringLiteral("minimiseAfterMs"), -1).toInt();
        QTimer::singleShot(0, qApp, [peer, type, minimiseAfterMs] {
            Router::instance().back();
            runUntil(qApp, [peer, type, minimiseAfterMs] { return placeGalleryCall(peer, type, minimiseAfterMs); });
        });
        return new QWidget;
    }));
    return routes;
}
