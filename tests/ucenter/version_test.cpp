// The version page: the placeholder version, then the installed one, and the manual check.
#include "ucenter_fixture.h"

#include "pages/ucenter/version/version_page.h"

#include <QLabel>
#include <QTest>

TEST_F(UcenterTest, TheVersionPageShowsTheInstalledVersionAndTheManualCheckSaysItIsTheLatest)
{
    ASSERT_NE(openMainWindow(), nullptr);
    Router::instance().toNamed(QStringLiteral("/version"));
    auto* page = currentPage<VersionPage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->versionLabel()->text(), QStringLiteral("V0.0.0"));
    EXPECT_TRUE(testing_support::waitUntil([&] { return page->versionLabel()->text() == QStringLiteral("V1.6.8"); }));

    // The main window checks once on its own after its first frame; the manual check comes on top.
    const QString check = QStringLiteral("/im-p/api/v1/upgrade/check");
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestsTo(check).size() == 1; }));
    const auto checks = server.requestsTo(check).size();
    QTest::mouseClick(page->checkRow(), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().kind() == Overlay::Kind::Toast; }));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("已经是最新版本"));
    EXPECT_EQ(server.requestsTo(check).size(), checks + 1);
    EXPECT_FALSE(Router::instance().isDialogOpen());
}
