// The project board against the stand-in server: its query, paging, order, columns, cards and
// the pin, archive and delete actions.
#include "components/common/elided_label.h"
#include "components/load_more/load_more_list.h"
#include "pages/home_project/home_project.h"
#include "pages/home_project/home_project_controller.h"
#include "pages/home_project/project_card.h"
#include "pages/project_list/project_search_box.h"
#include "pages/project_notes/project_notes_controller.h"
#include "pages_fixture.h"

#include "requests_sent.h"

#include <numeric>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

// The same path that the fixture's listQueries() reads, so routes and canned answers set through
// it are counted there too.
const QString kList = QStringLiteral("/im-p/api/v1/project/list");

// A server-side list of projects the test can change, paged like the real one.
struct ProjectStore {
    // Kept in the order served: page 1 starts at index 0. A test may read it after a delete to
    // learn what the server still holds.
    std::vector<int> ids;

    // Replaces the demo data's list and delete answers with ones computed from `ids`. Both
    // handlers capture this store by address, so it has to stay in place while the server answers
    // through them, and openBoard() must come after this call, since opening the page already
    // sends the first query.
    void install(devserver::DevServer& server)
    {
        // Cuts the page out of `ids` at the moment of the request, so a change shows in the next
        // answer. With 32 ids and a size of 30, page 2 starts at index 30 and holds two rows;
        // `total` is 32 on either page.
        server.route("GET", kList, [this](const devserver::RecordedRequest& request) {
            return devserver::Reply::envelope(projectRows(ids, devserver::demo::queryNumber(request, "page", 1),
                devserver::demo::queryNumber(request, "size", 30)));
        });
        server.route("POST", "/im-p/api/v1/project/del", [this](const devserver::RecordedRequest& request) {
            const int id = std::stoi(devserver::demo::textOf(devserver::demo::bodyOf(request), "id"));
            // Erasing closes the gap, so later ids move up by one and may cross a page boundary.
            // An id that is not in the list changes nothing and is still answered as accepted.
            std::erase(ids, id);
            return devserver::Reply::envelope(std::nullopt);
        });
    }
};

// Consecutive ids: idsFrom(1, 31) gives 1 to 31. The count must not be negative, because the cast
// would turn it into a huge size.
std::vector<int> idsFrom(int first, int count)
{
    std::vector<int> ids(static_cast<size_t>(count));
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

// The ids in row order, with the creation card included as a last "-1".
QStringList shownIds(const HomeProjectController& board)
{
    QStringList ids;
    for (const ProjectDatum& row : board.projectModal.data)
        ids.append(row.id);
    return ids;
}

} // namespace

class BoardTest : public PagesTest {
protected:
    // Opens the board and returns once its first rows are in, so tests can read the model at once
    // and count one list query so far. Routes that should shape that first load must be set before
    // the call.
    HomeProject* openBoard()
    {
        auto* page = open<HomeProject>(QStringLiteral("/home_project"));
        EXPECT_TRUE(page);
        EXPECT_TRUE(waitUntil([&] { return !page->controller()->projectModal.data.isEmpty(); }));
        return page;
    }
};

TEST_F(BoardTest, FirstQueryIsSentWholeAndTheCreationCardComesLast)
{
    HomeProject* page = openBoard();
    ASSERT_EQ(listQueries().size(), 1);
    // Comparing the whole string also fixes the order of the parameters and that an empty name is
    // sent as "name=" and not left out.
    EXPECT_EQ(listQueries().first().toString(QUrl::FullyDecoded),
        QStringLiteral("page=1&size=30&total=0&status=1&name=&order_by=create_time&sort=DESC"));

    const auto& rows = page->controller()->projectModal.data;
    ASSERT_EQ(rows.size(), 9); // eight projects in progress and the card
    EXPECT_EQ(rows.first().id, QStringLiteral("3106")); // pinned first
    EXPECT_EQ(rows.last(), HomeProjectController::creationCard());
    // The label counts projects, not rows: nine rows minus the creation card.
    EXPECT_EQ(page->countLabel()->text(), QStringLiteral("8进行中项目"));
    EXPECT_EQ(page->list()->footerText(), QStringLiteral("上拉加载"));
}

TEST_F(BoardTest, ColumnsFollowThePageWidth)
{
    // Widths on both sides of each step: 1013 is wide enough for four columns and 1012 is not, and
    // likewise 665 and 664, 525 and 524.
    const std::pair<int, int> cases[] = {{1013, 4}, {1012, 3}, {665, 3}, {664, 2}, {525, 2}, {524, 1}};
    // The pure calculation is checked first, without a page; the loop below then checks that a
    // real page applies it when resized.
    for (const auto& [width, columns] : cases)
        EXPECT_EQ(HomeProject::columnCount(width), columns) << width;

    HomeProject* page = openBoard();
    for (const auto& [width, columns] : cases) {
        window.resize(width, 800);
        // The page gets its new width through the window's layout, so columns() is read only after
        // that width has arrived.
        ASSERT_TRUE(waitUntil([&] { return page->width() == width; })) << width;
        EXPECT_EQ(page->columns(), columns) << width;
    }
}

TEST_F(BoardTest, LoadsTheNextPageAtTheEndOnceAndThenHasNoMore)
{
    // One more than a page of 30: page 1 shows 30 projects and the card, 31 rows, and page 2 adds
    // the last project, making 32.
    ProjectStore store{idsFrom(1, 31)};
    store.install(server);
    HomeProject* page = openBoard();
    HomeProjectController* board = page->controller();
    ASSERT_EQ(board->projectModal.data.size(), 31);

    // Reaching the end twice while page 2 is on its way asks for it once.
    auto first = board->onLoading();
    // Started before the first task is awaited, so it meets a load that is still under way.
    // Awaiting them one after the other would test two separate loads instead.
    auto second = board->onLoading();
    await(std::move(first));
    await(std::move(second));
    // The opening query and one for page 2; a second request for page 2 would make it three.
    ASSERT_EQ(listQueries().size(), 2);
    EXPECT_EQ(listQueries().last().queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_EQ(board->projectModal.data.size(), 32);
    // Index 30 held the creation card before. The new row takes that place and the card moves
    // behind it, rather than staying in the middle or appearing twice.
    EXPECT_EQ(board->projectModal.data[30].id, QStringLiteral("31"));
    EXPECT_EQ(board->projectModal.data.last().id, QStringLiteral("-1"));
    EXPECT_EQ(board->projectModal.data.count(HomeProjectController::creationCard()), 1);

    // All 31 projects are shown by now, so this call sends no query and only changes the footer.
    await(board->onLoading());
    EXPECT_EQ(listQueries().size(), 2);
    EXPECT_EQ(page->list()->footerText(), QStringLiteral("没有更多"));
}

TEST_F(BoardTest, ScrollingToTheEndLoadsMore)
{
    ProjectStore store{idsFrom(1, 31)};
    store.install(server);
    HomeProject* page = openBoard();
    window.resize(524, 400); // one column: the grid scrolls
    QScrollBar* bar = page->list()->verticalScrollBar();
    // Until the grid is laid out the maximum is 0, and setting the bar to it would move nothing
    // and load nothing.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    // Moves the real scroll bar instead of calling onLoading(), so the link between the list's end
    // and the load is tested as well.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(waitUntil([&] { return page->controller()->projectModal.data.size() == 32; }));
}

// At 420 wide, after the board scrolled: the "more" menu opens under its button where the button
// is now, inside the window, and the button stays while the menu is open (the card keeps its
// hover though the menu took the pointer).
TEST_F(BoardTest, TheMoreMenuOpensUnderItsButtonInsideANarrowWindow)
{
    window.resize(420, 700);
    HomeProject* page = openBoard();
    window.show();
    QScrollBar* bar = page->list()->verticalScrollBar();
    // A scroll bar clamps its value to its maximum, so the range has to exceed 114 for the next
    // line to scroll the full distance.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 200; }));
    bar->setValue(114);
    const QList<ProjectCard*> cards = page->findChildren<ProjectCard*>();
    ASSERT_GE(cards.size(), 3);
    ProjectCard* card = cards[2];
    // Sets the hover through the controller, as no real pointer is over the card. The index is the
    // card's row, so it must match the one used on `cards`.
    page->controller()->cardHoverChange(2);
    QPushButton* more = card->moreButton();
    ASSERT_TRUE(waitUntil([&] { return more->isVisible(); }));
    QTest::mouseClick(more, Qt::LeftButton);
    QWidget* menu = nullptr;
    // The assignment inside the condition is intended: it keeps the popup for the checks below,
    // and the wait ends only when that popup is visible.
    ASSERT_TRUE(waitUntil([&] { return (menu = QApplication::activePopupWidget()) && menu->isVisible(); }));
    QEvent leave(QEvent::Leave); // as the window system tells the card once the menu has the pointer
    // sendEvent() delivers before it returns, so the button's visibility can be checked right away
    // without a wait.
    QApplication::sendEvent(card, &leave);

    EXPECT_TRUE(more->isVisible());
    // A popup's geometry is in screen coordinates, so the window's rectangle is mapped to the
    // screen before the two are compared.
    const QRect shownWindow(window.mapToGlobal(QPoint(0, 0)), window.size());
    EXPECT_TRUE(shownWindow.contains(menu->geometry()))
        << "menu at " << menu->geometry().x() << "," << menu->geometry().y() << " " << menu->width() << " wide";
    const QPoint under = more->mapToGlobal(QPoint(0, more->height()));
    // The top must be exactly the first pixel row below the button, while the left edge may lie
    // further left, which leaves the menu room to stay inside a narrow window.
    EXPECT_EQ(menu->geometry().top(), under.y());
    EXPECT_LE(menu->geometry().left(), under.x());
    menu->close();
}

TEST_F(BoardTest, SortTogglesSwitchDirectionAndKey)
{
    HomeProject* page = openBoard();
    // The board starts on create_time DESC, so the first press turns it to ASC. Pressing the
    // toggle in use flips the direction, and changing to end_time starts at ASC. The last step
    // returns to create_time, left at DESC by step two, and gets ASC.
    const struct {
        const char* toggle;
        const char* orderBy;
        const char* sort;
    } steps[] = {{"create_time", "create_time", "ASC"}, {"create_time", "create_time", "DESC"},
        {"end_time", "end_time", "ASC"}, {"end_time", "end_time", "DESC"}, {"create_time", "create_time", "ASC"}};
    // The text is never submitted, yet each sort below must send it as `name`: a sort reads what
    // the box holds now.
    typeText(page->searchBox()->field(), QStringLiteral("园区")); // typed, not submitted
    int requests = int(listQueries().size());
    for (const auto& step : steps) {
        page->sortToggle(QLatin1String(step.toggle))->click();
        // Waits for exactly one more query per click; without it, last() could still be the query
        // of the step before.
        ASSERT_TRUE(received(kList, ++requests));
        const QUrlQuery query = listQueries().last();
        EXPECT_EQ(query.queryItemValue(QStringLiteral("order_by")), QLatin1String(step.orderBy));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("sort")), QLatin1String(step.sort));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), QStringLiteral("园区"));
    }
}

TEST_F(BoardTest, TypingDoesNotLoadAndEnterSearchesFromPageOne)
{
    HomeProject* page = openBoard();
    typeText(page->searchBox()->field(), QStringLiteral("知识库"));
    // Lets requests under way finish first, so a query wrongly sent by typing would be in the
    // count below.
    ASSERT_TRUE(testing_support::requestsAnswered());
    EXPECT_EQ(listQueries().size(), 1);
    QTest::keyClick(page->searchBox()->field(), Qt::Key_Return);
    ASSERT_TRUE(received(kList, 2));
    EXPECT_EQ(
        listQueries().last().queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), QStringLiteral("知识库"));
    // One matching project and the creation card.
    ASSERT_TRUE(waitUntil([&] { return page->controller()->projectModal.data.size() == 2; }));
    EXPECT_EQ(page->controller()->projectModal.data.first().name, QStringLiteral("客户服务知识库建设"));
}

TEST_F(BoardTest, ARefusedListKeepsTheRowsAndZeroesTheCount)
{
    HomeProject* page = openBoard();
    server.answer("GET", kList, devserver::Reply::envelope(std::nullopt, 1, "服务繁忙"));
    await(page->controller()->initGetList());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("服务繁忙"));
    EXPECT_TRUE(waitUntil([&] { return page->countLabel()->text() == QStringLiteral("0进行中项目"); }))
        << page->countLabel()->text().toStdString();
    // After a refusal through initGetList() the project rows are gone and the creation card alone
    // is left. An answer that is accepted but unreadable is handled differently: the tests on
    // unreadable lists expect the old rows to stay.
    EXPECT_EQ(page->controller()->projectModal.data, QList{HomeProjectController::creationCard()});
}

// "搜索" submits the box's text, every press: after a refused load too, with the text unchanged.
TEST_F(BoardTest, EachPressOfSearchLoadsAgainAfterAFailedLoad)
{
    HomeProject* page = openBoard();
    server.answer("GET", kList, devserver::Reply::envelope(std::nullopt, 1, "服务繁忙"));
    typeText(page->searchBox()->field(), QStringLiteral("园区"));
    QTest::keyClick(page->searchBox()->field(), Qt::Key_Return);
    // The zero count shows that the refused search has been dealt with, so the request count taken
    // below starts from a settled board.
    ASSERT_TRUE(waitUntil([&] { return page->countLabel()->text() == QStringLiteral("0进行中项目"); }));
    auto* search = page->searchBox()->findChild<QPushButton*>(QStringLiteral("projectSearchSubmit"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), QStringLiteral("搜索"));
    int requests = int(listQueries().size());
    // Three presses with the same text must give three queries, so a check that skips an unchanged
    // keyword would fail here.
    for (int press = 0; press < 3; ++press) {
        QTest::mouseClick(search, Qt::LeftButton);
        ASSERT_TRUE(received(kList, ++requests)) << press;
        EXPECT_EQ(
            listQueries().last().queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), QStringLiteral("园区"));
    }
}

// A sort whose list cannot be read leaves the header on the order the rows are in.
TEST_F(BoardTest, AnUnreadableSortedListKeepsTheHeadersOrder)
{
    HomeProject* page = openBoard();
    HomeProjectController* board = page->controller();
    // Recorded before the sort and compared afterwards, so the test does not depend on how the
    // header words or marks its direction.
    const QString createdText = page->sortToggle(QStringLiteral("create_time"))->text();
    const QString endText = page->sortToggle(QStringLiteral("end_time"))->text();
    const QStringList before = shownIds(*board);
    Json data = projectRows(idsFrom(1, 3), 1, 30);
    // Only the type of `total` is wrong; the rows are good. That is enough to make the whole
    // answer unreadable.
    data["total"] = "3";
    server.answer("GET", kList, devserver::Reply::envelope(data));
    await(board->onSort(QStringLiteral("end_time")));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("返回数据格式错误"));
    EXPECT_EQ(shownIds(*board), before);
    // The query must be back on the old key and direction too, not just the header; otherwise the
    // next page would be asked for in an order the shown rows do not have.
    EXPECT_EQ(board->query["order_by"], "create_time");
    EXPECT_EQ(board->query["sort"], "DESC");
    EXPECT_EQ(page->sortToggle(QStringLiteral("create_time"))->text(), createdText);
    EXPECT_EQ(page->sortToggle(QStringLiteral("end_time"))->text(), endText);
}

// A name with a line break shows on one line of the card, the break read as a space.
TEST_F(BoardTest, ANameWithALineBreakShowsOnOneLine)
{
    HomeProject* page = openBoard();
    ProjectDatum project;
    project.id = QStringLiteral("9");
    // Covers a line feed, a carriage return with line feed, and the Unicode line separator. The
    // pair "\r\n" must become one space, not two.
    project.name = QStringLiteral("第一行\n第二行\r\n第三行\u2028第四行");
    ProjectCard card(page->controller(), project, 0);
    card.resize(400, ProjectCard::kCellHeight);
    auto* name = card.findChild<ElidedLabel*>(QStringLiteral("projectName"));
    ASSERT_NE(name, nullptr);
    // Wide enough for the whole name, so that shownText() differs from the name by the breaks
    // alone and not by elision.
    name->resize(1000, name->height());
    EXPECT_EQ(name->shownText(), QStringLiteral("第一行 第二行 第三行 第四行"));
    EXPECT_EQ(name->sizeHint().height(), name->fontMetrics().height());
}

TEST_F(BoardTest, CardsShowTheDeadlineInUseAndTheMenuOfTheirRights)
{
    ProjectDatum project;
    project.endTime = QStringLiteral("2025-08-15");
    EXPECT_EQ(ProjectCard::deadlineText(project), QStringLiteral("截止时间：2025-08-15"));
    // Once a delayed end date is set it replaces the original one, which stays in the record.
    project.delayEndTime = QStringLiteral("2025-09-05");
    EXPECT_EQ(ProjectCard::deadlineText(project), QStringLiteral("截止时间：2025-09-05"));

    using Entries = QList<std::pair<QString, QString>>;
    // Each entry pairs the text shown with the action name, the same name that menuSelected()
    // takes in the tests below. The pin entry depends on isTop; archive and delete are there for
    // the creator alone.
    const struct {
        qint64 isTop;
        qint64 isCreator;
        Entries entries;
    } cases[] = {
        {0, 0, {{"收藏", "top"}}},
        {1, 0, {{"取消收藏", "no_top"}}},
        {1, 1, {{"取消收藏", "no_top"}, {"存档", "cd"}, {"删除", "del"}}},
    };
    for (const auto& c : cases) {
        project.isTop = c.isTop;
        project.isCreator = c.isCreator;
        EXPECT_EQ(ProjectCard::menuEntries(project), c.entries) << c.isTop << c.isCreator;
    }
}

TEST_F(BoardTest, OnlyTheHoveredCardShowsItsSecondRow)
{
    HomeProject* page = openBoard();
    const QList<ProjectCard*> cards = page->findChildren<ProjectCard*>();
    // The creation card is a ProjectCard as well: eight projects and one card.
    ASSERT_EQ(cards.size(), 9);
    auto shown = [&] {
        QList<bool> visible;
        // isVisibleTo() asks about the row relative to its card, so the result does not depend on
        // whether the window itself is on screen.
        for (int i = 0; i < 2; ++i)
            visible.append(cards[i]->detailRow()->isVisibleTo(cards[i]));
        return visible;
    };
    EXPECT_EQ(shown(), (QList<bool>{false, false}));
    page->controller()->cardHoverChange(1);
    EXPECT_EQ(shown(), (QList<bool>{false, true}));
    // An index of -1 means no card is hovered.
    page->controller()->cardHoverChange(-1);
    EXPECT_EQ(shown(), (QList<bool>{false, false}));
}

TEST_F(BoardTest, AProjectsSessionListNamesItToTheNotesUntilTheBoardIsBack)
{
    HomeProject* page = openBoard();
    ProjectCard* card = page->findChildren<ProjectCard*>().value(0);
    ASSERT_TRUE(card);
    const QString project = page->controller()->projectModal.data.first().id;
    QTest::mouseClick(card->aiButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/session_list"); }));
    EXPECT_EQ(getNode()->projectId(), project);
    Router::instance().back();
    // The project id must be cleared on the way back, or notes opened later would still be tied to
    // this project.
    ASSERT_TRUE(waitUntil([] { return getNode()->projectId().isEmpty(); }));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/home_project"));
}

TEST_F(BoardTest, PinAndArchiveReloadFromPageOne)
{
    HomeProjectController* board = openBoard()->controller();
    // The arguments are the action, the project's id and its row on the board.
    await(board->menuSelected(QStringLiteral("top"), QStringLiteral("3104"), 4));
    const auto pins = server.requestsTo(QStringLiteral("/im-p/api/v1/user_project_top/up"));
    ASSERT_EQ(pins.size(), 1);
    EXPECT_EQ(pins.first().json(), (Json{{"project_id", "3104"}, {"is_top", 1}}));
    EXPECT_EQ(listQueries().last().queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
    // Row 0 still belongs to 3106, which was pinned from the start, so the newly pinned project
    // comes second.
    EXPECT_EQ(board->projectModal.data[1].id, QStringLiteral("3104")); // pinned rows lead

    // The row is now 1 and no longer 4, because the reload after pinning moved the project.
    await(board->menuSelected(QStringLiteral("cd"), QStringLiteral("3104"), 1));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("存档成功"));
    EXPECT_FALSE(shownIds(*board).contains(QStringLiteral("3104")));
    // One less than the eight at the start, as the archived project has left the list of those in
    // progress.
    EXPECT_EQ(board->query["total"], 7);
}

TEST_F(BoardTest, ARefusedActionChangesNothing)
{
    HomeProjectController* board = openBoard()->controller();
    const QStringList before = shownIds(*board);
    // An id the demo server does not know, which makes it refuse the action.
    await(board->menuSelected(QStringLiteral("cd"), QStringLiteral("9999"), 0));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("项目不存在"));
    // Still just the opening query: the reload belongs to an accepted action.
    EXPECT_EQ(listQueries().size(), 1);
    EXPECT_EQ(shownIds(*board), before);
}

TEST_F(BoardTest, DeleteAsksFirstAndCancelKeepsTheCard)
{
    HomeProjectController* board = openBoard()->controller();
    // Not awaited yet: the task cannot finish until the dialog is answered, and the dialog is
    // answered further down in this same function.
    auto deleting = board->menuSelected(QStringLiteral("del"), QStringLiteral("3105"), 1);
    QPushButton* cancel = confirmButton(false);
    ASSERT_TRUE(cancel);
    const QList<QLabel*> texts = window.findChild<ConfirmDialog*>()->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(),
        [](const QLabel* label) { return label->text() == QStringLiteral("确认删除吗？"); }));
    cancel->click();
    // Lets the cancelled task run to its end, so the check that nothing was sent cannot pass
    // merely by being early.
    await(std::move(deleting));
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/im-p/api/v1/project/del")).isEmpty());
    EXPECT_TRUE(shownIds(*board).contains(QStringLiteral("3105")));
}

// Deleting a card of page 1 and then loading more must list every remaining project once: without
// the reload the project that moved up to page 1 on the server was never shown.
TEST_F(BoardTest, AfterADeleteNoProjectIsSkippedByTheNextPage)
{
    // Page 1 shows 1 to 30. Deleting 5 moves 31 up to page 1 on the server and leaves 32 alone on
    // page 2, so loading page 2 without reloading page 1 would miss 31.
    ProjectStore store{idsFrom(1, 32)};
    store.install(server);
    HomeProjectController* board = openBoard()->controller();
    auto deleting = board->menuSelected(QStringLiteral("del"), QStringLiteral("5"), 4);
    QPushButton* confirm = confirmButton(true);
    ASSERT_TRUE(confirm);
    confirm->click();
    await(std::move(deleting));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("删除成功"));
    EXPECT_EQ(listQueries().last().queryItemValue(QStringLiteral("page")), QStringLiteral("1"));

    await(board->onLoading());
    QStringList expected;
    // Read after the delete, so this is what the server still holds: 31 ids without 5, in order,
    // followed by the creation card.
    for (int id : store.ids)
        expected.append(QString::number(id));
    expected.append(QStringLiteral("-1"));
    EXPECT_EQ(shownIds(*board), expected);
}

// An accepted answer whose record cannot be read leaves the board as it was, with a notice.
TEST_F(BoardTest, AnUnreadableListKeepsTheBoardAndSaysSo)
{
    HomeProject* page = openBoard();
    HomeProjectController* board = page->controller();
    const QStringList before = shownIds(*board);
    const QString count = page->countLabel()->text();
    const Json good = projectRows(idsFrom(1, 3), 1, 30);
    // Each case spoils one value of an otherwise good answer. The spoiled rows are the first,
    // second and third in turn, so one bad row anywhere must reject the whole list.
    const struct {
        const char* name;
        std::function<void(Json&)> spoil;
    } cases[] = {
        {"total as text", [](Json& d) { d["total"] = "3"; }},
        {"rows not a list", [](Json& d) { d["data"] = "rows"; }},
        {"id a list", [](Json& d) { d["data"][0]["id"] = Json::array(); }},
        {"name a number", [](Json& d) { d["data"][1]["name"] = 5; }},
        {"is_top as text", [](Json& d) { d["data"][2]["is_top"] = "1"; }},
    };
    for (const auto& c : cases) {
        // A fresh copy each time, so the damage of one case does not carry over to the next.
        Json data = good;
        c.spoil(data);
        server.answer("GET", kList, devserver::Reply::envelope(data));
        // Every case expects the same notice, so the previous one is removed first; left showing,
        // it would satisfy the checks by itself.
        Overlay::instance().dismiss();
        await(board->onRefresh());
        EXPECT_EQ(shownIds(*board), before) << c.name;
        EXPECT_EQ(page->countLabel()->text(), count) << c.name;
        EXPECT_TRUE(Overlay::instance().isShowing()) << c.name;
        EXPECT_EQ(Overlay::instance().text(), QStringLiteral("返回数据格式错误")) << c.name;
    }
}
