/*
 * Brackets the runner's event loop with start-up and shutdown. appMain() turns the arguments into
 * process-wide settings before AppStartup runs, or shows the parse error in the window instead.
 * appClose() flushes the pending writes and then resets the router, registry and overlay.
 */
#include "main.h"

#include "common/config/server_address.h"
#include "common/config/web_site.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "startup/app_startup.h"
#include "utils/http/pending_writes.h"
#include "utils/log/logger.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

void appMain(const QStringList& arguments, QWidget* window)
{
    QString error;
    const auto address = ServerAddress::fromArguments(arguments, &error);
    // Skipped when the address failed, so `error` still holds that first failure's text.
    const auto webSite = address ? WebSite::fromArguments(arguments, &error) : std::nullopt;
    if (!address || !webSite) {
        logger::error(error);
        auto* layout = new QVBoxLayout(window);
        auto* message = plainLabel(QStringLiteral("启动参数有误：%1").arg(error));
        message->setAlignment(Qt::AlignCenter);
        layout->addWidget(message);
        window->show();
        return;
    }
    ServerAddress::set(*address);
    WebSite::set(*webSite);
    // Lives as long as the window, and shows it once the first page is in it.
    auto* startup = new AppStartup(window);
    startup->setParent(window);
    startup->run();
}

void appClose()
{
    // The main loop has already ended, so waitFor spins a nested one until the flush completes.
    QCoro::waitFor(PendingWrites::instance().flush());
    // Controllers close while the application object still exists.
    Router::resetInstance();
    Registry::resetInstance();
    Overlay::resetInstance();
}
