#include "pages/app_main/app_main_page.h"

#include "framework/overlay.h"
#include "framework/registry.h"
#include "pages/app_main/app_main_binding.h"
#include "pages/app_main/app_main_controller.h"
#include "pages/app_main/bottom_bar.h"
#include "pages/app_main/tab_rail.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QPointer>
#include <QStackedWidget>

namespace {

qint64 steadyNow()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

} // namespace

AppMainPage::AppMainPage()
    : m_now(steadyNow)
{
    AppMainBinding().dependencies();
    m_controller = Registry::instance().find<AppMainController>();
    m_rail = new TabRail(m_controller);
    m_bottomBar = new BottomBar(m_controller);
    m_bodies = new QStackedWidget;
    // An empty stand-in a tab until it is first selected: its body is built then.
    for (qsizetype i = 0; i < m_controller->tabs().size(); ++i)
        m_bodies->addWidget(new QWidget);
    m_built.resize(m_controller->tabs().size());
    showBody(m_controller->selectedIndex());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_rail, 0, 0);
    grid->addWidget(m_bodies, 0, 1);
    grid->addWidget(m_bottomBar, 1, 0, 1, 2);

    connect(m_rail, &TabRail::tabTapped, this, &AppMainPage::selectTab);
    connect(m_bottomBar, &BottomBar::tabTapped, this, &AppMainPage::selectTab);
    m_controller->watch(this, [this] { refresh(); });
    refresh();
}

bool AppMainPage::isWideLayout() const
{
    return width() >= kWideLayoutWidth;
}

void AppMainPage::setClock(std::function<qint64()> now)
{
    m_now = std::move(now);
}

void AppMainPage::selectTab(int index)
{
    m_controller->onTabbarSelected(index);
}

void AppMainPage::refresh()
{
    m_rail->refresh();
    m_bottomBar->refresh();
    if (m_bodies->currentIndex() != m_controller->selectedIndex())
        showBody(m_controller->selectedIndex());
}

void AppMainPage::showBody(int index)
{
    if (index < 0 || index >= m_bodies->count())
        return;
    if (!m_built[index]) {
        m_built[index] = true;
        QWidget* standIn = m_bodies->widget(index);
        m_bodies->insertWidget(index, m_controller->tabs().at(index).body());
        m_bodies->removeWidget(standIn);
        delete standIn;
    }
    m_bodies->setCurrentIndex(index);
}

void AppMainPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_rail->setVisible(isWideLayout());
    m_bottomBar->setVisible(!isWideLayout());
}

// The page never leaves by a back action: a second one within two seconds asks to quit.
bool AppMainPage::handleBackAction()
{
    const qint64 now = m_now();
    if (m_lastBackAction && now - *m_lastBackAction <= kBackPressWindowMs) {
        showExitDialog();
        return true;
    }
    m_lastBackAction = now;
    Overlay::instance().showSnackbar(QString(), QStringLiteral("再按一次退出应用"), kExitSnackbarMs);
    return true;
}

void AppMainPage::showExitDialog()
{
    QPointer<QWidget> page = this;
    Router::instance().dialog(
        [page] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确定要退出应用吗？"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [page] {
                        if (page)
                            page->window()->close();
                        Router::instance().back();
                    }});
        },
        {.name = QStringLiteral("exit_dialog"), .barrierDismissible = false});
}
