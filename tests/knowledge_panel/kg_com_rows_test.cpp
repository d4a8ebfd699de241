// A layer of thousands of files: the panel builds only the rows in view, keeps them so while it
// scrolls and resizes, and a row built late speaks for its own file.
#include "knowledge_panel_fixture.h"

#include "components/file_write/chat/components/kg_com/kg_file_card.h"

#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

using kg_test::file;

class KgRowsTest : public KgPanelTest {
protected:
    // A project panel whose core layer holds `count` files (ids 1..count).
    KgCom* bigPanel(int count)
    {
        Json core = Json::array();
        for (int id = 1; id <= count; ++id)
            core.push_back(file(id, 1));
        answerLoads(Json{{"core", core}, {"special", {file(count + 1, 2)}}});
        return projectPanel();
    }

    // The rows alive under the panel, after the dropped ones are gone.
    static QList<KgFileCard*> rows(KgCom* panel)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return panel->findChildren<KgFileCard*>();
    }

    static QScrollArea* list(KgCom* panel) { return panel->findChild<QScrollArea*>(QStringLiteral("kgLayers")); }

    // The row under the middle of the list's viewport.
    static KgFileCard* rowInTheMiddle(KgCom* panel)
    {
        QWidget* viewport = list(panel)->viewport();
        for (QWidget* w = viewport->childAt(viewport->rect().center()); w; w = w->parentWidget())
            if (auto* row = qobject_cast<KgFileCard*>(w))
                return row;
        return nullptr;
    }

    // The number of rows that fit the viewport, twice (the view and a margin each side).
    static int bound(KgCom* panel)
    {
        const QList<KgFileCard*> built = panel->findChildren<KgFileCard*>();
        return built.isEmpty() ? 0 : 2 * (list(panel)->viewport()->height() / std::max(1, built[0]->height()) + 1);
    }
};

TEST_F(KgRowsTest, ALoadOfThousandsBuildsTheRowsInViewAndScrollingKeepsItSo)
{
    KgCom* panel = bigPanel(5000);
    ASSERT_EQ(panel->state()->kgData[0].size(), 5000u);
    const int most = bound(panel);
    ASSERT_GT(most, 0);
    EXPECT_LE(rows(panel).size(), most);
    ASSERT_NE(rowInTheMiddle(panel), nullptr); // the view is filled

    QScrollBar* bar = list(panel)->verticalScrollBar();
    // The bar measures every file once the layouts have settled.
    EXPECT_TRUE(testing_support::waitUntil([&] { return bar->maximum() > 5000 * 30; })) << bar->maximum();
    EXPECT_LE(rows(panel).size(), most);
    struct Stop {
        const char* where;
        int value;
    } stops[] = {{"middle", bar->maximum() / 2}, {"end", bar->maximum()}, {"top", 0}, {"a third", bar->maximum() / 3}};
    for (const Stop& stop : stops) {
        bar->setValue(stop.value);
        testing_support::deliverQueued();
        EXPECT_LE(rows(panel).size(), most) << stop.where;
        KgFileCard* row = rowInTheMiddle(panel);
        ASSERT_NE(row, nullptr) << stop.where;
        EXPECT_EQ(row->width(), row->parentWidget()->width()) << stop.where;
    }

    // A row built after scrolling ticks its own file.
    KgFileCard* row = rowInTheMiddle(panel);
    const Json id = row->record()["id"];
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(200, 10));
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestsTo(kg_test::kActivePath).size() == 1; }));
    EXPECT_EQ(server.requestsTo(kg_test::kActivePath)[0].json()["project_p_kg_ids"],
        Json::array({kg_file::idText(id).toStdString()}));
}

TEST_F(KgRowsTest, ResizingFollowsTheViewAndRowsSpanTheWidth)
{
    KgCom* panel = bigPanel(2000);
    for (const QSize size : {QSize(300, 400), QSize(1200, 1000), QSize(480, 700)}) {
        panel->resize(size);
        testing_support::deliverQueued();
        const QList<KgFileCard*> built = rows(panel);
        EXPECT_LE(built.size(), bound(panel)) << size.width();
        ASSERT_NE(rowInTheMiddle(panel), nullptr) << size.width();
        for (KgFileCard* row : built)
            EXPECT_EQ(row->width(), row->parentWidget()->width()) << size.width();
    }
}

TEST_F(KgRowsTest, TabWalksTheBuiltRowsTopToBottomAfterScrollingUp)
{
    KgCom* panel = bigPanel(400);
    QScrollBar* bar = list(panel)->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    testing_support::deliverQueued();
    bar->setValue(bar->maximum() / 2 - 300); // rows above the built ones are built last
    testing_support::deliverQueued();
    QList<KgFileCard*> built = rows(panel);
    std::sort(built.begin(), built.end(), [](KgFileCard* a, KgFileCard* b) { return a->y() < b->y(); });
    ASSERT_GE(built.size(), 3);
    // From one row's box, Tab passes that row's own buttons, then the next row's box.
    QWidget* next = built[0]->findChild<QCheckBox*>(QStringLiteral("kgFileBox"));
    for (int step = 0; step < 1000 && built[0]->isAncestorOf(next); ++step) {
        do
            next = next->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisibleTo(panel) || !next->isEnabled());
    }
    EXPECT_EQ(next, built[1]->findChild<QCheckBox*>(QStringLiteral("kgFileBox")));
}

} // namespace
