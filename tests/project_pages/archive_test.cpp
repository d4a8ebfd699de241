// The archived projects against the stand-in server: paging, the empty state, and putting back
// and deleting through the slid row.
#include "components/common/elided_label.h"
#include "components/load_more/load_more_list.h"
#include "components/slide_row/slide_row.h"
#include "pages/archive_project/archive_project.h"
#include "pages/archive_project/archive_project_controller.h"
#include "pages/home_project/home_project_controller.h"
#include "pages_fixture.h"

#include "requests_sent.h"

#include <numeric>

namespace {

// Drives the archive page from its route to the requests it sends. The paging, empty and layout
// tests first replace the list route with a fixed number of generated rows, then open the page.
// The tests that put back or delete leave the demo data in place, because the list must shrink by
// one after the action. Checks look at three sides: the controller's rows, what the page or
// overlay shows, and the requests the server recorded.
const QString kArchiveList = QStringLiteral("/im-p/api/v1/project/list");

// Replaces the list route with projects numbered 1 to count, cut into pages by the request's own
// page and size. With 11 rows and size 10, page 1 carries ten and page 2 the last one.
void answerArchived(devserver::DevServer& server, int count)
{
    std::vector<int> ids(static_cast<size_t>(count));
    std::iota(ids.begin(), ids.end(), 1);
    // The ids are captured by value because the handler runs after this function has returned.
    server.route("GET", kArchiveList, [ids](const devserver::RecordedRequest& request) {
        return devserver::Reply::envelope(projectRows(
            ids, devserver::demo::queryNumber(request, "page", 1), devserver::demo::queryNumber(request, "size", 10)));
    });
}

} // namespace

class ArchiveTest : public PagesTest {
protected:
    // Waits for the request first and then for the rows, so a caller can read the model at once.
    // The count of one holds only while the server has no earlier list request on record.
    ArchiveProject* openArchive(int expectedRows)
    {
        auto* page = open<ArchiveProject>(QStringLiteral("/archive_project"));
        EXPECT_TRUE(page);
        EXPECT_TRUE(received(kArchiveList, 1));
        EXPECT_TRUE(waitUntil([&] { return page->controller()->projectModal.data.size() == expectedRows; }));
        return page;
    }
};

TEST_F(ArchiveTest, AnEmptyArchiveShowsNoData)
{
    answerArchived(server, 0);
    ArchiveProject* page = openArchive(0);
    // The whole query is compared as one string, so the order of the parameters counts too.
    EXPECT_EQ(
        listQueries().first().toString(QUrl::FullyDecoded), QStringLiteral("page=1&size=10&total=0&status=2&name="));
    EXPECT_TRUE(page->showsEmptyState());
}

TEST_F(ArchiveTest, PagesOfTenThenNoMoreOnlyAfterAFullPage)
{
    // With 11 rows the second page is short and ends the list, so the second onLoading sends
    // nothing: two requests. With 7 the first page is already short: one request and an empty
    // footer.
    const struct {
        int count;
        QString footerAtEnd;
    } cases[] = {{11, QStringLiteral("没有更多")}, {7, QString()}};
    for (const auto& c : cases) {
        answerArchived(server, c.count);
        // Each case counts its requests from zero; openArchive and the query count below depend on
        // it.
        server.clearRequests();
        ArchiveProject* page = openArchive(std::min(c.count, 10));
        EXPECT_EQ(page->list()->footerText(), QStringLiteral("上拉加载")) << c.count;
        await(page->controller()->onLoading());
        await(page->controller()->onLoading());
        EXPECT_EQ(page->controller()->projectModal.data.size(), c.count);
        EXPECT_EQ(page->list()->footerText(), c.footerAtEnd) << c.count;
        EXPECT_EQ(listQueries().size(), c.count > 10 ? 2 : 1);
        Router::instance().back();
    }
}

// The card is 90 pixels high and shows its four lines whole: none is squeezed below its height or
// cut by the card's edge.
TEST_F(ArchiveTest, EveryLineOfACardIsWhole)
{
    answerArchived(server, 3);
    ArchiveProject* page = openArchive(3);
    page->window()->resize(420, 700);
    const QList<QWidget*> cards = page->findChildren<QWidget*>(QStringLiteral("archiveCard"));
    ASSERT_EQ(cards.size(), 3);
    for (QWidget* card : cards) {
        ASSERT_TRUE(waitUntil([&] { return card->height() == 90; }));
        const QList<ElidedLabel*> lines = card->findChildren<ElidedLabel*>();
        ASSERT_EQ(lines.size(), 4);
        for (const ElidedLabel* line : lines) {
            SCOPED_TRACE(line->text().toStdString());
            // Moves the line's rectangle into the card's coordinates, since its own geometry is
            // relative to its direct parent.
            const QRect onCard(line->mapTo(card, QPoint(0, 0)), line->size());
            EXPECT_GE(line->height(), line->sizeHint().height());
            EXPECT_TRUE(card->rect().contains(onCard)) << onCard.y() << "+" << onCard.height();
        }
    }
}

TEST_F(ArchiveTest, PuttingBackThroughTheSlidRowReturnsTheProjectToTheBoard)
{
    ArchiveProject* page = openArchive(2); // the demo's two archived projects
    auto* row = page->findChild<SlideRow*>();
    ASSERT_TRUE(row);
    row->open();
    ASSERT_EQ(row->actionButtons().size(), 2);
    EXPECT_EQ(row->actionButtons()[0]->text(), QStringLiteral("放回原处"));
    // Read before the click, because the row leaves the model afterwards.
    const QString id = page->controller()->projectModal.data.first().id;
    row->actionButtons()[0]->click();
    ASSERT_TRUE(received(kArchiveList, 2));
    EXPECT_TRUE(waitUntil([&] { return page->controller()->projectModal.data.size() == 1; }));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("放回原处成功"));

    // A fresh board controller loads its list from the server, so finding the id there shows that
    // the server moved the project, not just the page.
    HomeProjectController board;
    await(board.initGetList());
    EXPECT_TRUE(std::any_of(board.projectModal.data.cbegin(), board.projectModal.data.cend(),
        [&](const ProjectDatum& project) { return project.id == id; }));
}

TEST_F(ArchiveTest, DeletingAsksFirst)
{
    ArchiveProject* page = openArchive(2);
    auto* row = page->findChild<SlideRow*>();
    row->open();
    row->actionButtons()[1]->click();
    QPushButton* cancel = confirmButton(false);
    ASSERT_TRUE(cancel);
    cancel->click();
    // Runs what the cancel queued, so that a request it caused would show up in the next check.
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    EXPECT_EQ(page->controller()->projectModal.data.size(), 2);

    page->findChild<SlideRow*>()->actionButtons()[1]->click();
    QPushButton* confirm = confirmButton(true);
    ASSERT_TRUE(confirm);
    confirm->click();
    EXPECT_TRUE(waitUntil([&] { return Overlay::instance().text() == QStringLiteral("删除成功"); }));
    EXPECT_TRUE(waitUntil([&] { return page->controller()->projectModal.data.size() == 1; }));
    // Exactly one request covers both passes: the cancelled one sent none.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/project/del")).size(), 1);
}
