#include "startup/my_app.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/matrix_gesture_detector.h"
#include "core/controller/app_controller.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/app_main/app_main_binding.h"
#include "res/screen_adapt.h"
#include "res/translation_service.h"
#include "router/app_pages.h"
#include "utils/log/logger.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

AppController* appController()
{
    return Registry::instance().find<AppController>();
}

// The foreground detector: tells the application controller of each change.
void followForeground(QObject* context)
{
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, context,
        [foreground = std::optional<bool>()](Qt::ApplicationState state) mutable {
            const bool active = state == Qt::ApplicationActive;
            if (foreground == active)
                return;
            foreground = active;
            if (AppController* controller = appController())
                controller->runningBackground(!active);
        });
}

} // namespace

MyApp::MyApp()
    : m_host(new QStackedWidget)
{
    Registry& registry = Registry::instance();
    registry.put(std::make_unique<DarkThemeProvider>(), {.permanent = true});
    auto* theme = registry.find<DarkThemeProvider>();
    applyApplicationTheme(theme->themeData());
    connect(theme, &DarkThemeProvider::changed, this, [theme] { applyApplicationTheme(theme->themeData()); });
    velmora_common::TranslationService::install();

    // Drags inside the window never move the application view: the transform is left alone.
    auto* detector
        = new MatrixGestureDetector(m_host, {.onTransformChanged = {}, .allowScale = false, .allowRotate = false});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(detector);

    Router::instance().setPageHost(m_host);
    AppPages::install();
    AppMainBinding().dependencies();
    followForeground(this);
    qApp->installEventFilter(this);
}

MyApp::~MyApp()
{
    qApp->removeEventFilter(this);
}

void MyApp::start()
{
    Router::instance().offAllNamed(QStringLiteral("/app_main"));
}

bool MyApp::isPhoneLayout(int width)
{
    return width <= kPhoneLayoutMaxWidth;
}

QSize MyApp::designSize(int width)
{
    return isPhoneLayout(width) ? QSize(375, 667) : QSize(1200, 800);
}

// Design units scale with the window against the design size (font sizes with the width).
void MyApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (width() <= 0 || height() <= 0)
        return;
    const QSize design = designSize(width());
    const qreal widthScale = qreal(width()) / design.width();
    velmora_common::ScreenAdapt::setTextScale(widthScale);
    velmora_common::ScreenAdapt::setScales(widthScale, qreal(height()) / design.height());
}

// The keyboard listener: Control down, and every key up. Keys that type text are not named, so
// that no password character reaches the log.
bool MyApp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Once per key: at the widget that receives it first.
        if (watched == QApplication::focusWidget() && !key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Control)
                logger::debug(QStringLiteral("Ctrl was Down!"));
            else if (event->type() == QEvent::KeyRelease)
                logger::debug(QStringLiteral("Ctrl was up!")
                    + (key->text().isEmpty() ? QLatin1Char(' ') + QKeySequence(key->key()).toString() : QString()));
        }
    }
    return QWidget::eventFilter(watched, event);
}
