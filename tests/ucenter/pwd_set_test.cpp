// The password change: the checks in order, the digests of the trimmed texts, the sign-out after
// a success and a refusal that keeps the page and the login.
#include "ucenter_fixture.h"

#include "pages/login/login_logic.h"
#include "pages/ucenter/pwd_set/pwd_set_page.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Fills the three fields, clicks save and then checks the notice on the overlay, the route, the
// stored token and what the server received.
class PwdSetTest : public UcenterTest {
protected:
    PwdSetPage* openPasswordPage()
    {
        if (!openMainWindow())
            return nullptr;
        Router::instance().toNamed(QStringLiteral("/pwd_set"));
        return onRoute("/pwd_set") ? currentPage<PwdSetPage>() : nullptr;
    }

    // Fields 0, 1 and 2 are the old password, the new one and its repetition, in the order the
    // checks go through them.
    static void fill(PwdSetPage* page, const QString& oldText, const QString& newText, const QString& repeated)
    {
        page->field(0)->setText(oldText);
        page->field(1)->setText(newText);
        page->field(2)->setText(repeated);
    }

    int changeRequests() const
    {
        return int(server.requestsTo(QStringLiteral("/app/sys/user/update_password")).size());
    }
};

TEST_F(PwdSetTest, TheChecksRunInOrderAndStopBeforeSending)
{
    PwdSetPage* page = openPasswordPage();
    ASSERT_NE(page, nullptr);
    const struct {
        const char* oldText;
        const char* newText;
        const char* repeated;
        // Blank text counts as empty: two spaces as the old password give the first notice. With
        // both later fields empty, the new password is named first.
        const char* notice;
    } cases[] = {{"", "", "", "请输入旧密码"}, {"  ", "b", "b", "请输入旧密码"}, {"a", "", "", "请输入新密码"},
        {"a", "b", " ", "请输入确认新密码"}, {"a", "b", "c", "两次密码不一致"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notice);
        fill(page, QString::fromUtf8(c.oldText), QString::fromUtf8(c.newText), QString::fromUtf8(c.repeated));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // Read right after the click without a wait, so the checks must answer at once.
        EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Error);
        EXPECT_EQ(Overlay::instance().text(), QString::fromUtf8(c.notice));
    }
    EXPECT_EQ(changeRequests(), 0);
    EXPECT_EQ(page->field(0)->echoMode(), QLineEdit::Password);
    // The field's first action shows the password in plain text.
    page->field(0)->actions().constFirst()->trigger();
    EXPECT_EQ(page->field(0)->echoMode(), QLineEdit::Normal);
}

TEST_F(PwdSetTest, ARefusalKeepsThePageAndTheLogin)
{
    PwdSetPage* page = openPasswordPage();
    ASSERT_NE(page, nullptr);
    fill(page, QStringLiteral("wrong"), QStringLiteral("abc"), QStringLiteral("abc"));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("正在修改密码..."));
    // The progress notice is already on the overlay, so the wait is for the kind of notice to
    // change before its text is read.
    ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().kind() == Overlay::Kind::Toast; }));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("原密码错误"));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/pwd_set"));
    EXPECT_TRUE(Global::token.has_value());
}

TEST_F(PwdSetTest, ASuccessSendsTheDigestsOfTheTrimmedTextsAndSignsOut)
{
    PwdSetPage* page = openPasswordPage();
    ASSERT_NE(page, nullptr);
    // The spaces differ on purpose: "new-pass" and "new-pass  " count as equal only when trimmed
    // before they are compared.
    fill(page, QStringLiteral(" 123456 "), QStringLiteral("new-pass"), QStringLiteral("new-pass  "));
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(onRoute("/login"));
    const auto sent = server.requestsTo(QStringLiteral("/app/sys/user/update_password"));
    ASSERT_EQ(sent.size(), 1);
    const QString digest = LoginLogic::generateMd5(QStringLiteral("new-pass"));
    // Comparing the dumped text fixes the order of the keys and rules out extra ones. The single
    // arg() fills both places of %1.
    EXPECT_EQ(QString::fromStdString(sent.front().json().dump()),
        QStringLiteral(
            R"({"old_password":"e10adc3949ba59abbe56e057f20f883e","new_password":"%1","re_new_password":"%1"})")
            .arg(digest));
    EXPECT_FALSE(Global::token.has_value());
    // With the login page alone on the stack there is no way back to the password page.
    EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/login")});
}
