// The system settings: the IM preference switches and what they write, a refused write undone,
// the administrator password dialog and its grant, and the way back.
#include "ucenter_fixture.h"

#include "components/common/ios_switch.h"
#include "devserver/demo/session.h"
#include "manager/im_manager.h"
#include "pages/login/login_logic.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/ucenter/system_set/system_set_logic.h"
#include "pages/ucenter/system_set/system_set_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Sets the profile's preferences directly, works the page by mouse and keys, and checks the result
// in the IM core, in the server's requests or in the router.
class SystemSetTest : public UcenterTest {
protected:
    // An empty optional stands for a preference that was never set, as opposed to 0 for one
    // switched off.
    SystemSetPage* openSettings(
        std::optional<qint64> addFriend, std::optional<qint64> beep, std::optional<qint64> vibration)
    {
        if (!openMainWindow())
            return nullptr;
        // The profile is changed through its optional without a check, so it must be filled once
        // the main window is open. This comes before the route, so the page starts with these
        // values.
        im()->userInfo.mutate([&](std::optional<UserFullInfo>& profile) {
            profile->allowAddFriend = addFriend;
            profile->allowBeep = beep;
            profile->allowVibration = vibration;
        });
        Router::instance().offAllNamed(QStringLiteral("/system_set"));
        return onRoute("/system_set") ? currentPage<SystemSetPage>() : nullptr;
    }

    // Asks the IM core for the user's own record instead of reading im()->userInfo, so a change
    // that stayed in the local profile would not pass. A record without the text gives an empty
    // one.
    static QString storedSettings()
    {
        return testing_support::await(Velmora::iMManager().userManager.getSelfUserInfo()).ex.value_or(QString());
    }

    QLineEdit* passwordField() const { return window.findChild<QLineEdit*>(QStringLiteral("adminPassword")); }
    QPushButton* dialogButton(const char* name) const { return window.findChild<QPushButton*>(QLatin1String(name)); }

    // The passwords the server was asked to check, in order.
    QStringList checkedDigests() const
    {
        QStringList digests;
        // A request without a password throws at at(), so it cannot go unnoticed as an empty
        // digest.
        for (const auto& request : server.requestsTo(QStringLiteral("/im-p/api/v1/setting/verify")))
            digests << QString::fromStdString(request.json().at("password").get<std::string>());
        return digests;
    }
};

TEST_F(SystemSetTest, EachSwitchWritesTheThreePreferencesAsCompactJsonInTheirOrder)
{
    // A switch is on only for the value 1, and a click flips just its own preference. In the last
    // case vibration goes from 0 to 1 while the two unset ones are written as null, not as 0.
    const struct {
        std::optional<qint64> addFriend, beep, vibration;
        const char* row;
        const char* written;
    } cases[] = {
        {1, 1, 1, "铃声", R"({"allowAddFriend":1,"allowBeep":0,"allowVibration":1})"},
        {1, 0, std::nullopt, "添加好友", R"({"allowAddFriend":0,"allowBeep":0,"allowVibration":null})"},
        {std::nullopt, std::nullopt, 0, "震动", R"({"allowAddFriend":null,"allowBeep":null,"allowVibration":1})"},
    };
    SystemSetPage* page = openSettings(cases[0].addFriend, cases[0].beep, cases[0].vibration);
    ASSERT_NE(page, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The page stays open between the cases, so its switches must follow the profile at once:
        // they are read right after this change.
        im()->userInfo.mutate([&](std::optional<UserFullInfo>& profile) {
            profile->allowAddFriend = c.addFriend;
            profile->allowBeep = c.beep;
            profile->allowVibration = c.vibration;
        });
        EXPECT_EQ(page->toggle(QStringLiteral("添加好友"))->isChecked(), c.addFriend == 1);
        EXPECT_EQ(page->toggle(QStringLiteral("铃声"))->isChecked(), c.beep == 1);
        QTest::mouseClick(page->toggle(QString::fromUtf8(c.row)), Qt::LeftButton);
        // The text must match to the letter, which covers key order and the lack of spaces. The
        // write takes time, hence the wait.
        EXPECT_TRUE(testing_support::waitUntil([&] { return storedSettings() == QString::fromUtf8(c.written); }))
            << storedSettings().toStdString();
    }
}

TEST_F(SystemSetTest, ARefusedWritePutsTheSwitchAndTheProfileBackAndSaysSo)
{
    SystemSetPage* page = openSettings(1, 1, 1);
    ASSERT_NE(page, nullptr);
    testing_support::await(Velmora::iMManager().logout()); // the core refuses profile writes now
    IosSwitch* vibration = page->toggle(QStringLiteral("震动"));
    QTest::mouseClick(vibration, Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().kind() == Overlay::Kind::Error; }));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("设置失败，请稍后重试"));
    // The click had moved the switch, so both it and the profile must be back at on once the error
    // shows.
    EXPECT_TRUE(vibration->isChecked());
    EXPECT_EQ(im()->userInfo()->allowVibration, 1);
}

// Two refused passwords come first, then the right one, all in the same dialog, so the record of
// digests shows each try in order.
TEST_F(SystemSetTest, ThePasswordDialogSendsTheDigestAsTypedAndOpensTheEntryWithTheGrant)
{
    SystemSetPage* page = openSettings(1, 1, 1);
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->row(QStringLiteral("模型配置")), Qt::LeftButton);
    ASSERT_TRUE(Router::instance().isDialogOpen());
    ASSERT_NE(passwordField(), nullptr);
    EXPECT_EQ(passwordField()->placeholderText(), QStringLiteral("请输入密码"));
    EXPECT_EQ(passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("adminPasswordContent")), nullptr);

    // Wrong: the error notice, and the dialog stays with the text; an empty text is sent too.
    for (const QString& typed : {QStringLiteral(" admin123 "), QString()}) {
        // The spaces around the right password make it wrong here, because this dialog does not
        // trim what is typed.
        passwordField()->setText(typed);
        QTest::mouseClick(dialogButton("adminConfirm"), Qt::LeftButton);
        // The progress notice replaces the error of the round before, so the wait below sees a new
        // error and not the old one.
        EXPECT_EQ(Overlay::instance().text(), QStringLiteral("正在验证密码..."));
        ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().kind() == Overlay::Kind::Error; }));
        EXPECT_EQ(Overlay::instance().text(), QStringLiteral("密码错误，请重新输入"));
        EXPECT_TRUE(Router::instance().isDialogOpen());
        EXPECT_EQ(passwordField()->text(), typed);
    }
    // Compared before the right password is sent, so exactly two tries are expected, the empty one
    // included.
    EXPECT_EQ(checkedDigests(),
        (QStringList{LoginLogic::generateMd5(QStringLiteral(" admin123 ")),
            QStringLiteral("d41d8cd98f00b204e9800998ecf8427e")}));

    passwordField()->setText(QStringLiteral("admin123"));
    QTest::mouseClick(dialogButton("adminConfirm"), Qt::LeftButton);
    ASSERT_TRUE(onRoute("/models_set"));
    EXPECT_FALSE(Router::instance().isDialogOpen());
    // The grant travels to the opened page as a route argument. The settings' logic keeps it too,
    // but drops the password.
    EXPECT_EQ(Router::instance().arguments().value(QStringLiteral("power_uuid")).toString(),
        QLatin1String(devserver::demo::kPowerUuid));
    // The settings page stays on the stack beneath the new one, so this pointer is still valid.
    EXPECT_EQ(page->logic()->powerUuid, QLatin1String(devserver::demo::kPowerUuid));
    EXPECT_TRUE(page->logic()->password.isEmpty());

    // Back on the settings, another entry asks again.
    Router::instance().back();
    ASSERT_TRUE(onRoute("/system_set"));
    // The grant kept from the first entry does not spare the user the dialog.
    QTest::mouseClick(page->row(QStringLiteral("专家配置")), Qt::LeftButton);
    EXPECT_TRUE(Router::instance().isDialogOpen());
}

TEST_F(SystemSetTest, ClosingTheDialogDropsTheTypedPassword)
{
    SystemSetPage* page = openSettings(1, 1, 1);
    ASSERT_NE(page, nullptr);
    QTest::mouseClick(page->row(QStringLiteral("大纲专家配置")), Qt::LeftButton);
    ASSERT_NE(passwordField(), nullptr);
    passwordField()->setText(QStringLiteral("secret"));
    // The logic follows the field as it is typed into, without a confirm, so closing the dialog
    // has to clear the password there too.
    EXPECT_EQ(page->logic()->password, QStringLiteral("secret"));
    QTest::mouseClick(dialogButton("adminCancel"), Qt::LeftButton);
    EXPECT_FALSE(Router::instance().isDialogOpen());
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->password.isEmpty(); }));
    // Deletes the closed dialog's widgets now. Otherwise the search by name could still find the
    // old field with its text.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QTest::mouseClick(page->row(QStringLiteral("大纲专家配置")), Qt::LeftButton);
    ASSERT_NE(passwordField(), nullptr);
    EXPECT_TRUE(passwordField()->text().isEmpty());
}

TEST_F(SystemSetTest, TheBackIconAndEscBothReplaceTheStackWithAFreshMainPage)
{
    const struct {
        const char* way;
        std::function<void(SystemSetPage*)> leave;
    } ways[] = {
        {"back icon",
            [](SystemSetPage* page) {
                QTest::mouseClick(page->findChild<BackTitleBar*>()->backButton(), Qt::LeftButton);
            }},
        {"Esc", [](SystemSetPage* page) { QTest::keyClick(page, Qt::Key_Escape); }},
    };
    // Called for the main window alone; each round below replaces the routes with a settings page
    // of its own.
    ASSERT_NE(openSettings(1, 1, 1), nullptr);
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        Router::instance().offAllNamed(QStringLiteral("/system_set"));
        ASSERT_TRUE(onRoute("/system_set"));
        // Fetched anew in each round, since leaving takes the previous page off the stack.
        way.leave(currentPage<SystemSetPage>());
        ASSERT_TRUE(onRoute("/app_main"));
        EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/app_main")});
        // The logic must go with its page, so that the next opening does not start from the old
        // password or grant.
        EXPECT_FALSE(Registry::instance().isRegistered<SystemSetLogic>());
    }
}
