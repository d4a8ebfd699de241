// The upgrade dialog: what it offers and what closes it, forced or not.
#include "components/upgrade_view/upgrade_view_v2.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "res/translation_service.h"

#include "await.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

// Opens the upgrade dialog through the router and checks what it shows and which actions close it.
// SetUp gives the router a host with one page, over which open() places the dialog and returns the
// view its factory built. The tests then click buttons, go back or press beside the card, and ask
// the router whether a dialog is still open. The start callback and the view use the fixture's
// counter and progress subject, so they must not outlive it.
class UpgradeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        velmora_common::TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
        Router::instance().setPageHost(&pages);
        Router::instance().to([] { return new QWidget; });
        pages.resize(800, 600);
        pages.show();
    }
    void TearDown() override
    {
        velmora_common::TranslationService::setCurrentLocale(std::nullopt);
        Router::resetInstance();
        // No event loop runs here, so widgets awaiting deferred deletion are deleted now, before
        // the members they use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    UpgradeViewV2* open(const UpgradeViewV2::Info& info)
    {
        // The factory fills this local by reference, so it must run before open() returns;
        // otherwise the result is null.
        UpgradeViewV2* view = nullptr;
        Router::instance().dialog(
            [&] {
                view = new UpgradeViewV2([this] { ++started; }, info, QStringLiteral("1.6.8"), &progress);
                return view;
            },
            UpgradeViewV2::dialogOptions(info.needForceUpdate));
        return view;
    }

    QStackedWidget pages;
    PublishSubject<double> progress;
    int started = 0;
};

// A press on the dimmed surface beside the card.
void pressOutside(QWidget* view)
{
    QTest::mouseClick(view->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
}

TEST_F(UpgradeViewTest, OptionalUpdateOffersThreeButtonsThatClose)
{
    // Each press closes the dialog, so every label gets a fresh one.
    for (const char* label : {"忽略", "稍后更新", "立即更新"}) {
        auto* view = open({"1.7.0", false, QStringLiteral("修复问题")});
        ASSERT_TRUE(view);
        QStringList texts;
        for (auto* text : view->findChildren<QLabel*>())
            texts << text->text();
        EXPECT_EQ(texts,
            (QStringList{"发现新版本", "检测到一个新的可用版本1.7.0，你当前版本是1.6.8", "更新说明：", "修复问题"}));
        view->button(QString::fromUtf8(label))->click();
        EXPECT_FALSE(Router::instance().isDialogOpen()) << label;
    }
    EXPECT_EQ(started, 1); // only "立即更新" starts the download

    open({"1.7.0", false, std::nullopt});
    Router::instance().backAction();
    EXPECT_FALSE(Router::instance().isDialogOpen());
    pressOutside(open({"1.7.0", false, std::nullopt}));
    EXPECT_FALSE(Router::instance().isDialogOpen());
    EXPECT_EQ(started, 1);
}

TEST_F(UpgradeViewTest, ForcedUpdateOnlyStartsAndStaysOpen)
{
    auto* view = open({"2.0.0", true, std::nullopt});
    EXPECT_EQ(view->button("忽略"), nullptr);
    EXPECT_EQ(view->button("稍后更新"), nullptr);
    EXPECT_EQ(view->findChildren<QLabel*>().last()->text(), ""); // no description
    Router::instance().backAction(); // Esc or the mouse's back button
    pressOutside(view);
    // Stops the test here on failure, as the steps below still use the view.
    ASSERT_TRUE(Router::instance().isDialogOpen());
    view->button("立即更新")->click();
    // The fixture is new for each test, so the count starts at 0.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(Router::instance().isDialogOpen());
    progress.add(0.5); // progress redraws without closing
    testing_support::deliverQueued();
    EXPECT_TRUE(Router::instance().isDialogOpen());
}

} // namespace
