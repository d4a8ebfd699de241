#include "wallet_scenes.h"

#include "framework/registry.h"
#include "framework/router.h"
#include "gallery_scenes.h"
#include "pages/vip/vip_controller.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

// "/gallery/wallet_qr": {"package": the package's position (default 2, "30元")}. The scene
// leaves for "/vip", chooses the package and buys it, so the QR dialog shows over the wallet.
std::vector<RouteEntry> walletScenes()
{
    std::vector<RouteEntry> routes;
    routes.push_back(galleryRoute(QStringLiteral("/gallery/wallet_qr"), [] {
        const int package = Router::instance().arguments().value(QStringLiteral("package"), 2).toInt();
        QTimer::singleShot(0, qApp, [package] {
            Router::instance().offNamed(QStringLiteral("/vip"));
            if (auto* wallet = Registry::instance().find<VipController>()) {
                wallet->selectItem(package);
                wallet->pay();
            }
        });
        return new QWidget;
    }));
    return routes;
}
