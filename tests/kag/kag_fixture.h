// The KAG dialogs' world: the materials fixture (demo server with its KAG service, signed-in demo
// user, shown window with the route table, file dialogs' double) and helpers to reach the
// section, the dialogs and the password entries.
#pragma once

#include "materials_fixture.h"
#include "pages/login/login_logic.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_password_dialog.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_section.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_kg_md_controller.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_notice_md_page.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

class KagTest : public MaterialsTest {
protected:
    static constexpr const char* kManagementPassword = "kag-admin";
    static constexpr const char* kBasePassword = "kag-base";

    // The material panel on its KAG section, `width` x `height`.
    KagSection* openSection(int width = 1000, int height = 700)
    {
        panel = new ProjectNoticeMdPage(QStringLiteral("3106"), &window);
        panel->resize(width, height);
        panel->show();
        panel->findChild<QPushButton*>(QStringLiteral("section2"))->click();
        return panel->findChild<KagSection*>();
    }

    // The dialogs go (aborting their streams) while the HTTP client still exists.
    void TearDown() override
    {
        delete panel;
        while (Router::instance().isDialogOpen())
            Router::instance().back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MaterialsTest::TearDown();
    }

    template <typename Widget> Widget* waitFor(const char* name = nullptr)
    {
        Widget* found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (Widget* widget : window.findChildren<Widget*>())
                if ((!name || widget->objectName() == QLatin1String(name)) && widget->isVisible())
                    found = widget;
            return found != nullptr;
        })) << "no "
            << (name ? name : Widget::staticMetaObject.className()) << " showed";
        return found;
    }

    // Closes the top dialog and lets its widgets go (as the event loop does after a close).
    static void closeTop()
    {
        Router::instance().back();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Types into the open password dialog and presses "确认".
    void enterPassword(const QString& text)
    {
        auto* dialog = waitFor<KagPasswordDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->entry()->setText(text);
        dialog->confirm();
    }

    ProjectNoticeMdPage* panel = nullptr;
};
