// The user-centre tests: the real start-up with the demo account signed in (server and IM), the
// main window open, and helpers to reach the user centre and its pages.
#pragma once

#include "../shell/app_fixture.h"

#include "core/controller/im_controller.h"
#include "pages/app_main/app_main_controller.h"
#include "pages/app_main/app_main_page.h"
#include "pages/ucenter/ucenter_view.h"

#include "framework/modal_layer.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTest>

class UcenterTest : public AppTest {
protected:
    // The main window with the IM profile loaded; nullptr when it did not get there.
    AppMainPage* openMainWindow()
    {
        storeDemoLogin();
        startApp();
        if (!testing_support::waitUntil(
                [] { return Router::instance().currentRoute() == QStringLiteral("/app_main"); }))
            return nullptr;
        // The IM layer starts once a process: later tests sign in themselves.
        static bool imStarted = false;
        if (imStarted && im())
            testing_support::await(im()->checkLogin());
        imStarted = true;
        if (!testing_support::waitUntil([] { return im() && im()->userInfo().has_value(); }, 10000))
            return nullptr;
        return currentPage<AppMainPage>();
    }

    // The user-centre tab, selected.
    UcenterPage* openUcenter()
    {
        AppMainPage* main = openMainWindow();
        if (!main)
            return nullptr;
        Registry::instance().find<AppMainController>()->onTabbarSelected(2);
        return qobject_cast<UcenterPage*>(main->bodies()->currentWidget());
    }

    static IMController* im()
    {
        return Registry::instance().isRegistered<IMController>() ? Registry::instance().find<IMController>() : nullptr;
    }

    // A press on the barrier of the dialog on top, outside its content.
    static void tapBarrier()
    {
        framework::ModalLayer* top = nullptr;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* layer = qobject_cast<framework::ModalLayer*>(widget); layer && layer->isVisible())
                top = layer;
        if (top)
            QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(2, 2));
    }

    static bool onRoute(const char* route)
    {
        return testing_support::waitUntil(
            [route] { return Router::instance().currentRoute() == QLatin1String(route); });
    }
};
