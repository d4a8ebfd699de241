/*
 * Checks the one shared overlay: which notice, busy indicator or snackbar it shows, when that
 * closes, and how its views lie on the shown window. The state is read from the overlay itself,
 * while the last two tests look up the views it puts into a real window. Time moves only by
 * advance(), so the tests can stand one millisecond before a deadline and then on it.
 */
#include "framework/overlay.h"
#include "framework/overlay_view.h"
#include "manual_timers.h"

#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class OverlayTest : public ::testing::Test {
protected:
    // A new instance for each test, so no notice, mask or duration carries over. The short
    // duration is set here; tests that need room for a second call raise it.
    void SetUp() override
    {
        Overlay::resetInstance();
        overlay().setNoticeDuration(60ms);
    }
    // The overlay goes before the fixture's members do: its timers take themselves off the list in
    // `time`, which must still be alive then.
    void TearDown() override { Overlay::resetInstance(); }

    static Overlay& overlay() { return Overlay::instance(); }
    ManualTimers time; // made before the overlay, so its timers are manual ones
};

// Holds the show method as a member pointer, so one loop can put each kind of notice through the
// same steps.
struct NoticeCase {
    const char* name;
    void (Overlay::*show)(const QString&);
    Overlay::Kind kind;
};

const NoticeCase kNotices[] = {
    {"toast", &Overlay::showToast, Overlay::Kind::Toast},
    {"success", &Overlay::showSuccess, Overlay::Kind::Success},
    {"error", &Overlay::showError, Overlay::Kind::Error},
    {"info", &Overlay::showInfo, Overlay::Kind::Info},
};

} // namespace

TEST_F(OverlayTest, NoticeReplacesBusyIndicatorAndClosesItself)
{
    for (const auto& notice : kNotices) {
        SCOPED_TRACE(notice.name);
        // The dark mask is set so that the notice has something to clear: its own mask must be
        // None.
        overlay().showLoading("提交中...", Overlay::Mask::Dark);
        EXPECT_EQ(overlay().kind(), Overlay::Kind::Loading);
        EXPECT_EQ(overlay().text(), "提交中...");

        (overlay().*notice.show)("密码错误，请重新输入");
        EXPECT_EQ(overlay().kind(), notice.kind);
        EXPECT_EQ(overlay().text(), "密码错误，请重新输入");
        EXPECT_EQ(overlay().mask(), Overlay::Mask::None);
        // The duration is 60 ms, so the notice still shows at 59 and is gone at 60.
        time.advance(59ms);
        EXPECT_TRUE(overlay().isShowing());
        time.advance(1ms);
        EXPECT_FALSE(overlay().isShowing());
    }
}

TEST_F(OverlayTest, BusyIndicatorStaysUntilDismissed)
{
    overlay().showToast("旧的");
    overlay().showLoading("删除中...");
    time.advance(150ms); // longer than the notice duration: the old toast's timer must not close it
    EXPECT_EQ(overlay().kind(), Overlay::Kind::Loading);

    // Progress takes the place of the loading indicator without a dismiss in between.
    overlay().showProgress(0.45, "45.0%");
    EXPECT_EQ(overlay().kind(), Overlay::Kind::Progress);
    EXPECT_DOUBLE_EQ(overlay().progress(), 0.45);

    overlay().dismiss();
    EXPECT_FALSE(overlay().isShowing());
}

TEST_F(OverlayTest, ANewNoticeRestartsTheDuration)
{
    overlay().setNoticeDuration(600ms);
    overlay().showToast("一");
    time.advance(400ms);
    // Shown at 400 ms, so it is due at 1000; the check at 800 lies between the first notice's end
    // at 600 and that.
    overlay().showInfo("二");
    time.advance(400ms); // past the first one's end, before the second one's
    EXPECT_EQ(overlay().kind(), Overlay::Kind::Info);
    time.advance(200ms);
    EXPECT_FALSE(overlay().isShowing());
}

TEST_F(OverlayTest, AnIdenticalNoticeIsShownAgainOnlyAfterTheFirstClosed)
{
    overlay().setNoticeDuration(600ms);
    // Counts the changes: one for showing, none for the repeat, one for closing, then one each for
    // the second showing and for the error, 4 in all.
    QSignalSpy changes(&overlay(), &Overlay::changed);
    overlay().showInfo("网络连接失败");
    time.advance(400ms);
    overlay().showInfo("网络连接失败"); // neither drawn again nor kept longer
    EXPECT_EQ(changes.count(), 1);
    // This reaches 600 ms after the first showing. Had the repeat at 400 restarted the duration,
    // the notice would stay until 1000.
    time.advance(200ms);
    EXPECT_FALSE(overlay().isShowing());
    EXPECT_EQ(changes.count(), 2);

    overlay().showInfo("网络连接失败"); // after it closed: shown again
    EXPECT_EQ(overlay().text(), "网络连接失败");
    overlay().showError("网络连接失败"); // another kind is another notice
    EXPECT_EQ(overlay().kind(), Overlay::Kind::Error);
    EXPECT_EQ(changes.count(), 4);
}

TEST_F(OverlayTest, DrawsOnTheShownWindowAndBlocksItOnlyWhileBusy)
{
    QWidget window;
    auto* button = new QPushButton("提交", &window);
    window.resize(400, 300);
    button->setGeometry(150, 130, 100, 40);
    window.show();

    overlay().showLoading("加载中...");
    auto* view = window.findChild<framework::NoticeView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), window.rect());
    // The point lies inside the button, which spans x 150 to 250 and y 130 to 170, yet the lookup
    // finds the view on top of it.
    EXPECT_EQ(window.childAt(QPoint(200, 150)), view) << "a press on the button would reach it";

    overlay().showToast("已复制到剪贴板");
    EXPECT_TRUE(view->isVisible());
    // The toast is still drawn across the window, but the same lookup now goes through it to the
    // button.
    EXPECT_EQ(window.childAt(QPoint(200, 150)), button);

    overlay().dismiss();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(OverlayTest, SnackbarShowsItsTextsAndClosesAfterItsDuration)
{
    QWidget window;
    window.resize(400, 300);
    window.show();

    overlay().showSnackbar("提示", "请先登录APP", 80);
    EXPECT_TRUE(overlay().isSnackbarShowing());
    EXPECT_EQ(overlay().snackbarTitle(), "提示");
    EXPECT_EQ(overlay().snackbarMessage(), "请先登录APP");
    auto* view = window.findChild<framework::SnackbarView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());

    // A second snackbar replaces the texts and reuses the view, so the window still has one. The
    // clock has not moved, so its 80 ms end where the first one's would have.
    overlay().showSnackbar("", "再按一次退出应用", 80);
    EXPECT_EQ(overlay().snackbarMessage(), "再按一次退出应用");
    EXPECT_EQ(window.findChildren<framework::SnackbarView*>().size(), 1);

    time.advance(79ms);
    EXPECT_TRUE(overlay().isSnackbarShowing());
    time.advance(1ms);
    EXPECT_FALSE(overlay().isSnackbarShowing());
    EXPECT_FALSE(view->isVisible());
}
