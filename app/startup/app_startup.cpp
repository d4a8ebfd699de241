#include "startup/app_startup.h"

#include "components/drag_dialog/drag_dialog.h" // floating_note.h needs it complete
#include "components/floating_note/floating_note.h"
#include "components/floating_note/window_title_strip.h"
#include "config/config.h"
#include "config/data_sp.h"
#include "core/controller/app_controller.h"
#include "core/controller/im_controller.h"
#include "core/controller/permission_controller.h"
#include "core/controller/push_controller.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "startup/my_app.h"
#include "startup/startup_error_page.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/storage/loacal_storage.h"
#include "utils/web_view/web_view_drawing.h"
#include "utils/window/window_manager.h"

#include <QCoreApplication>
#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>

AppStartup::AppStartup(QWidget* window, Steps steps)
    : m_window(window)
    , m_steps(std::move(steps))
{
    if (!m_steps.initGlobal)
        m_steps.initGlobal = [] { Global::init(); };
}

MyApp* AppStartup::application() const
{
    return m_application;
}

QWidget* AppStartup::content() const
{
    return m_content;
}

void AppStartup::run()
{
    velmora_common::Config::init([this] { loadSecretsThenStart(); });
}

// The login record and the IM login certificate are read before anything asks for them.
QCoro::Task<void> AppStartup::loadSecretsThenStart()
{
    QPointer self(this);
    QStringList keys;
    keys << QString::fromLatin1(Global::kUserToken) << QString::fromLatin1(velmora_common::DataSp::kLoginCertificate);
    co_await LoacalStorage::instance().loadSecrets(std::move(keys));
    if (self)
        routine();
}

void AppStartup::routine()
{
    try {
        registerControllers();
        configureWindow();
        m_steps.initGlobal();
        mountRootView();
    } catch (const std::exception& error) {
        logger::error(QStringLiteral("启动失败: ") + log_mask::text(error.what()));
        showFailure(QString::fromUtf8(error.what()));
    }
}

// Each starts when registered and stays for the whole run.
void AppStartup::registerControllers()
{
    Registry& registry = Registry::instance();
    const Registry::Options whole{.permanent = true};
    registry.put(std::make_unique<AppController>(), whole);
    registry.put(std::make_unique<IMController>(), whole);
    registry.put(std::make_unique<PushController>(), whole);
    registry.put(std::make_unique<PermissionController>(), whole);
}

void AppStartup::configureWindow()
{
    if (m_windowConfigured || !m_window)
        return;
    m_windowConfigured = true;
    WindowManager& manager = WindowManager::instance();
    manager.setMainWindow(m_window);
    prepareWindowForWebViews(m_window);
    const auto delay = m_steps.maximiseDelay;
    manager.waitUntilReadyToShow(
        WindowOptions{}, [delay] { QTimer::singleShot(delay, &WindowManager::instance(), &WindowManager::maximize); });
}

// The title strip's band over the application view.
void AppStartup::mountRootView()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, WindowTitleStrip::kHeight, 0, 0);
    layout->setSpacing(0);
    // Dialogs and drawers leave the strip's buttons usable.
    Router::instance().setModalInsets(QMargins(0, WindowTitleStrip::kHeight, 0, 0));
    m_application = new MyApp;
    layout->addWidget(m_application);
    setContent(new FloatingNote(column));
    m_application->start();
    showWindow();
    emit mounted();
}

void AppStartup::showFailure(const QString& reason)
{
    setContent(new StartupErrorPage(
        QStringLiteral("应用没能正常启动，请重试。\n原因：%1").arg(reason), [this] { routine(); },
        [this] {
            if (m_window)
                m_window->close();
        }));
    showWindow();
}

// Shown once its first page is in place, with its options set and at the size it keeps (the
// maximise that follows the show finds it maximised): its first frame is the final one.
void AppStartup::showWindow()
{
    if (!m_window || m_window->isVisible())
        return;
    WindowManager::instance().maximize();
    m_window->show();
    // What the show set in motion is laid out before the display asks for the first frame:
    // otherwise that frame can show the layouts of the size the pages were built at (a scroll
    // bar that the next frame takes away).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void AppStartup::setContent(QWidget* content)
{
    if (!m_window) {
        delete content;
        return;
    }
    QLayout* layout = m_window->layout();
    if (!layout) {
        layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (m_content) {
        layout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    layout->addWidget(content);
}
