// A fixture that signs in through the real login page: the page once the IM layer answers, and
// the account, password and agreement filled in as a user does.
#pragma once

#include "app_fixture.h"

#include "core/controller/im_controller.h"
#include "manager/velmora_manager.h"
#include "pages/login/agreement_row.h"
#include "pages/login/floating_label_field.h"
#include "pages/login/login_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

class LoginTest : public AppTest {
protected:
    // The login page once the IM layer (started after the first frame, once per process) answers.
    LoginPage* openLoginPage()
    {
        startApp();
        if (!testing_support::waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/login"); })
            || !testing_support::waitUntil(imAnswers, 10000))
            return nullptr;
        return currentPage<LoginPage>();
    }

    static bool imAnswers()
    {
        try {
            testing_support::await(VelmoraManager::request(std::string("GetLoginStatus")));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    static void fillIn(LoginPage* page, const QString& account, const QString& password, bool agree = true)
    {
        QTest::keyClicks(page->accountField()->edit(), account);
        QTest::keyClicks(page->passwordField()->edit(), password);
        if (agree)
            QTest::mouseClick(page->agreementRow()->checkBox(), Qt::LeftButton);
    }

    IMController* im() const { return Registry::instance().find<IMController>(); }
};
