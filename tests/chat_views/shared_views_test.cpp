/*
 * Exercises the shared toast, bottom sheet and loading layer on a window with one routed page.
 * These views rest on process-wide singletons, so the fixture resets them around each test and
 * fixes the locale. Sheets are opened through IMViews, found among the window's children and
 * clicked; the results are read from callbacks and the router. The last tests show that the
 * loading layer is one shared layer that the first dismissal removes, even while an outer task
 * still runs.
 */
#include "framework/overlay.h"
#include "framework/router.h"
#include "res/translation_service.h"
#include "widgets/bottom_sheet_view.h"
#include "widgets/im_views.h"
#include "widgets/loading_view.h"

#include <QCoroTimer>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <await.h>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace velmora_common;

namespace {

class SharedViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Router::resetInstance();
        Overlay::resetInstance();
        // The tests compare labels with Chinese texts, so the locale must not depend on the
        // machine.
        TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
        host = new QStackedWidget;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(host);
        window.resize(400, 700);
        window.show();
        Router::instance().setPageHost(host);
        auto page = Router::instance().to([] { return new QWidget; }, {}, Transition::None);
    }
    void TearDown() override
    {
        // The loading view is a singleton and its layer is a child of this fixture's window, so it
        // is dismissed while the window still exists.
        LoadingView::singleton().dismiss();
        Router::resetInstance();
        Overlay::resetInstance();
        TranslationService::setCurrentLocale(std::nullopt);
    }

    // The shown sheet (a closed one may linger until deleted).
    BottomSheetView* openSheet() const
    {
        // Polls, since a sheet may appear only after the event loop has run. On a timeout the
        // check is not fatal and null is returned, so callers assert the pointer before using it.
        BottomSheetView* found = nullptr;
        const bool shown = testing_support::waitUntil([&] {
            for (BottomSheetView* sheet : window.findChildren<BottomSheetView*>())
                if (sheet->isVisible())
                    found = sheet;
            return found != nullptr;
        });
        EXPECT_TRUE(shown) << "no sheet showed";
        return found;
    }

    QWidget window;
    QStackedWidget* host = nullptr;
};

QCoro::Task<int> loadingStep(bool fail)
{
    // Suspends before it throws or returns, so the outcome arrives after a resume and not during
    // the first call.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    if (fail)
        throw std::runtime_error("失败");
    co_return 7;
}

} // namespace

TEST_F(SharedViewsTest, ToastsSkipBlankTextsAndKeepSpaces)
{
    IMViews::showToast(QStringLiteral("   "));
    IMViews::showToast(QString());
    EXPECT_FALSE(Overlay::instance().isShowing());
    // Spaces count only for deciding whether a text is blank; the text itself is shown untrimmed.
    IMViews::showToast(QStringLiteral("  已保存  "));
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Toast);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("  已保存  "));
}

TEST_F(SharedViewsTest, SheetRowsReadAsOneCardWithTheirOwnRadiiKept)
{
    // The card's radius is read from a sheet with one row rather than written as a number. The
    // value is copied before the temporary sheet is destroyed at the end of the statement.
    const qreal r = BottomSheetView({{QStringLiteral("一"), std::nullopt, {}, std::nullopt, std::nullopt}})
                        .rows()
                        .first()
                        ->radii()
                        .topLeft;
    EXPECT_GT(r, 0);
    BottomSheetView one({{QStringLiteral("一"), std::nullopt, {}, std::nullopt, std::nullopt}});
    EXPECT_EQ(one.rows().first()->radii(), CornerRadii::all(r));
    EXPECT_FALSE(one.rows().first()->hasLine());
    EXPECT_EQ(one.rows().first()->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(one.cancelRow()->label(), QStringLiteral("取消"));

    const CornerRadii own{30, 30, 0, 0};
    // The fourth field is a row's own radii and the fifth its own alignment; nullopt leaves the
    // choice to the sheet.
    BottomSheetView three({{QStringLiteral("一"), std::nullopt, {}, std::nullopt, std::nullopt},
                              {QStringLiteral("二"), std::nullopt, {}, std::nullopt, Qt::AlignRight},
                              {QStringLiteral("三"), std::nullopt, {}, own, std::nullopt}},
        Qt::AlignLeft);
    const auto rows = three.rows();
    // rows() includes the cancel row as its last element, so three entries give four.
    ASSERT_EQ(rows.size(), 4);
    // Only the outer corners of the card are rounded: the first row has them at the top, the
    // middle row has none, and the third keeps the radii it was given.
    EXPECT_EQ(rows[0]->radii(), (CornerRadii{r, r, 0, 0}));
    EXPECT_TRUE(rows[0]->hasLine());
    EXPECT_EQ(rows[1]->radii(), CornerRadii{});
    EXPECT_TRUE(rows[1]->hasLine());
    EXPECT_EQ(rows[2]->radii(), own);
    // The line separates a row from the next in the card, so the last entry has none.
    EXPECT_FALSE(rows[2]->hasLine());
    EXPECT_EQ(rows[0]->alignment(), Qt::AlignLeft);
    EXPECT_EQ(rows[1]->alignment(), Qt::AlignRight);
    EXPECT_EQ(rows[3], three.cancelRow());
    EXPECT_EQ(three.cancelRow()->radii(), CornerRadii::all(r));
}

TEST_F(SharedViewsTest, CallSheetClosesBeforeTheCallbackGetsTheKind)
{
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        QList<int> kinds;
        // Starts as true, so a callback that runs while the sheet is still open leaves it true and
        // fails the check below.
        bool openWhenCalled = true;
        bool closed = false;
        // Named: the coroutine reads its captures through the lambda after its first suspension.
        const auto openCallSheet = [&]() -> QCoro::Task<void> {
            co_await IMViews::velmoraCallSheet([&](int kind) {
                openWhenCalled = Router::instance().isDialogOpen();
                kinds.append(kind);
            });
            closed = true;
        };
        // The task runs up to its first suspension and goes on from the event loop; the handle is
        // kept while the sheet is open.
        auto sheet = openCallSheet();
        BottomSheetView* view = openSheet();
        ASSERT_TRUE(view);
        ASSERT_EQ(view->rows().size(), 3);
        EXPECT_EQ(view->rows()[0]->label(), QStringLiteral("语音通话"));
        EXPECT_EQ(view->rows()[1]->label(), QStringLiteral("视频通话"));
        QTest::mouseClick(view->rows()[row], Qt::LeftButton);
        // Checked straight after the click, without waiting: the sheet closes and the callback
        // runs within the click itself. The kind equals the row's index, 0 for voice and 1 for
        // video.
        EXPECT_EQ(kinds, QList<int>{row});
        EXPECT_FALSE(openWhenCalled);
        // The coroutine itself ends later. It writes to locals of this loop pass, so the pass must
        // wait for it.
        EXPECT_TRUE(testing_support::waitUntil([&] { return closed; }));
    }
}

TEST_F(SharedViewsTest, CancelRowClosesTheDownloadSheetWithoutDownloading)
{
    bool downloaded = false;
    IMViews::openDownloadSheet([&] { downloaded = true; });
    BottomSheetView* view = openSheet();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->rows().size(), 2);
    EXPECT_EQ(view->rows()[0]->label(), QStringLiteral("下载"));
    QTest::mouseClick(view->cancelRow(), Qt::LeftButton);
    EXPECT_FALSE(Router::instance().isDialogOpen());
    EXPECT_FALSE(downloaded);
}

TEST_F(SharedViewsTest, LoadingViewHasNoNestingCount)
{
    LoadingView& loading = LoadingView::singleton();
    // Dismissing is allowed when nothing is shown.
    loading.dismiss();
    EXPECT_FALSE(loading.isShowing());
    EXPECT_TRUE(loading.show());
    // A second show() also returns true but adds no layer, so the single dismiss() below is enough
    // to remove it.
    EXPECT_TRUE(loading.show());
    EXPECT_EQ(window.findChildren<LoadingLayer*>().size(), 1);
    EXPECT_EQ(loading.layer()->geometry(), window.rect());
    loading.dismiss();
    EXPECT_FALSE(loading.isShowing());
    // The layer has left the window as soon as dismiss() returns, with no events processed in
    // between.
    EXPECT_TRUE(window.findChildren<LoadingLayer*>().isEmpty());
}

TEST_F(SharedViewsTest, WrapRemovesTheLayerOnFailureAndWhenAnInnerWrapEnds)
{
    // The exception passes through wrap() to the caller, and the layer is removed on the way.
    EXPECT_THROW(testing_support::await(LoadingView::wrap<int>([] { return loadingStep(true); })), std::runtime_error);
    EXPECT_FALSE(LoadingView::singleton().isShowing());

    bool showingAfterInner = true;
    const int value = testing_support::await(LoadingView::wrap<int>([&]() -> QCoro::Task<int> {
        const int inner = co_await LoadingView::wrap<int>([] { return loadingStep(false); });
        // The inner wrap has ended and dismissed the shared layer, so the rest of the outer task
        // runs without one.
        showingAfterInner = LoadingView::singleton().isShowing();
        co_return inner + 1;
    }));
    // The inner step returns 7 and the outer task adds 1, so the values travel through both wraps.
    EXPECT_EQ(value, 8);
    EXPECT_FALSE(showingAfterInner);
    EXPECT_FALSE(LoadingView::singleton().isShowing());
}
