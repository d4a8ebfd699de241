// The upgrade check against the stand-in server: the dialog route for a newer build, the toast
// for a current one (only when asked from the version page), and the https-only download.
#include "im_side_fixture.h"

#include "components/upgrade_view/upgrade_view_v2.h"
#include "res/translation_service.h"
#include "utils/upgrade/upgrade_manger.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

using devserver::Reply;
using testing_support::await;
using velmora_common::TranslationService;

// Runs the upgrade check against prepared server answers and looks at what the user would notice:
// the dialog on the Router's stack, the toast, and the address handed over for opening. The
// installed version and the opener are injected, so no browser starts and each opened address
// lands in a list. A test prepares the answer first, then awaits the check, and only then reads
// the outcome.
class UpgradeTest : public ImSideServerTest {
protected:
    // The first function copies the version and stays valid after the return. The second one holds
    // the fixture, so a manager built from it must not outlive the test. Returning true reports
    // the address as opened.
    UpgradeManger::Platform platform(const QString& installed)
    {
        return {[installed] { return UpgradeManger::PackageInfo{installed}; },
            [this](const QUrl& url) {
                opened.append(url);
                return true;
            }};
    }
    // A code other than 0 makes a refusal that still carries the data. The loop over bad addresses
    // calls this again before each check and counts on the newest answer being served.
    void answerBuild(const Json& data, int code = 0)
    {
        server.answer("GET", "/im-p/api/v1/upgrade/check", Reply::envelope(data, code, code ? "refused" : "ok"));
    }
    static bool dialogOpen() { return Router::instance().stack().contains(QStringLiteral("upgrade_dialog")); }

    // An unchanged size after an update attempt shows that nothing was opened.
    QList<QUrl> opened;
};

// What is installed, what the server says, and what must be seen. An empty toast means that none
// may appear.
struct CheckCase {
    const char* name;
    const char* installed;
    Json answer;
    int code;
    bool tellWhenCurrent;
    bool dialog;
    QString toast;
};

class Check : public UpgradeTest, public ::testing::WithParamInterface<CheckCase> { };

TEST_P(Check, OpensTheDialogOrTellsOrStaysQuiet)
{
    const CheckCase& c = GetParam();
    answerBuild(c.answer, c.code);
    UpgradeManger upgrade(platform(QString::fromUtf8(c.installed)));
    await(upgrade.checkUpdate(c.tellWhenCurrent));
    EXPECT_EQ(dialogOpen(), c.dialog);
    EXPECT_EQ(toast(), c.toast);
    // The loading view must be gone after each outcome, including refused and unreadable answers.
    EXPECT_FALSE(LoadingView::singleton().isShowing());

    const auto sent = server.requestsTo(QStringLiteral("/im-p/api/v1/upgrade/check"));
    // One check sends one request. Stopping here otherwise also protects the element access below.
    ASSERT_EQ(sent.size(), 1);
    // The query pair and the content type belong to the request the server is given, even though
    // it is a GET without a body.
    EXPECT_EQ(sent[0].query.queryItemValue(QStringLiteral("key")), QStringLiteral("val"));
    EXPECT_EQ(sent[0].header("Content-Type"), QByteArray("application/json"));
}

// Shared by the table and the failed request, which must not show this text.
const QString kCurrent = QStringLiteral("已经是最新版本");

// The two rows with equal versions differ only in who asks: the version page gets the toast,
// start-up stays silent. 1.7 beats 1.6.8 at the second part, so its missing third part does not
// matter. In the last row the version cannot be compared, yet the check ends without an exception
// and without claiming to be current.
INSTANTIATE_TEST_SUITE_P(Table, Check,
    ::testing::Values(
        // 10 is more than 8 as numbers.
        CheckCase{"Newer", "1.6.8", Json{{"buildVersion", "1.6.10"}}, 0, false, true, {}},
        CheckCase{"NewerFromVersionPage", "1.6.8", Json{{"buildVersion", "1.7"}}, 0, true, true, {}},
        CheckCase{"EqualFromVersionPage", "1.6.8", Json{{"buildVersion", "1.6.8"}}, 0, true, false, kCurrent},
        CheckCase{"EqualAtStartUp", "1.6.8", Json{{"buildVersion", "1.6.8"}}, 0, false, false, {}},
        CheckCase{"MissingPartIsZero", "1.6", Json{{"buildVersion", "1.6.0"}}, 0, true, false, kCurrent},
        CheckCase{"Older", "2.0.0", Json{{"buildVersion", "1.9.9"}}, 0, true, false, kCurrent},
        // A refused check has no version: neither dialog nor toast.
        CheckCase{"Refused", "1.6.8", Json{{"buildVersion", "9.9.9"}}, 1, true, false, {}},
        CheckCase{"NoVersion", "1.6.8", Json::object(), 0, true, false, {}},
        CheckCase{"NotNumeric", "1.6.8", Json{{"buildVersion", "1.x"}}, 0, true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeTest, TheDialogShowsTheAnswerAndItsDownloadOpensOnlyHttps)
{
    // Set before the dialog is built, because its button is looked up by its Chinese caption.
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
    answerBuild(Json{{"buildVersion", "1.7.0"}, {"needForceUpdate", true},
        {"downloadWindowsURL", "https://download.example.cn/Tavrix-1.7.0.exe"}});
    UpgradeManger upgrade(platform(QStringLiteral("1.6.8")));
    await(upgrade.checkUpdate(false));
    ASSERT_TRUE(dialogOpen());
    auto* view = host.window()->findChild<UpgradeViewV2*>();
    ASSERT_TRUE(view);
    QStringList texts;
    for (const QLabel* label : view->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.join('|').contains(QStringLiteral("1.7.0"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.join('|').contains(QStringLiteral("1.6.8")));

    QPushButton* now = view->button(QStringLiteral("立即更新"));
    ASSERT_TRUE(now);
    QTest::mouseClick(now, Qt::LeftButton);
    // Equality with a one-element list shows that a single click opened the address once and
    // unchanged.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://download.example.cn/Tavrix-1.7.0.exe"))});

    // The real click left one entry in the list. Plain http, a local file and a script address
    // must each leave it at one and show the warning instead.
    for (const char* address : {"http://download.example.cn/x.exe", "file:///tmp/x.exe", "javascript:alert(1)"}) {
        answerBuild(Json{{"buildVersion", "1.7.0"}, {"downloadWindowsURL", address}});
        // The check has to finish first, as the update then uses the address from that answer.
        await(upgrade.checkUpdate(false));
        upgrade.nowUpdate();
        EXPECT_EQ(opened.size(), 1) << address;
        EXPECT_EQ(toast(), QStringLiteral("下载地址不安全，无法打开"));
    }
    // Cleared here because this fixture has no TearDown of its own.
    TranslationService::setCurrentLocale(std::nullopt);
}

TEST_F(UpgradeTest, AFailedRequestEndsTheCheckWithItsFailure)
{
    server.answer("GET", "/im-p/api/v1/upgrade/check", Reply::status(500));
    UpgradeManger upgrade(platform(QStringLiteral("1.6.8")));
    // A broken request throws to the caller, unlike a refusal inside a normal envelope, which the
    // table above expects to end quietly.
    EXPECT_ANY_THROW(await(upgrade.checkUpdate(true)));
    EXPECT_FALSE(LoadingView::singleton().isShowing());
    EXPECT_FALSE(dialogOpen());
    // Another message may be shown, but a failure must not read as "already up to date".
    EXPECT_NE(toast(), kCurrent);
}

} // namespace
