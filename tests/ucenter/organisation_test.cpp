// The organisation page against the demo server: who administers, the requests with their exact
// bodies and queries, the department dialogs, the post fields' debounce and the invite code.
#include "ucenter_fixture.h"

#include "pages/organizational_management/organizational_management_logic.h"
#include "pages/organizational_management/organizational_management_page.h"
#include "pages/ucenter/ucenter_controller.h"

#include "main.h"

#include "first_paint.h"
#include "framework/first_frame.h"
#include "in_sight.h"
#include "manual_timers.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Drives the real page in the main window and checks two sides of each step: the widgets, found by
// object name, and the requests the demo server recorded. The helpers search again on each call,
// so a test need not keep a row across a change of the tree.
class OrganisationTest : public UcenterTest {
protected:
    // Returns null when the window does not open, the route is not reached, or either list stays
    // empty, so a test that wants an organisation without departments or posts cannot use it.
    OrganizationalManagementPage* openOrganisation()
    {
        if (!openMainWindow())
            return nullptr;
        Router::instance().toNamed(QStringLiteral("/organizational_management"));
        auto* page = onRoute("/organizational_management") ? currentPage<OrganizationalManagementPage>() : nullptr;
        // Waits for the two lists only. The name, the invite code and isAdmin come from another
        // request and may still be missing on return, so tests that need them wait for them on
        // their own.
        if (!page || !testing_support::waitUntil([page] {
                return !page->logic()->departmentTree.empty() && !page->logic()->executives.isEmpty()
                    && page->isVisible();
            }))
            return nullptr;
        return page;
    }

    // Reads the rows that exist under the tree, visible or not. The tests count on a collapsed
    // node's descendants having no rows at all, and on rows standing in tree order.
    static QStringList departmentNames(OrganizationalManagementPage* page)
    {
        QStringList names;
        for (QWidget* row : page->treeBox()->findChildren<QWidget*>(QStringLiteral("departmentRow")))
            names.append(row->findChild<QLabel*>(QStringLiteral("departmentName"))->text());
        return names;
    }

    // The first row with the name wins, so names must be unique in a test. The result is null for
    // a department under a collapsed node, and callers use it unchecked.
    static QWidget* departmentRow(OrganizationalManagementPage* page, const QString& name)
    {
        for (QWidget* row : page->treeBox()->findChildren<QWidget*>(QStringLiteral("departmentRow")))
            if (row->findChild<QLabel*>(QStringLiteral("departmentName"))->text() == name)
                return row;
        return nullptr;
    }

    // The row counts from 0. A row past the end gives null instead of failing, which lets a wait
    // ask for a row that is yet to be built.
    static QLineEdit* postField(OrganizationalManagementPage* page, int row, const char* name)
    {
        QWidget* line = page->postsBox()->findChildren<QWidget*>(QStringLiteral("executiveRow")).value(row);
        return line ? line->findChild<QLineEdit*>(QLatin1String(name)) : nullptr;
    }

    // The list must not be empty for constLast, so call this only after something has shown that
    // the request was made, such as its effect in the tree.
    Json lastBody(const char* path) const { return server.requestsTo(QLatin1String(path)).constLast().json(); }
    qsizetype sent(const char* path) const { return server.requestsTo(QLatin1String(path)).size(); }

    // Chooses the department action at `index` of the row's "more" list.
    static void chooseAction(QWidget* row, int index)
    {
        // ASSERT_TRUE returns from this helper alone, which is why it is void. After a failure
        // here the calling test still goes on to its next line.
        row->findChild<QToolButton*>(QStringLiteral("departmentMore"))->click();
        ASSERT_TRUE(testing_support::waitUntil([] { return Router::instance().isDialogOpen(); }));
        QWidget* list = nullptr;
        ASSERT_TRUE(testing_support::waitUntil([&] {
            // The search spans the whole application, so it does not depend on where the dialog is
            // parented. The visibility check passes over a list left from an earlier dialog.
            for (QWidget* top : QApplication::allWidgets())
                if (top->objectName() == QLatin1String("departmentActions") && top->isVisible())
                    list = top;
            return list != nullptr;
        }));
        // As the dialog test uses them, 0 renames, 1 adds a sub-department and 2 deletes. An index
        // past the last button yields null and the click would then crash.
        list->findChildren<QPushButton*>().value(index)->click();
    }

    // Matches the full text of a button on show, and returns null until there is one, so it can
    // serve as a wait condition.
    static QPushButton* visibleButton(const char* text)
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* button = qobject_cast<QPushButton*>(widget);
                button && button->text() == QString::fromUtf8(text) && button->isVisible())
                return button;
        return nullptr;
    }

    // Callers cast the result to the type they expect without a check, so each object name has to
    // belong to a widget of that type.
    static QWidget* visibleWidget(const char* name)
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (widget->objectName() == QLatin1String(name) && widget->isVisible())
                return widget;
        return nullptr;
    }
};

// The page's first frame holds the organisation, its departments and posts when they come
// within the bound of the click; a late one is said to be loading in its place.
TEST_F(OrganisationTest, TheFirstFrameShowsTheOrganisationOrSaysItIsLoading)
{
    // A fully loaded page gives the row counts to compare with, so the cases do not depend on how
    // many departments and posts the demo data holds.
    OrganizationalManagementPage* atRest = openOrganisation();
    ASSERT_NE(atRest, nullptr);
    const QString departmentsAtRest = QString::number(departmentNames(atRest).size());
    const QString postsAtRest
        = QString::number(atRest->postsBox()->findChildren<QWidget*>(QStringLiteral("executiveRow")).size());
    // With a count of zero at rest, a first frame without rows would pass as complete.
    ASSERT_NE(departmentsAtRest, "0");
    ASSERT_NE(postsAtRest, "0");
    Router::instance().back();
    ASSERT_TRUE(onRoute("/app_main"));
    ManualTimers timers;
    struct Case {
        const char* what;
        const char* late; // the path held back, or none
        bool named; // the organisation's name in the first frame
        bool departments;
        bool posts;
    };
    // The three flags say what the first frame must already hold. Each late case clears just the
    // flag of the path it holds back, and the first case holds nothing.
    for (const Case& c :
        {Case{"in time", nullptr, true, true, true}, Case{"name late", "/app/sys/user/user_open", false, true, true},
            Case{"departments late", "/app/sys/dept/list", true, false, true},
            Case{"posts late", "/app/sys/post/list", true, true, false}}) {
        SCOPED_TRACE(c.what);
        // The hold has to be in place before the route opens, or the answer could arrive in time.
        if (c.late)
            server.hold(QLatin1String(c.late));
        // The opening above and earlier rounds have asked for the same path. Without this baseline
        // the wait below could be met by an old request.
        const qsizetype sentBefore = c.late ? server.requestsTo(QLatin1String(c.late)).size() : 0;
        Router::instance().toNamed(QStringLiteral("/organizational_management"));
        auto* page = currentPage<OrganizationalManagementPage>();
        ASSERT_NE(page, nullptr);
        // The callback's strings are kept as they were at the first paint: name, departments,
        // posts. Reading the page later would show parts that arrived after that frame.
        testing_support::FirstPaint first(page, [page] {
            // Index 0 is the departments' label and 1 the posts'. When only the posts are late,
            // index 1 still has to find its label, so the departments' one must stay a child of
            // the page while hidden.
            const auto loading = [page](int index) {
                const QList<QLabel*> places = page->findChildren<QLabel*>(QStringLiteral("orgLoading"));
                return places.value(index) && places.value(index)->isVisible();
            };
            return QStringList{page->organisationLabel()->text(),
                QString::number(departmentNames(page).size()) + (loading(0) ? "+加载中" : ""),
                QString::number(page->postsBox()->findChildren<QWidget*>(QStringLiteral("executiveRow")).size())
                    + (loading(1) ? "+加载中" : "")};
        });
        // The case in time skips this block: its first frame has to come from the answers alone,
        // without the wait running out.
        if (c.late) {
            // The held part is asked for and the others have come when the wait runs out.
            ASSERT_TRUE(testing_support::waitUntil([&] {
                const auto* logic = page->logic();
                // Each "not expected or loaded" term demands only the parts the frame must show.
                // For "name late" named is false, so its term holds at once, while
                // departmentsLoaded and postsLoaded must both be true.
                return server.requestsTo(QLatin1String(c.late)).size() > sentBefore
                    && (!c.named || logic->organisationLoaded) && (!c.departments || logic->departmentsLoaded)
                    && (!c.posts || logic->postsLoaded);
            }));
            // Advancing before the other parts have come would leave them out of the frame too,
            // and the case would no longer show one late part alone.
            timers.advance(framework::kFirstFrameWaitMs);
        }
        ASSERT_TRUE(testing_support::waitUntil([&] { return first.painted; }));
        // Each part shows its rows, or says it is loading: never none as if that were the answer.
        EXPECT_EQ(first.seen.value(0) == QStringLiteral("当前组织：加载中..."), !c.named)
            << first.seen.value(0).toStdString();
        // A part in time must show its count with no suffix, so a loading label left beside
        // finished rows fails as well.
        EXPECT_EQ(first.seen.value(1), c.departments ? departmentsAtRest : QStringLiteral("0+加载中"));
        EXPECT_EQ(first.seen.value(2), c.posts ? postsAtRest : QStringLiteral("0+加载中"));
        // The held answer has to go out before the wait for loaded(), and that wait keeps an
        // unfinished load from running into the next round.
        if (c.late)
            server.release(QLatin1String(c.late));
        ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->loaded(); }));
        Router::instance().back();
        ASSERT_TRUE(onRoute("/app_main"));
    }
}

// The steps build on each other: the added department and post stay for the rest of the test, and
// the new post is the fifth because the page starts with four.
TEST_F(OrganisationTest, TheAdministratorIsTheContactUserAndTheLoadsSendTheirLiteralQueries)
{
    OrganizationalManagementPage* page = openOrganisation();
    ASSERT_NE(page, nullptr);
    // contact_user_id is the number 10001, the stored login's user_id the text "10001".
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->isAdmin; }));
    // isVisibleTo asks whether the button would show whenever the page does, so the state of the
    // window around it does not matter. On a timeout both labels are printed.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        return page->organisationLabel()->text() == QStringLiteral("当前组织：星河智造科技有限公司")
            && page->inviteLabel()->text() == QStringLiteral("邀请码：XHZZ2025")
            && page->addDepartmentButton()->isVisibleTo(page);
    })) << page->organisationLabel()->text().toStdString()
        << " " << page->inviteLabel()->text().toStdString();
    // The whole query string is compared, so an extra parameter fails too. Note that this one ends
    // in "val" and the next two in "value".
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/sys/user/user_open")).constLast().query.toString(),
        QStringLiteral("key=val"));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/sys/dept/list")).constLast().query.toString(),
        QStringLiteral("key=value"));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/sys/post/list")).constLast().query.toString(),
        QStringLiteral("key=value"));
    // A child follows its parent directly: 数据平台组 belongs to 产品研发部 and comes before the next
    // department of the upper level.
    EXPECT_EQ(departmentNames(page),
        (QStringList{"星河智造科技有限公司", "产品研发部", "数据平台组", "市场部", "供应链管理部"}));
    EXPECT_FALSE(postField(page, 0, "executiveName")->isReadOnly());

    page->addDepartmentButton()->click();
    // Once the new row is in the tree the add request has been recorded, so lastBody has something
    // to read.
    ASSERT_TRUE(testing_support::waitUntil([&] { return departmentNames(page).contains(QStringLiteral("新部门")); }));
    // The pid must be the number 0; the text "0" would not compare equal.
    EXPECT_EQ(lastBody("/app/sys/dept/add"), Json::parse(R"({"pid":0,"name":"新部门"})"));
    page->addExecutiveButton()->click();
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->executives.size() == 5; }));
    EXPECT_EQ(lastBody("/app/sys/post/add"), Json::parse(R"({"name":"新职位","code":"新职位","sort":1})"));
    // The logic's list may grow before the row is built, hence a second wait on the field itself,
    // with the null check first.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return postField(page, 4, "executiveName")
            && postField(page, 4, "executiveName")->text() == QStringLiteral("新职位");
    }));
    // The new post stands last, at index 4, although its level is 1.
    EXPECT_EQ(postField(page, 4, "executiveSort")->text(), QStringLiteral("1"));

    // The copy puts the invite code alone on the clipboard.
    page->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("XHZZ2025"));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("已复制到剪贴板"));
}

TEST_F(OrganisationTest, SomeoneElseSeesTheContentReadOnlyAndCanStillToggleAndCopy)
{
    // Has to be set before the page opens, as opening sends the request. Contact 4 is not the
    // signed-in user 10001, so the page must take the user for someone else.
    server.answer("GET", "/app/sys/user/user_open",
        devserver::Reply::envelope(Json{{"list", {{{"name", "星河"}, {"invate", "CODE1"}, {"contact_user_id", 4}}}}}));
    OrganizationalManagementPage* page = openOrganisation();
    ASSERT_NE(page, nullptr);
    // isAdmin is also false before the organisation has arrived. Only after this code is on show
    // do the checks below say anything about the contact user.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return page->inviteLabel()->text() == QStringLiteral("邀请码：CODE1"); }));
    EXPECT_FALSE(page->logic()->isAdmin);
    EXPECT_FALSE(page->addDepartmentButton()->isVisibleTo(page));
    EXPECT_FALSE(page->addExecutiveButton()->isVisibleTo(page));
    // findChildren returns hidden children too, so these buttons must not exist at all, whereas
    // the two add buttons above need only be out of view.
    EXPECT_TRUE(page->treeBox()->findChildren<QToolButton*>(QStringLiteral("departmentMore")).isEmpty());
    EXPECT_TRUE(page->postsBox()->findChildren<QToolButton*>(QStringLiteral("executiveDelete")).isEmpty());
    EXPECT_TRUE(postField(page, 0, "executiveName")->isReadOnly());
    EXPECT_TRUE(postField(page, 0, "executiveSort")->isReadOnly());

    // Collapsing the root hides everything below it; no request is made.
    const qsizetype loads = sent("/app/sys/dept/list");
    departmentRow(page, QStringLiteral("星河智造科技有限公司"))
        ->findChild<QToolButton*>(QStringLiteral("departmentArrow"))
        ->click();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return departmentNames(page) == QStringList{QStringLiteral("星河智造科技有限公司")}; }));
    EXPECT_EQ(sent("/app/sys/dept/list"), loads);
    page->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("CODE1"));
}

// The three dialogs run in one test, and each leaves its change in the tree: the last comparison
// expects the renamed and the added department together.
TEST_F(OrganisationTest, DepartmentDialogsRenameAddAndDeleteWithTheirBodies)
{
    OrganizationalManagementPage* page = openOrganisation();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->isAdmin; }));

    // Rename: "取消" says so; an empty name keeps the dialog; a name is sent with the ids as numbers.
    chooseAction(departmentRow(page, QStringLiteral("市场部")), 0);
    ASSERT_TRUE(testing_support::waitUntil([] { return visibleWidget("departmentNameDialog"); }));
    static_cast<QPushButton*>(visibleWidget("departmentCancel"))->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("取消"));
    // The dialog has to be gone before the next action, because chooseAction would otherwise take
    // this one for the list it is about to open.
    ASSERT_TRUE(testing_support::waitUntil([] { return !Router::instance().isDialogOpen(); }));

    chooseAction(departmentRow(page, QStringLiteral("市场部")), 0);
    // isDialogOpen cannot tell the action list from the name dialog that follows it, so the wait
    // is for the field.
    ASSERT_TRUE(testing_support::waitUntil([] { return visibleWidget("departmentNameField"); }));
    auto* field = static_cast<QLineEdit*>(visibleWidget("departmentNameField"));
    EXPECT_EQ(field->text(), QStringLiteral("市场部"));
    // The refused empty name leaves the same dialog open, which is why this pointer can be used
    // again for the second try.
    field->clear();
    static_cast<QPushButton*>(visibleWidget("departmentConfirm"))->click();
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("部门名称不能为空"));
    EXPECT_TRUE(Router::instance().isDialogOpen());
    field->setText(QStringLiteral("市场营销部"));
    static_cast<QPushButton*>(visibleWidget("departmentConfirm"))->click();
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return departmentNames(page).contains(QStringLiteral("市场营销部")); }));
    // The body carries the parent's id 10 along with the department's own id 12, even though only
    // the name changes.
    EXPECT_EQ(lastBody("/app/sys/dept/edit"), Json::parse(R"({"id":12,"pid":10,"name":"市场营销部"})"));
    ASSERT_TRUE(testing_support::waitUntil([] { return !Router::instance().isDialogOpen(); }));

    // A sub-department under a collapsed node: hidden until the node opens.
    QWidget* data = departmentRow(page, QStringLiteral("产品研发部"));
    data->findChild<QToolButton*>(QStringLiteral("departmentArrow"))->click();
    // The tree changes here, so the row is looked up again below instead of going through the
    // pointer taken before.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return !departmentNames(page).contains(QStringLiteral("数据平台组")); }));
    chooseAction(departmentRow(page, QStringLiteral("产品研发部")), 1);
    ASSERT_TRUE(testing_support::waitUntil([] { return visibleWidget("departmentNameField"); }));
    static_cast<QLineEdit*>(visibleWidget("departmentNameField"))->setText(QStringLiteral("算法组"));
    static_cast<QPushButton*>(visibleWidget("departmentConfirm"))->click();
    // The new department gets no row while its parent is collapsed, so the request count is the
    // sign to wait for. It is the first add of this test, hence 1.
    ASSERT_TRUE(testing_support::waitUntil([&] { return sent("/app/sys/dept/add") == 1; }));
    EXPECT_EQ(lastBody("/app/sys/dept/add"), Json::parse(R"({"pid":11,"name":"算法组"})"));
    ASSERT_TRUE(testing_support::waitUntil([] { return !Router::instance().isDialogOpen(); }));
    EXPECT_FALSE(departmentNames(page).contains(QStringLiteral("算法组")));

    // Deleting reloads a fully expanded tree.
    chooseAction(departmentRow(page, QStringLiteral("供应链管理部")), 2);
    ASSERT_TRUE(testing_support::waitUntil([] { return Router::instance().isDialogOpen(); }));
    QPushButton* confirm = nullptr;
    // The assignment stores the button and ends the wait once it is not null. isDialogOpen may
    // already be true for the action list, so this is the wait that counts.
    ASSERT_TRUE(testing_support::waitUntil([&] { return (confirm = visibleButton("确定")); }));
    confirm->click();
    ASSERT_TRUE(testing_support::waitUntil([&] { return Overlay::instance().text() == QStringLiteral("删除成功"); }));
    // Deleting sends a list of ids as texts, "13", unlike the numbers in the edit and add bodies.
    EXPECT_EQ(lastBody("/app/sys/dept/del"), Json::parse(R"({"ids":["13"]})"));
    // 算法组 appears now because 产品研发部, collapsed before, is open again after the reload.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return departmentNames(page)
            == QStringList{"星河智造科技有限公司", "产品研发部", "数据平台组", "算法组", "市场营销部"};
    }));
}

TEST_F(OrganisationTest, PostFieldsSaveThreeHundredMillisecondsAfterTheLastKeystrokeOfEachField)
{
    OrganizationalManagementPage* page = openOrganisation();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->isAdmin; }));
    // Typing in two posts' fields in one burst: both are saved, each once, with its last text.
    QTest::keyClicks(postField(page, 0, "executiveName"), QStringLiteral("A"));
    // Backspace removes the one digit at the end, so the field then holds "7" alone.
    QTest::keyClick(postField(page, 1, "executiveSort"), Qt::Key_Backspace);
    QTest::keyClicks(postField(page, 1, "executiveSort"), QStringLiteral("7"));
    QTest::keyClicks(postField(page, 0, "executiveName"), QStringLiteral("B"));
    // Holds only while the four typing steps together take less than the pause.
    EXPECT_EQ(sent("/app/sys/post/edit"), 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return sent("/app/sys/post/edit") == 2; }));
    QList<Json> bodies;
    // The two saves may arrive in either order, so the bodies are gathered and looked up by
    // content.
    for (const auto& request : server.requestsTo(QStringLiteral("/app/sys/post/edit")))
        bodies.append(request.json());
    // A changed name is sent as the code too. The level is typed as text but travels as a number.
    EXPECT_TRUE(bodies.contains(Json::parse(R"({"id":1,"code":"总经理AB","name":"总经理AB","sort":1})")));
    EXPECT_TRUE(bodies.contains(Json::parse(R"({"id":2,"code":"部门经理","name":"部门经理","sort":7})")));
    // Lets the accepted change settle in the logic before the server's answer to the same path is
    // replaced by a refusal.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->executives[1].sort == QStringLiteral("7"); }));

    // A refused change shows the server's message and the stored text comes back.
    server.answer("POST", "/app/sys/post/edit", devserver::Reply::failure(1, "无权修改"));
    QTest::keyClicks(postField(page, 2, "executiveName"), QStringLiteral("X"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return Overlay::instance().text() == QStringLiteral("无权修改"); }));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return postField(page, 2, "executiveName")->text() == QStringLiteral("项目经理"); }));
    EXPECT_EQ(page->logic()->executives[2].name, QStringLiteral("项目经理"));

    // An emptied level is not sent.
    const qsizetype before = sent("/app/sys/post/edit");
    // With everything selected a single Backspace empties the field, however many digits it holds.
    postField(page, 3, "executiveSort")->selectAll();
    QTest::keyClick(postField(page, 3, "executiveSort"), Qt::Key_Backspace);
    // The stored "4" coming back shows that the pause has run out and the empty text was dealt
    // with. Only then does an unchanged request count prove that nothing was sent.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return postField(page, 3, "executiveSort")->text() == QStringLiteral("4"); }));
    EXPECT_EQ(sent("/app/sys/post/edit"), before);
}

// A post's name typed and at once the window closed or the user signed out: the name reaches the
// server, signed by the login, by the time the step is done.
TEST_F(OrganisationTest, APostNameTypedJustBeforeClosingOrSigningOutIsSaved)
{
    const struct {
        const char* step;
        std::function<void()> leave;
    } cases[] = {
        {"signing out",
            [] {
                UcenterController ucenter;
                // Waits for the whole sign-out, so whatever it saves on the way has been sent when
                // the step returns.
                testing_support::await(ucenter.logout());
            }},
        {"closing the window", [] { appClose(); }}, // last: the routes go with it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        OrganizationalManagementPage* page = openOrganisation();
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(testing_support::waitUntil([&] { return page->logic()->isAdmin; }));
        // Loads still under way must finish before the record is cleared, so that it holds only
        // what the typing and the leaving cause.
        ASSERT_TRUE(testing_support::requestsAnswered());
        server.clearRequests();
        QTest::keyClicks(postField(page, 0, "executiveName"), QStringLiteral("Z"));

        c.leave();

        // There is no wait before this: the save must be complete when leave() returns. Exactly
        // one request means the name was neither lost nor sent twice. The local name hides the
        // fixture's sent().
        const auto sent = server.requestsTo(QStringLiteral("/app/sys/post/edit"));
        ASSERT_EQ(sent.size(), 1);
        // A body without a name gives an empty text here, which fails the check and prints the
        // body.
        EXPECT_TRUE(QString::fromStdString(sent[0].json().value("name", "")).endsWith(QLatin1Char('Z')))
            << sent[0].body.toStdString();
        // Signing out gives up the login, so the save has to go out before that to carry the
        // token.
        EXPECT_EQ(sent[0].header("Authorization"), QByteArray(devserver::demo::kToken));
    }
}

// A post's name and level fields keep 160 pixels at every width: side by side where the card has
// room for both, the level under the name where it has not.
TEST_F(OrganisationTest, APostsFieldsKeepTheirLeastWidthAtEveryWidth)
{
    OrganizationalManagementPage* page = openOrganisation();
    ASSERT_NE(page, nullptr);
    // Both helpers look the field up anew and measure it in the page's coordinates, so equal tops
    // mean the two fields share a line.
    const auto whole
        = [page](const char* name) { return testing_support::wholeAcross(postField(page, 0, name), page); };
    const auto top = [page](const char* name) { return testing_support::rectIn(postField(page, 0, name), page).y(); };
    // Returning to 420 checks the way back as well: fields set side by side at 1024 must stack
    // again.
    for (const int width : {420, 1024, 420}) {
        SCOPED_TRACE(width);
        page->window()->resize(width, 700);
        const bool sideBySide = width == 1024;
        EXPECT_TRUE(testing_support::waitUntil([&] {
            // The page must also have shrunk to the new width. At 1024 the tops must be equal, at
            // 420 they must differ.
            return page->width() <= width && whole("executiveName") && whole("executiveSort")
                && (top("executiveName") == top("executiveSort")) == sideBySide;
        })) << testing_support::describeIn(postField(page, 0, "executiveName"), page).toStdString()
            << testing_support::describeIn(postField(page, 0, "executiveSort"), page).toStdString();
        for (const char* name : {"executiveName", "executiveSort"})
            EXPECT_GE(postField(page, 0, name)->width(), 160) << name;
    }
}
