// The friend list: sections and search over the IM friends, and the picker for a project (marks,
// ticks in order, "确认" hands back a copy, back hands back nothing).
#include "ucenter_fixture.h"

#include "../im_core/im_fixture.h"
#include "manager/im_manager.h"
#include "pages/my_friend/friend_list/friend_list_logic.h"
#include "pages/my_friend/friend_list/friend_list_page.h"
#include "pages/project_info/member/add_member_sheet.h"
#include "pages/project_info/member/member_page.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUuid>

namespace {

// The nickname has two blank forms: nullopt means that there is none, while an empty string is a
// nickname with no characters. The sections treat them differently.
FriendInfo friendNamed(const char* id, std::optional<QString> nickname)
{
    FriendInfo person;
    person.userID = QString::fromLatin1(id);
    person.nickname = std::move(nickname);
    return person;
}

// Flattens the sections into strings such as "W:王五", in the order of sectionTitles, so one
// comparison covers titles, grouping and sorting. A person without a nickname appears under the
// user ID, while an empty nickname stays empty.
QStringList shownTitles(const PeoplePickerLogic& logic)
{
    QStringList shown;
    for (const QString& title : logic.sectionTitles) {
        QStringList names;
        for (const FriendInfo& person : logic.sectionMap.value(title))
            names.append(person.nickname.value_or(person.userID.value_or(QString())));
        shown.append(title + QLatin1Char(':') + names.join(QLatin1Char(',')));
    }
    return shown;
}

} // namespace

TEST(FriendListSections, GroupsByPinyinInitialAndSearchesNicknamesExactly)
{
    // The logic is used without a page, a window or the IM service: the candidates are set
    // directly and onSearch builds the sections from them.
    FriendListLogic logic;
    logic.candidateList = {friendNamed("1", QStringLiteral("张三")), friendNamed("2", QStringLiteral("王五")),
        friendNamed("3", QStringLiteral("amy")), friendNamed("4", QStringLiteral("Amy")),
        friendNamed("5", QStringLiteral("8号仓库")), friendNamed("6", QString()), friendNamed("zed", std::nullopt),
        friendNamed("8", QStringLiteral("张伟"))};
    logic.onSearch();
    // 王 (wang) goes to W and 张 (zhang) to Z. "Amy" and "amy" share a section, capital first. User
    // 6 has an empty nickname and lands under "#" with the name that starts with a digit, which is
    // why that entry begins with a bare comma. "zed" has no nickname and is filed by its ID.
    EXPECT_EQ(shownTitles(logic), (QStringList{"A:Amy,amy", "W:王五", "Z:zed,张三,张伟", "#:,8号仓库"}));
    const struct {
        const char* keyword;
        QStringList shown;
    } searches[] = {{"张", {"Z:张三,张伟"}}, {"AMY", {}}, {"my", {"A:Amy,amy"}}, {"zed", {}}};
    // The match is a case-sensitive substring of the nickname: "my" finds both spellings of Amy
    // and "AMY" neither. "zed" finds nobody, because the ID that serves for grouping is not
    // searched. Sections without a match disappear, title included.
    for (const auto& search : searches) {
        logic.keyword = QString::fromUtf8(search.keyword);
        logic.onSearch();
        EXPECT_EQ(shownTitles(logic), search.shown) << search.keyword;
    }
}

// The friends in these tests are created through the IM fixture's commands, while the project's
// member list is a canned answer of the HTTP server. The picker has to bring the two together by
// user ID.
class FriendListTest : public UcenterTest {
protected:
    void SetUp() override
    {
        UcenterTest::SetUp();
        ASSERT_NE(openMainWindow(), nullptr);
    }

    // A new friend of the signed-in user.
    static QString newFriend(const QString& nickname)
    {
        // Id128 gives 32 hex digits without braces or dashes, of which ten are kept. A fresh ID
        // for each call keeps the friends of one test apart from those of another.
        const QString id = QStringLiteral("f-") + QUuid::createUuid().toString(QUuid::Id128).left(10);
        im_fixture::control(
            {{"command", "addUser"}, {"userID", id.toStdString()}, {"nickname", nickname.toStdString()}});
        // The friendship comes second, so that it names a user who already exists.
        im_fixture::control({{"command", "makeFriend"}, {"userID", id.toStdString()}});
        return id;
    }

    // Finds a row by looking for the ID inside its UserRole text. Null means that the friend is
    // not listed, which the tests poll on while the list loads. The ID must not be empty, since an
    // empty string is contained in any text and would match the first row.
    static QListWidgetItem* itemOf(QListWidget* list, const QString& userId)
    {
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->data(Qt::UserRole).toString().contains(userId))
                return list->item(row);
        return nullptr;
    }

    // Gives an empty string both for a row without a marker and for a friend who is not listed. A
    // test that expects no marker must therefore first make sure that the row is there.
    static QString markerOf(QListWidget* list, const QString& userId)
    {
        QListWidgetItem* item = itemOf(list, userId);
        auto* marker = item ? list->itemWidget(item)->findChild<QLabel*>(QStringLiteral("stateMarker")) : nullptr;
        return marker ? marker->text() : QString();
    }
};

TEST_F(FriendListTest, ThePickerMarksMembersTicksInOrderAndConfirmHandsBackACopy)
{
    const QString admin = newFriend(QStringLiteral("管理员甲"));
    const QString member = newFriend(QStringLiteral("成员乙"));
    const QString review = newFriend(QStringLiteral("审核丙"));
    const QString first = newFriend(QStringLiteral("候选丁"));
    const QString second = newFriend(QStringLiteral("候选戊"));
    // One entry for each mark: power 1 is shown as administrator, power 0 with status 1 as member,
    // and status 2 as under review. The two candidates are absent, so they can be ticked.
    server.answer("GET", "/im-p/api/v1/personal/list",
        devserver::Reply::envelope(Json{
            {"data",
                {{{"user_id", admin.toStdString()}, {"power", 1}, {"power_id", admin.toStdString()}, {"status", 1}},
                    {{"user_id", member.toStdString()}, {"power", 0}, {"status", 1}},
                    {{"user_id", review.toStdString()}, {"power", 0}, {"status", 2}}}},
            {"total", 3}}));

    // The caller already holds one friend, who must come up ticked when the picker opens.
    const QVariantList callers{QVariantMap{{"u_id", second}, {"u_name", "候选戊"}}};
    // Backing out runs first, so the confirm round also shows that the discarded ticks left
    // nothing behind in the caller's list.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirm" : "back");
        std::optional<QVariantList> result;
        bool done = false;
        // The lambda captures nothing and takes all it needs as parameters. Parameters are copied
        // into the coroutine frame, whereas captures live in the lambda object and would be gone
        // if the coroutine outlived it. The two pointers still require result and done to outlive
        // the task.
        auto pick = [](QVariantList list, std::optional<QVariantList>* out, bool* finished) -> QCoro::Task<void> {
            *out = co_await pickFriends(QStringLiteral("3106"), list);
            *finished = true;
        };
        // A QCoro task starts running when it is called, so this line is what opens the picker;
        // the task then stays suspended until the picker is left.
        auto task = pick(callers, &result, &done);
        ASSERT_TRUE(onRoute("/friend_list"));
        auto* page = currentPage<FriendListPage>();
        ASSERT_TRUE(testing_support::waitUntil([&] { return itemOf(page->list(), second) != nullptr; }));
        // The second round adds another request to the same path, hence the last one is compared.
        EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/personal/list")).constLast().query.toString(),
            QStringLiteral("page=1&size=999&project_id=3106&is_audit=1"));
        EXPECT_EQ(markerOf(page->list(), admin), QStringLiteral("管理员"));
        EXPECT_EQ(markerOf(page->list(), member), QStringLiteral("成员"));
        EXPECT_EQ(markerOf(page->list(), review), QStringLiteral("审核中"));
        EXPECT_EQ(markerOf(page->list(), second), QStringLiteral("☑"));
        EXPECT_EQ(markerOf(page->list(), first), QStringLiteral("☐"));
        EXPECT_TRUE(page->confirmButton()->isVisibleTo(page));

        // Members cannot be ticked; ticks keep their order; a tick taken back goes.
        for (const QString& tapped : {admin, first, second, second})
            page->list()->itemClicked(itemOf(page->list(), tapped));
        if (confirm)
            page->confirmButton()->click();
        else
            Router::instance().back();
        ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
        if (confirm) {
            ASSERT_TRUE(result.has_value());
            // The ticks start as [second]. The administrator's tap changes nothing, the first
            // candidate makes it [second, first], the next tap removes second, and the last one
            // appends it again: [first, second]. The result follows the order of ticking, not that
            // of the list.
            EXPECT_EQ(*result,
                (QVariantList{QVariantMap{{"u_id", first}, {"u_name", "候选丁"}},
                    QVariantMap{{"u_id", second}, {"u_name", "候选戊"}}}));
        } else {
            // No value is different from an empty list: the caller can tell backing out from
            // confirming with nobody ticked.
            EXPECT_FALSE(result.has_value());
        }
        // The ticks were made on a copy, so the caller's own list still has its one entry in both
        // rounds.
        EXPECT_EQ(callers.size(), 1);
    }
}

TEST_F(FriendListTest, APlainListOpensTheCardAndAFailedLoadShowsTheSnackbar)
{
    const QString buddy = newFriend(QStringLiteral("卡片好友"));
    // The page is built directly, without a project, and so it acts as a plain list: no confirm
    // button, no marks, and a tap opens the friend's card.
    Router::instance().to([] { return new FriendListPage; });
    auto* page = currentPage<FriendListPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([&] { return itemOf(page->list(), buddy) != nullptr; }));
    EXPECT_FALSE(page->confirmButton()->isVisibleTo(page));
    EXPECT_TRUE(markerOf(page->list(), buddy).isEmpty());
    page->list()->itemClicked(itemOf(page->list(), buddy));
    ASSERT_TRUE(onRoute("/is_friend"));
    // The first step back leaves the card, the second the list, so that the route below opens a
    // new page with a new load.
    Router::instance().back();
    Router::instance().back();

    // Signing out of the IM service is what makes the next load of the friends fail.
    testing_support::await(Velmora::iMManager().logout());
    Router::instance().toNamed(QStringLiteral("/friend_list"));
    ASSERT_TRUE(testing_support::waitUntil(
        [] { return Overlay::instance().snackbarMessage() == QStringLiteral("获取好友列表失败"); }));
    EXPECT_EQ(Overlay::instance().snackbarTitle(), QStringLiteral("错误"));
}

TEST_F(FriendListTest, TheProjectDetailsAddMembersSheetTakesThePickedFriends)
{
    const QString buddy = newFriend(QStringLiteral("项目好友"));
    Router::instance().toNamed(QStringLiteral("/project_info"), {{"id", "3109"}, {"title", "项目"}});
    ASSERT_TRUE(onRoute("/project_info"));
    auto* page = currentPage<MemberPage>();
    // The button is waited for because it need not be visible yet when the route is reached.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->addButton()->isVisibleTo(page); }));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    AddMemberSheet* sheet = nullptr;
    // The condition stores the sheet as it looks for it, so the pointer is set once the wait
    // succeeds. The search starts at the window and so does not depend on the sheet being a child
    // of the page.
    ASSERT_TRUE(testing_support::waitUntil([&] { return (sheet = window.findChild<AddMemberSheet*>()) != nullptr; }));
    QTest::mouseClick(sheet->friendsField(), Qt::LeftButton);
    ASSERT_TRUE(onRoute("/friend_list"));
    auto* picker = currentPage<FriendListPage>();
    ASSERT_TRUE(testing_support::waitUntil([&] { return itemOf(picker->list(), buddy) != nullptr; }));
    picker->list()->itemClicked(itemOf(picker->list(), buddy));
    picker->confirmButton()->click();
    // Each picked name is followed by a comma, the last one too, so a single friend reads "项目好友,".
    // The sheet has to survive while the picker is open above it, since the same pointer is read
    // again here.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return sheet->friendsField()->text() == QStringLiteral("项目好友,"); }));
}
