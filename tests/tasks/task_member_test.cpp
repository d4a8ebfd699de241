// The task team page against the stand-in server: the cards and their picks, removing picked
// members, and adding organisation members through the two dialogs.
#include "components/common/elided_label.h"
#include "pages/task_member/add_company_members_dialog.h"
#include "pages/task_member/add_member_dialog.h"
#include "pages/task_member/task_member_logic.h"
#include "pages/task_member/task_member_page.h"
#include "tasks_fixture.h"

#include "first_paint.h"
#include "framework/first_frame.h"
#include "in_sight.h"
#include "manual_timers.h"
#include "requests_sent.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// Drives the team page with real clicks and checks each step from both sides: what the widgets
// show, and which requests the server recorded. The paths here are used to stub replies, to hold
// them back and to count requests. Most tests start from openTeam; those that need the picker go
// on through openCompanyDialog, which passes the first dialog on its way. The number of team
// requests tells whether the page has reloaded, so a removal or adding that must not reload is
// checked by that count.
const QString kTeam = QStringLiteral("/app/sys/task_user/list");
const QString kRemove = QStringLiteral("/app/sys/task_user/del");
const QString kAddTeam = QStringLiteral("/app/sys/task_user/add");
const QString kCompany = QStringLiteral("/app/sys/user/dept_users");

void tap(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Reads the dialog's filtered members rather than its row widgets, so a filter can be checked
// without looking at the rows. The order is the one the dialog shows.
QStringList shownNames(const AddCompanyMembersDialog* dialog)
{
    QStringList names;
    for (const CompanyMember& member : dialog->shownMembers())
        names << member.name;
    return names;
}

} // namespace

class TaskMemberTest : public TasksTest {
protected:
    // Opens the route and waits for exactly `members` cards, so the caller passes the number its
    // server data holds. A wrong number is recorded as a failure, but the page is still returned.
    Task_memberPage* openTeam(int members)
    {
        auto* page = open<Task_memberPage>(QStringLiteral("/task_member"));
        EXPECT_TRUE(waitUntil([&] { return page->cards().size() == members; }));
        return page;
    }

    // Goes the user's way: the add card, the first dialog, its company button, then the picker.
    // Returns null when either dialog fails to show, so callers assert the result before they use
    // it.
    AddCompanyMembersDialog* openCompanyDialog(Task_memberPage* page)
    {
        tap(page->addCard());
        auto* first = shown<AddMemberDialog>();
        if (!first)
            return nullptr;
        first->companyButton()->click();
        return shown<AddCompanyMembersDialog>();
    }
};

// The team's first frame holds its count and cards when they come within the bound of the click;
// when they are late, the title says so: never "我的团队 (0)" as the answer.
TEST_F(TaskMemberTest, TheFirstFrameShowsTheTeamOrSaysItIsLoading)
{
    ManualTimers timers;
    const auto place = [](Task_memberPage* page) {
        return QStringList{page->title(), QString::number(page->cards().size())};
    };
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "late" : "in time");
        server.hold(kTeam);
        // Both passes talk to one server, so requests are counted from here; otherwise the second
        // pass would be satisfied by the request of the first.
        const int asked = int(server.requestsTo(kTeam).size());
        Router::instance().toNamed(QStringLiteral("/task_member"));
        auto* page = qobject_cast<Task_memberPage*>(Router::instance().currentPage());
        ASSERT_TRUE(page);
        // Set up right after the navigation, before the event loop runs, so that no earlier paint
        // can slip by. It keeps what the page showed at its first painting, whatever comes later.
        testing_support::FirstPaint first(page, [&] { return place(page); });
        ASSERT_TRUE(received(kTeam, asked + 1));
        // Turns of the event loop in which a page shown at once would be drawn.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        if (late) {
            // The whole wait runs out while the reply is still held, so the page has to draw
            // without a team: the loading title and 0 cards.
            timers.advance(framework::kFirstFrameWaitMs);
            ASSERT_TRUE(waitUntil([&] { return first.painted; }));
            EXPECT_EQ(first.seen, (QStringList{"我的团队 (加载中...)", "0"}));
        } else {
            EXPECT_FALSE(first.painted) << "drawn before the team: " << first.seen.join(", ").toStdString();
        }
        // From here the cards may fill in. In the late pass `first.seen` was recorded before this,
        // which is why the title with the count is compared only for the pass in time.
        server.release(kTeam);
        ASSERT_TRUE(waitUntil([&] { return first.painted && page->cards().size() == 2; }));
        if (!late) {
            EXPECT_EQ(first.seen, (QStringList{"我的团队 (2)", "2"}));
        }
        Router::instance().back();
        // The page has to be left before the next pass, so that its toNamed opens a new one with a
        // first frame of its own.
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() != QStringLiteral("/task_member"); }));
    }
}

TEST_F(TaskMemberTest, PicksCountOnTheDeleteButtonAndARemovalClearsThem)
{
    Task_memberPage* page = openTeam(2);
    EXPECT_EQ(page->title(), QStringLiteral("我的团队 (2)"));
    EXPECT_EQ(page->deleteButton()->text(), QStringLiteral("删除 (0)"));
    EXPECT_FALSE(page->deleteButton()->isEnabled());
    tap(page->cards().at(0));
    EXPECT_TRUE(waitUntil([&] { return page->cards().size() == 2; }));
    tap(page->cards().at(1));
    EXPECT_EQ(page->deleteButton()->text(), QStringLiteral("删除 (2)"));
    // A second tap takes the pick back: cards 0 and 1 make 2, and without card 0 the button counts
    // 1.
    tap(page->cards().at(0));
    EXPECT_EQ(page->deleteButton()->text(), QStringLiteral("删除 (1)"));
    ASSERT_TRUE(page->deleteButton()->isEnabled());

    page->deleteButton()->click();
    QPushButton* confirm = confirmButton(true);
    ASSERT_TRUE(confirm);
    confirm->click();
    ASSERT_TRUE(received(kRemove, 1));
    // Only the second card is still picked, so its id goes out alone, in an array even for one
    // member.
    EXPECT_EQ(server.requestsTo(kRemove).first().json(), (Json{{"task_user_id", Json::array({10003})}}));
    EXPECT_TRUE(noticed(QStringLiteral("删除成功")));
    EXPECT_TRUE(waitUntil([&] { return page->title() == QStringLiteral("我的团队 (1)"); }));
    EXPECT_EQ(page->deleteButton()->text(), QStringLiteral("删除 (0)"));
}

TEST_F(TaskMemberTest, ARefusedRemovalKeepsThePicks)
{
    // Only the removal is refused, with code 1 and no data; the team list still comes from the
    // demo data.
    server.answer("POST", kRemove, devserver::Reply::envelope(std::nullopt, 1, "无权操作"));
    Task_memberPage* page = openTeam(2);
    tap(page->cards().at(0));
    page->deleteButton()->click();
    confirmButton(true)->click();
    ASSERT_TRUE(received(kRemove, 1));
    EXPECT_TRUE(noticed(QStringLiteral("无权操作")));
    // An enabled button means that the removal has ended and that a pick is left, since with 0
    // picks it is disabled.
    EXPECT_TRUE(waitUntil([&] { return page->deleteButton()->isEnabled(); }));
    EXPECT_EQ(page->logic()->selectedCount(), 1);
    // The one request is the load on opening: a refused removal does not reload the team.
    EXPECT_EQ(server.requestsTo(kTeam).size(), 1);
}

TEST_F(TaskMemberTest, CancelInTheFirstDialogOpensNothingAndClosingThePickerAddsNobody)
{
    Task_memberPage* page = openTeam(2);
    tap(page->addCard());
    auto* first = shown<AddMemberDialog>();
    ASSERT_TRUE(first);
    first->cancelButton()->click();
    // topRoute counts dialogs too, so the page's own name on top means that the dialog has closed.
    EXPECT_TRUE(waitUntil([&] { return topRoute() == QStringLiteral("/task_member"); }));
    EXPECT_FALSE(window.findChild<AddCompanyMembersDialog*>());

    AddCompanyMembersDialog* picker = openCompanyDialog(page);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(received(kCompany, 1));
    EXPECT_EQ(server.requestsTo(kCompany).first().query.query(), QStringLiteral("dept_id=0&all=1"));
    picker->closeButton()->click();
    EXPECT_TRUE(waitUntil([&] { return topRoute() == QStringLiteral("/task_member"); }));
    // The checks below are about requests that must not exist. They mean something only once
    // nothing is still on its way.
    ASSERT_TRUE(testing_support::requestsAnswered());
    EXPECT_EQ(server.requestsTo(kTeam).size(), 1);
    EXPECT_TRUE(server.requestsTo(kAddTeam).isEmpty());
}

TEST_F(TaskMemberTest, ThePickerFiltersOnTextChangesAndAddsThePicks)
{
    server.answer("GET", kCompany,
        devserver::Reply::envelope(Json{{"list",
            Json::array({Json{{"id", 10002}, {"avatar", ""}, {"nickname", "周航"}, {"dept", "产品研发部"},
                             {"post", "高级工程师"}},
                Json{{"id", 10007}, {"avatar", ""}, {"nickname", "Alice"}, {"dept", "QA"}, {"post", ""}},
                Json{{"id", 10005}, {"avatar", ""}, {"nickname", "赵敏"}, {"dept", "市场部"},
                    {"post", "品牌经理"}}})}}));
    Task_memberPage* page = openTeam(2);
    AddCompanyMembersDialog* picker = openCompanyDialog(page);
    ASSERT_TRUE(picker);
    EXPECT_TRUE(waitUntil([&] { return picker->rows().size() == 3; }));
    // An empty post leaves the separator in place: "QA" + " - " + "" reads "QA - ".
    EXPECT_EQ(
        picker->rows().at(1)->findChild<ElidedLabel*>(QStringLiteral("companyPlace"))->text(), QStringLiteral("QA - "));

    struct Filter {
        const char* text;
        QStringList names;
    };
    // The text is sought in name, department and post, without regard to case: "ALI" finds a name,
    // "qa" a department, "经理" a post, and "部" two departments. No match gives an empty list, and
    // an empty text gives everyone in the server's order.
    const Filter filters[] = {{"ALI", {"Alice"}}, {"qa", {"Alice"}}, {"经理", {"赵敏"}}, {"部", {"周航", "赵敏"}},
        {"无人", {}}, {"", {"周航", "Alice", "赵敏"}}};
    for (const Filter& filter : filters) {
        picker->searchField()->setText(QString::fromUtf8(filter.text));
        EXPECT_EQ(shownNames(picker), filter.names) << filter.text;
    }

    // A pick survives moving the caret; a change of the text clears it.
    tap(picker->rows().at(0));
    EXPECT_TRUE(waitUntil([&] { return picker->addButton()->text() == QStringLiteral("添加选中成员 (1)"); }));
    picker->searchField()->setCursorPosition(0);
    EXPECT_EQ(picker->addButton()->text(), QStringLiteral("添加选中成员 (1)"));
    typeText(picker->searchField(), QStringLiteral("a"));
    EXPECT_EQ(picker->addButton()->text(), QStringLiteral("添加选中成员 (0)"));
    picker->searchField()->clear();
    // The "a" typed above left only Alice, so the field is cleared before row 2 is tapped. Row 2
    // is picked before row 0, yet the ids go out as 10002, 10005: in list order, not in picking
    // order.
    tap(picker->rows().at(2));
    tap(picker->rows().at(0));

    // The log may already hold lines from earlier today, so its length is noted and only what
    // follows is searched.
    const QByteArray logBefore = todaysLog();
    picker->addButton()->click();
    EXPECT_FALSE(picker->addButton()->isEnabled());
    // Calls the method directly, past the disabled button: a second call while the first request
    // runs must not send another one, as the count of 1 below confirms.
    picker->addSelected();
    ASSERT_TRUE(received(kAddTeam, 1));
    EXPECT_EQ(server.requestsTo(kAddTeam).first().json(), (Json{{"task_user_id", Json::array({10002, 10005})}}));
    EXPECT_TRUE(waitUntil([&] { return topRoute() == QStringLiteral("/task_member"); }));
    EXPECT_TRUE(noticed(QStringLiteral("新增成功")));
    EXPECT_EQ(server.requestsTo(kAddTeam).size(), 1);
    EXPECT_TRUE(waitUntil([&] { return page->title() == QStringLiteral("我的团队 (3)"); }));
    const QByteArray written = todaysLog().mid(logBefore.size());
    EXPECT_TRUE(written.contains("Selected members: 周航, 赵敏"));

    // Nobody picked still asks the server, with an empty list.
    notices.clear();
    picker = openCompanyDialog(page);
    ASSERT_TRUE(picker);
    EXPECT_TRUE(waitUntil([&] { return picker->rows().size() == 3; }));
    picker->addButton()->click();
    ASSERT_TRUE(received(kAddTeam, 2));
    EXPECT_EQ(server.requestsTo(kAddTeam).last().json(), (Json{{"task_user_id", Json::array()}}));
    // The notices were emptied above, so this can only be the message of the second adding.
    EXPECT_TRUE(noticed(QStringLiteral("新增成功")));
}

TEST_F(TaskMemberTest, AVeryLongNameEndsInAnEllipsisOnTheCardAndInThePicker)
{
    const std::string longName = QString(20000, u'长').toStdString();
    const Json rows{{"list",
        Json::array({Json{{"id", 10002}, {"avatar", ""}, {"nickname", longName}, {"dept", longName}, {"post", ""}}})}};
    server.answer("GET", kTeam, devserver::Reply::envelope(rows));
    server.answer("GET", kCompany, devserver::Reply::envelope(rows));
    // A narrow window, so that 20000 characters cannot fit in any label.
    window.resize(600, 800);
    Task_memberPage* page = openTeam(1);
    AddCompanyMembersDialog* picker = openCompanyDialog(page);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(waitUntil([&] { return picker->rows().size() == 1 && picker->rows().at(0)->isVisible(); }));
    // Widths are read below, so the layouts must have come to rest first.
    testing_support::settleLayouts();

    const struct {
        QWidget* row;
        const char* label;
    } cases[] = {{page->cards().at(0), "teamName"}, {picker->rows().at(0), "companyName"},
        {picker->rows().at(0), "companyPlace"}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.label);
        const auto* label = entry.row->findChild<ElidedLabel*>(QString::fromLatin1(entry.label));
        ASSERT_TRUE(label);
        EXPECT_TRUE(testing_support::cutWithEllipsis(label->shownText(), label->fontMetrics(), label->width()));
        // The ellipsis alone is not enough: a label wider than its row could end in one and still
        // be cut off at the row's edge.
        EXPECT_TRUE(testing_support::wholeAcross(label, entry.row))
            << testing_support::describeIn(label, entry.row).toStdString();
    }
}
