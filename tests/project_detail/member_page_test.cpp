// The project detail page: progress, rows and badges, a very long name on a narrow page, the member
// search, a member's tasks and the add-members popup, against the stand-in server and IM core.
#include "components/common/elided_label.h"
#include "detail_fixture.h"
#include "pages/member_list/member_list_page.h"
#include "pages/project_info/member/add_member_sheet.h"
#include "pages/project_info/member/member_page.h"
#include "pages/project_info/member/member_row.h"

#include "first_paint.h"
#include "framework/first_frame.h"
#include "manual_timers.h"
#include "requests_sent.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

TEST(MemberPageTextTest, ProgressAndBadgeTexts)
{
    const std::pair<double, const char*> progress[] = {{45, "45.0"}, {45.5, "45.5"}, {0, "0.0"}, {12.25, "12.25"}};
    for (const auto& [value, text] : progress)
        EXPECT_EQ(progressText(value), text) << value;
    const std::pair<qint64, const char*> badges[] = {{1, "1"}, {99, "99"}, {100, "99+"}, {250, "99+"}};
    for (const auto& [count, text] : badges)
        EXPECT_EQ(memberBadgeText(count), text) << count;
}

TEST_F(ProjectDetailTest, ShowsTheProgressTheGroupRowAndEachMemberWithItsBadge)
{
    serveMembers({{"10002", "周航", 0}, {"10003", "陈雨桐", 1}, {"10004", "王磊", 99}, {"10005", "赵敏", 100},
        {"10006", "王芳", 250}});
    server.answer("GET", "/im-p/api/v1/project_follow/percent", devserver::Reply::envelope(Json("45.5")));
    groupMessage("g-" + projectId.toStdString(), Json{{"projectID", projectId.toStdString()}}.dump());

    auto* page = open<MemberPage>(QStringLiteral("/project_info"), {{"id", projectId}, {"title", "能耗平台"}});
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 6 && page->rows()[0]->badgeText() == "1"; }));
    EXPECT_EQ(page->progressLabel()->text(), "项目进度(45.5%)");
    EXPECT_EQ(page->progressBar()->value(), 455);
    EXPECT_EQ(page->countLabel()->text(), "5成员");
    QStringList names;
    QStringList badges;
    for (const MemberRow* row : page->rows()) {
        names << row->member().name;
        badges << row->badgeText();
    }
    EXPECT_EQ(names, (QStringList{"群聊", "周航", "陈雨桐", "王磊", "赵敏", "王芳"}));
    EXPECT_EQ(badges, (QStringList{"1", "", "1", "99", "99+", "99+"}));
    EXPECT_FALSE(page->addButton()->isVisible()) << "no project record, so no source 1";
}

// The page's first frame holds the members when they come within the bound of the click;
// when they are late, it says so in their places: never "0成员" or "0.0%" as if they were
// the answer.
TEST_F(ProjectDetailTest, TheFirstFrameShowsTheMembersOrSaysTheyAreLoading)
{
    ManualTimers timers;
    serveMembers({{"10002", "周航", 0}, {"10003", "陈雨桐", 1}});
    server.answer("GET", "/im-p/api/v1/project_follow/percent", devserver::Reply::envelope(Json("45.5")));
    const QString members = QStringLiteral("/im-p/api/v1/personal/list");
    struct Case {
        const char* what;
        bool late;
        QStringList first; // the count, the progress, the bar shown, the rows
    };
    for (const Case& c : {Case{"in time", false, {"2成员", "项目进度(45.5%)", "bar", "3"}},
             Case{"late", true, {"加载中...", "项目进度(加载中...)", "", "1"}}}) {
        SCOPED_TRACE(c.what);
        if (c.late)
            server.hold(members);
        auto* page = open<MemberPage>(QStringLiteral("/project_info"), {{"id", projectId}, {"title", "能耗平台"}});
        testing_support::FirstPaint first(page, [page] {
            return QStringList{page->countLabel()->text(), page->progressLabel()->text(),
                page->progressBar()->isVisible() ? "bar" : "", QString::number(page->rows().size())};
        });
        if (c.late) {
            ASSERT_TRUE(received(members, 1));
            timers.advance(framework::kFirstFrameWaitMs);
        }
        ASSERT_TRUE(waitUntil([&] { return first.painted; }));
        EXPECT_EQ(first.seen, c.first);
        if (c.late)
            server.release(members);
        ASSERT_TRUE(waitUntil([&] { return page->countLabel()->text() == "2成员" && page->rows().size() == 3; }));
        Router::instance().back();
        ASSERT_TRUE(waitUntil([&] { return Router::instance().currentRoute() == "/base"; }));
    }
}

// A member name of 20,000 characters on a narrow page ends in an ellipsis: the row keeps to the
// page's width, "（主管）" and the task button stay in sight.
TEST_F(ProjectDetailTest, AVeryLongMemberNameEndsInAnEllipsisOnANarrowPage)
{
    const QString longName(20000, u'长');
    const Json rows = Json::array({{{"id", "m10002"}, {"name", longName.toStdString()}, {"user_id", "10002"},
        {"project_id", projectId.toStdString()}, {"power", 1}, {"power_id", ""}, {"status", 1}, {"unread_count", 0},
        {"user_p", QString(20000, u'职').toStdString()}}});
    server.answer(
        "GET", "/im-p/api/v1/personal/list", devserver::Reply::envelope(Json{{"data", rows}, {"total", rows.size()}}));
    server.answer("GET", "/im-p/api/v1/project/info",
        devserver::Reply::envelope(Json{{"id", projectId.toStdString()}, {"name", "能耗平台"}, {"user_id", "10002"}}));
    window.resize(360, 640);

    auto* page = open<MemberPage>(QStringLiteral("/project_info"), {{"id", projectId}, {"title", "能耗平台"}});
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 2 && page->rows()[1]->look().supervisor; }));
    MemberRow* row = page->rows()[1];
    const auto right = [&](QWidget* widget) { return widget->mapTo(page, QPoint(widget->width(), 0)).x(); };
    // Laid out at its width once the row is shown (later in the sanitizer build): a row that does
    // not cut the name never fits.
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        (void)page->grab();
        return row->isVisible() && right(row) <= page->width();
    })) << "the row keeps to the page: "
        << right(row);
    ASSERT_LE(page->width(), 360);
    for (QWidget* part : row->findChildren<QWidget*>()) {
        if (part->isVisible()) {
            EXPECT_LE(right(part), right(row)) << part->objectName().toStdString();
        }
    }
    auto* name = row->findChild<ElidedLabel*>(QStringLiteral("memberName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), longName);
    EXPECT_TRUE(name->shownText().endsWith(u'…')) << name->shownText().size();
    EXPECT_GT(name->width(), 0);
    EXPECT_EQ(row->nameText(), longName + QStringLiteral("（主管）"));
    auto* supervisor = row->findChild<ElidedLabel*>(QStringLiteral("memberSupervisor"));
    ASSERT_NE(supervisor, nullptr);
    EXPECT_TRUE(supervisor->isVisible());
    EXPECT_EQ(supervisor->shownText(), QStringLiteral("（主管）")) << "stands whole after the cut name";
    auto* detail = row->findChild<ElidedLabel*>(QStringLiteral("memberDetail"));
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->shownText().endsWith(u'…'));
    ASSERT_NE(row->taskButton(), nullptr);
    EXPECT_TRUE(row->taskButton()->isVisible());
    EXPECT_GT(row->taskButton()->width(), 0);
}

TEST_F(ProjectDetailTest, OnlyEnterSearchesTheMembers)
{
    serveMembers({{"10002", "周航", 0}});
    auto* page = open<MemberPage>(QStringLiteral("/project_info"), {{"id", projectId}, {"title", "能耗平台"}});
    auto* controller = Registry::instance().find<MemberController>();
    const QString path = QStringLiteral("/im-p/api/v1/personal/list");
    ASSERT_TRUE(received(path, 1));

    typeText(page->searchField(), QStringLiteral("周"));
    EXPECT_EQ(controller->searchName, "周");
    QTest::keyClick(page->searchField(), Qt::Key_Return);
    ASSERT_TRUE(received(path, 2));
    QTest::keyClick(page->searchField(), Qt::Key_Backspace);
    EXPECT_EQ(controller->searchName, "");
    QTest::keyClick(page->searchField(), Qt::Key_Return);
    ASSERT_TRUE(received(path, 3));
    ASSERT_TRUE(testing_support::requestsAnswered());
    EXPECT_EQ(server.requestsTo(path).size(), 3) << "typing alone never reloads";

    QStringList names;
    for (const auto& request : server.requestsTo(path)) {
        const QUrlQuery& query = request.query;
        EXPECT_EQ(query.queryItemValue("project_id"), projectId);
        EXPECT_EQ(query.queryItemValue("is_audit"), "0");
        EXPECT_EQ(query.queryItemValue("size"), "999");
        names << (query.hasQueryItem("name") ? query.queryItemValue("name", QUrl::FullyDecoded) : "<none>");
    }
    EXPECT_EQ(names, (QStringList{"<none>", "周", "<none>"}));
}

TEST_F(ProjectDetailTest, TheAddMembersPopupSendsThePicksAndReloads)
{
    auto* page = open<MemberPage>(QStringLiteral("/project_info"), {{"id", "3104"}, {"title", "回收项目"}});
    auto* controller = Registry::instance().find<MemberController>();
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 4; })); // the group row and three members
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    AddMemberSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = window.findChild<AddMemberSheet*>()) != nullptr; }));
    EXPECT_EQ(sheet->membersField()->text(), "请选择成员");

    const QString add = QStringLiteral("/im-p/api/v1/personal/add");
    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    EXPECT_EQ(Overlay::instance().text(), "请填写完整信息");
    EXPECT_TRUE(server.requestsTo(add).isEmpty());

    // Pick 王磊 (10004) in the organisation picker.
    QTest::mouseClick(sheet->membersField(), Qt::LeftButton);
    MemberListPage* picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = qobject_cast<MemberListPage*>(Router::instance().currentPage())); }));
    QListWidgetItem* wang = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (int i = 0; i < picker->list()->count() && !wang; ++i)
            if (picker->list()->item(i)->data(Qt::UserRole).toString().contains(R"("userID":"10004")"))
                wang = picker->list()->item(i);
        return wang != nullptr;
    }));
    emit picker->list()->itemClicked(wang);
    QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return sheet->membersField()->text() == "王磊,"; }));
    EXPECT_EQ(sheet->submitButton()->text(), "确定添加");
    EXPECT_FALSE(sheet->notice()->isVisible()) << "the owner needs no approval";

    QTest::mouseClick(sheet->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(received(add, 1));
    EXPECT_EQ(server.requestsTo(add).first().body,
        R"({"memberList":[{"u_id":"10004","u_name":"王磊"}],"friendList":[],"project_id":"3104"})");
    ASSERT_TRUE(noticeShown(QStringLiteral("添加成功"))) << notices.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(controller->memberList.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !Router::instance().isDialogOpen(); })) << "the popup closes";
    // The page reloads and shows the new member.
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 5; }));
    EXPECT_EQ(page->rows().last()->member().name, "王磊");
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/project/info")).size(), 2);
}
