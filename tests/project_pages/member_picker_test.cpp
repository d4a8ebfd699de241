// The member picker: pinyin sections, member states, picking, searching, and the page against the
// stand-in server.
#include "devserver/demo/people.h"
#include "first_paint.h"
#include "framework/first_frame.h"
#include "manual_timers.h"
#include "pages/member_list/member_list_logic.h"
#include "pages/member_list/member_list_page.h"
#include "pages/member_list/pinyin_sections.h"
#include "pages_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

// Passing std::nullopt makes a person without any nickname, which is not the same as an empty one.
FriendInfo person(const QString& id, const std::optional<QString>& nickname)
{
    FriendInfo info;
    info.userID = id;
    info.nickname = nickname;
    return info;
}

MemberDatum member(const QString& userId, qint64 power, const QString& powerId, qint64 status)
{
    MemberDatum row;
    row.userId = userId;
    row.power = power;
    row.powerId = powerId;
    row.status = status;
    return row;
}

QStringList nicknames(const QList<FriendInfo>& people)
{
    QStringList names;
    for (const FriendInfo& p : people)
        names.append(p.nickname.value_or(QStringLiteral("<none>")));
    return names;
}

} // namespace

TEST(PinyinSectionsTest, LettersComeFromThePinyinInitial)
{
    // Chinese names go by the pinyin of their first character and Latin ones by their first letter
    // in upper case. A digit, an underscore or an empty name falls under "#".
    const std::pair<const char*, const char*> cases[] = {{"张三", "Z"}, {"赵敏", "Z"}, {"安然", "A"}, {"欧阳", "O"},
        {"王磊", "W"}, {"alice", "A"}, {"Bob", "B"}, {"3号", "#"}, {"", "#"}, {"_x", "#"}};
    for (const auto& [name, letter] : cases)
        EXPECT_EQ(sectionLetter(QString::fromUtf8(name)), QString::fromUtf8(letter)) << name;
}

TEST(PinyinSectionsTest, SectionsAreSortedWithHashLastAndPeopleSortedByNickname)
{
    const FriendSections sections = sectionFriends(
        {person("1", QStringLiteral("周航")), person("2", QStringLiteral("8号")), person("3", QStringLiteral("陈雨桐")),
            person("4", QStringLiteral("张三")), person("5", std::nullopt), person("6", QStringLiteral("Amy"))});
    // Only letters that have people get a section, and "#" comes last although it sorts before the
    // letters as plain text.
    EXPECT_EQ(sections.sectionTitles, (QStringList{"A", "C", "Z", "#"}));
    // By pinyin, Zhang would precede Zhou; by character code 周 comes before 张, and that is the
    // order kept inside a section.
    EXPECT_EQ(nicknames(sections.sectionMap.value("Z")), (QStringList{"周航", "张三"}) /* plain text order */);
    // Both a name starting with a digit and a missing nickname land here, the missing one first.
    EXPECT_EQ(nicknames(sections.sectionMap.value("#")), (QStringList{"<none>", "8号"}));
}

TEST(MemberListLogicTest, StatesPickingAndSearching)
{
    MemberListLogic logic;
    // Members 1 and 3 both have power 1, but 3 has status 2 and must read as under review rather
    // than as an administrator. Ids 5 and 6 are not members at all, so their state depends on
    // `pickedList`.
    logic.memberModal.data = {member("1", 1, "1", 1), member("2", 0, "", 1), member("3", 1, "9", 2)};
    logic.pickedList = {QVariantMap{{"u_id", "5"}, {"u_name", "赵敏"}}};
    const std::pair<const char*, int> states[] = {{"1", MemberListLogic::Admin}, {"2", MemberListLogic::Member},
        {"3", MemberListLogic::UnderReview}, {"5", MemberListLogic::Picked}, {"6", MemberListLogic::NotPicked}};
    for (const auto& [id, state] : states)
        EXPECT_EQ(logic.isSelected(QString::fromLatin1(id)), state) << id;

    logic.onTapItem(person("1", QStringLiteral("林晓"))); // an administrator cannot be picked
    // Under review, so this tap is ignored like the one before.
    logic.onTapItem(person("3", QStringLiteral("王磊")));
    // Already picked, so the tap takes the person out again; the next tap adds 6, which ends up as
    // the only pick.
    logic.onTapItem(person("5", QStringLiteral("赵敏")));
    logic.onTapItem(person("6", QStringLiteral("Wang")));
    EXPECT_EQ(logic.pickedList, (QVariantList{QVariantMap{{"u_id", "6"}, {"u_name", "Wang"}}}));

    // onSearch() filters this list into `sectionTitles` and `sectionMap` and leaves the list
    // itself whole, so each keyword below starts from all four people.
    logic.candidateList = {person("6", QStringLiteral("Wang")), person("7", QStringLiteral("王磊")),
        person("8", std::nullopt), person("9", QStringLiteral("王芳"))};
    const struct {
        // Matching respects case: "wang" finds nobody while "Wang" finds one. An empty keyword
        // brings everyone back, including the person without a nickname, who comes last under "#".
        const char* keyword;
        QStringList found;
    } searches[] = {{"王", {"王磊", "王芳"}}, {"wang", {}}, {"Wang", {"Wang"}},
        {"", {"Wang", "王磊", "王芳", "<none>"}}, {"无此人", {}}};
    for (const auto& search : searches) {
        logic.keyword = QString::fromUtf8(search.keyword);
        logic.onSearch();
        QStringList shown;
        for (const QString& title : logic.sectionTitles)
            shown += nicknames(logic.sectionMap.value(title));
        EXPECT_EQ(shown, search.found) << search.keyword; // nobody found shows nobody
    }
}

class MemberPickerPageTest : public PagesTest { };

TEST_F(MemberPickerPageTest, PicksFromTheOrganisationAndReturnsThePicks)
{
    // Makes 10002 an existing member. It has to be set before the route opens, because the page
    // asks for the members as it loads.
    server.answer("GET", "/im-p/api/v1/personal/list",
        devserver::Reply::envelope(
            Json{{"data", Json::array({Json{{"user_id", "10002"}, {"power", 0}, {"status", 1}}})}, {"total", 1}}));
    QVariant result;
    bool done = false;
    const RouteArguments arguments{
        {"type", "add"}, {"type_name", "添加成员"}, {"project_id", "3106"}, {"list", QVariantList{}}};
    // The values come in as parameters, which a coroutine copies into its frame, whereas captures
    // would live in the lambda object. `result` and `done` are written when the route returns, so
    // they must outlive the task.
    auto pick = [](RouteArguments arguments, QVariant* result, bool* done) -> QCoro::Task<void> {
        *result = co_await Router::instance().toNamed(QStringLiteral("/member_list"), arguments);
        *done = true;
    };
    // Runs as far as the co_await, which has already opened the route, so the next line can take
    // the current page without waiting.
    auto task = pick(arguments, &result, &done);
    auto* page = qobject_cast<MemberListPage*>(Router::instance().currentPage());
    ASSERT_TRUE(page);
    auto* logic = Registry::instance().find<MemberListLogic>();
    ASSERT_TRUE(waitUntil([&] { return !logic->sectionTitles.isEmpty(); }));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/personal/list")).first().query.queryItemValue("is_audit"),
        QStringLiteral("1"));
    EXPECT_EQ(logic->sectionTitles, (QStringList{"C", "L", "W", "Z"}));
    // Four headers, each followed by its people.
    EXPECT_EQ(page->list()->count(), 4 + int(devserver::demo::people().size()));
    EXPECT_EQ(page->list()->item(0)->text(), QStringLiteral("C"));

    logic->onTapItem(logic->sectionMap.value("Z").first()); // 周航 is a member already
    // The one tap that counts: the pick must survive the search below, which empties the list, and
    // still be returned on confirming.
    logic->onTapItem(logic->sectionMap.value("W").first());
    typeText(page->searchField(), QStringLiteral("无此人"));
    QTest::keyClick(page->searchField(), Qt::Key_Return);
    EXPECT_EQ(page->list()->count(), 0);

    page->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // 周航 is missing because the tap on an existing member had no effect.
    EXPECT_EQ(result.toList(), (QVariantList{QVariantMap{{"u_id", "10004"}, {"u_name", "王磊"}}}));
}

// The picker's first frame holds the organisation's people when they come within the bound of the
// click; when they are late, the list's place says so: never an empty list as the answer.
TEST_F(MemberPickerPageTest, TheFirstFrameShowsThePeopleOrSaysTheyAreLoading)
{
    // Time for the first-frame wait is moved by hand, so "late" does not depend on how fast the
    // machine runs.
    ManualTimers timers;
    const QString users = QStringLiteral("/im-p/api/v1/project/users_list");
    const int people = 4 + int(devserver::demo::people().size());
    // Sums up what the list's place shows: the loading text while its label is up, otherwise the
    // number of rows, headers included.
    const auto place = [](MemberListPage* page) {
        return page->loadingLabel()->isVisibleTo(page) ? page->loadingLabel()->text()
                                                       : QString::number(page->list()->count());
    };
    for (const bool late : {false, true}) {
        SCOPED_TRACE(late ? "late" : "in time");
        // Held before the route opens, so the answer cannot arrive until release() below.
        server.hold(users);
        // The second pass uses the same server, which still remembers the first pass's requests,
        // so new ones are counted from here.
        const int asked = int(server.requestsTo(users).size());
        Router::instance().toNamed(QStringLiteral("/member_list"), {{"project_id", "3106"}});
        auto* page = qobject_cast<MemberListPage*>(Router::instance().currentPage());
        ASSERT_TRUE(page);
        // Set up before the event loop gets a turn, so that the page's first drawing cannot be
        // missed.
        testing_support::FirstPaint first(page, [&] { return QStringList{place(page)}; });
        ASSERT_TRUE(received(users, asked + 1));
        // Turns of the event loop in which a page shown at once would be drawn.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        if (late) {
            // Uses up the whole wait while the answer is still held: the page must now be drawn,
            // with the loading text instead of an empty list.
            timers.advance(framework::kFirstFrameWaitMs);
            ASSERT_TRUE(waitUntil([&] { return first.painted; }));
            EXPECT_EQ(first.seen, QStringList{"加载中..."});
        } else {
            EXPECT_FALSE(first.painted) << "drawn before the people: " << first.seen.value(0).toStdString();
        }
        server.release(users);
        // Late or not, the page must end up with all the people once the answer is released.
        ASSERT_TRUE(waitUntil([&] { return first.painted && place(page) == QString::number(people); }));
        if (!late) {
            EXPECT_EQ(first.seen, QStringList{QString::number(people)});
        }
        Router::instance().back();
        // The next pass opens the same route, so this one has to be left completely first.
        ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() != QStringLiteral("/member_list"); }));
    }
}
