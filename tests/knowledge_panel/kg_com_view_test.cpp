// What the project panel shows: the capacity strip and its usage text, the capacity mark, rows
// that are not ready (grey, inert, their status mark), select-all labels and the preview gate.
#include "knowledge_panel_fixture.h"

#include "components/common/elided_label.h"
#include "components/file_write/chat/components/kg_com/kg_com_header.h"
#include "components/file_write/chat/components/kg_com/kg_file_card.h"
#include "components/file_write/chat/components/kg_com/kg_file_column.h"
#include "components/file_write/chat/components/kg_com/kg_layer_section.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using kg_test::file;

// Builds panels from prepared answers and reads the result off the widgets, which are found by
// object name at any depth. The lookup gives null when there is no such widget, and the tests use
// that to tell a part that was never built from one that is merely hidden or disabled. Answers are
// set before the panel is created, since it loads on creation. Rows are gathered through their
// layer section; the cards can be replaced when the layer is redrawn, so pointers to them hold
// only until then.
template <typename W> W* child(QWidget* parent, const char* name)
{
    return parent->findChild<W*>(QString::fromLatin1(name));
}

// The built rows of a layer, by record, up to the first one not built.
std::vector<KgFileCard*> builtCards(KgLayerSection* section)
{
    // A section without a file column, such as a closed layer, gives an empty result. Stopping at
    // the first missing card keeps the index in the result equal to the row number.
    std::vector<KgFileCard*> out;
    if (KgFileColumn* files = section->files())
        for (int i = 0; i < files->rowCount() && files->card(i); ++i)
            out.push_back(files->card(i));
    return out;
}

TEST_F(KgPanelTest, CapacityStripOnlyWithAConversationLimit)
{
    KgCom* empty = projectPanel(); // its usage answer is in
    // A hidden strip would still be found, so null means that none was built.
    EXPECT_EQ(child<QWidget>(empty->header(), "kgCapacityStrip"), nullptr);

    answerLoads(Json::object(), Json::object(), Json{{"num", 1}, {"total", 9}, {"chat_total", 8}, {"active_num", 5}});
    KgCom* panel = projectPanel();
    // The usage answer can arrive after the panel is returned, so its text is waited for. Active 5
    // of a limit of 8 gives 62.5%; the num and total values play no part in it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return child<QLabel>(panel->header(), "kgUsageText"); }));
    EXPECT_EQ(child<QLabel>(panel->header(), "kgUsageText")->text(), QStringLiteral("62.5%已使用知识库容量"));
    EXPECT_NE(child<QWidget>(panel->header(), "kgCapacity"), nullptr);

    // Now 9 active against a limit of 8, which brings up the mark for being over capacity.
    answerLoads(Json::object(), Json::object(), Json{{"num", 1}, {"total", 9}, {"chat_total", 8}, {"active_num", 9}});
    KgCom* over = projectPanel();
    ASSERT_TRUE(testing_support::waitUntil([&] { return child<QWidget>(over->header(), "kgCapacityOver"); }));
    EXPECT_EQ(child<QWidget>(over->header(), "kgCapacityOver")->toolTip(),
        QStringLiteral("已超过知识库正常容量，请选择使用超长文本模型"));
}

TEST_F(KgPanelTest, TheMenusEntriesCarryTheirHelpInTooltips)
{
    KgCom* panel = projectPanel();
    auto* menuButton = child<QPushButton>(panel->header(), "kgMenu");
    ASSERT_TRUE(menuButton);
    // The click has to return while the menu is open. A menu run with exec() would hold the test
    // here until it was closed.
    menuButton->click();
    ASSERT_TRUE(testing_support::waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // QMenu does not show its actions' tooltips unless this is switched on, so the texts checked
    // below would otherwise never appear.
    EXPECT_TRUE(menu->toolTipsVisible());
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("添加内容  ⓘ"));
    EXPECT_EQ(menu->actions()[0]->toolTip(), QStringLiteral("将文件添加到项目知识库，作为AI在本项目中的背景知识"));
    EXPECT_EQ(menu->actions()[3]->toolTip(),
        QStringLiteral("将此知识库模板加入自己的收藏夹，不对外公开，同时可以在不同的项目中导入使用"));
    // An open popup would remain the application's active one and could be mistaken for the menu
    // of a later test.
    menu->close();
}

TEST_F(KgPanelTest, RowsThatAreNotReadyAreGreyAndInert)
{
    // Row 0 is ready and has a size, row 1 failed with a message, row 2 is in progress and row 3
    // has an empty status. Row 4 is ready, but its source of 2 keeps it from being opened.
    answerLoads(Json{{"core",
        {file(1, 1, 0, {{"size", 20000}}), file(2, 1, 0, {{"status", "failed"}, {"message", "扫描件"}}),
            file(3, 1, 0, {{"status", "start"}}), file(4, 1, 0, {{"status", ""}}), file(5, 1, 0, {{"source", 2}})}}});
    KgCom* panel = projectPanel();
    const std::vector<KgFileCard*> cards = builtCards(panel->section(0));
    ASSERT_EQ(cards.size(), 5u);
    EXPECT_EQ(child<ElidedLabel>(cards[0], "kgFileDetail")->text(), QStringLiteral("2025-03-01 10:00:00  2.0万 token"));
    EXPECT_NE(child<QToolButton>(cards[0], "kgRename"), nullptr);
    EXPECT_EQ(child<QLabel>(cards[1], "kgFailedMark")->toolTip(), QStringLiteral("处理失败:扫描件"));
    // Failed, in progress and empty status are treated alike: no rename button is built and the
    // box is disabled.
    for (size_t i : {1u, 2u, 3u}) {
        EXPECT_EQ(child<QToolButton>(cards[i], "kgRename"), nullptr) << i;
        EXPECT_FALSE(child<QCheckBox>(cards[i], "kgFileBox")->isEnabled()) << i;
    }
    // An empty status makes the row inert but does not count as failed.
    EXPECT_EQ(child<QLabel>(cards[3], "kgFailedMark"), nullptr);

    // A tap on an unready row does nothing; on a ready one it flips the activation.
    QTest::mouseClick(cards[2], Qt::LeftButton, {}, QPoint(200, 10));
    // The unready row was tapped just before this one. A single request that names only id "1"
    // therefore shows that the first tap sent nothing.
    QTest::mouseClick(cards[0], Qt::LeftButton, {}, QPoint(200, 10));
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.requestsTo(kg_test::kActivePath).size() == 1; }));
    EXPECT_EQ(server.requestsTo(kg_test::kActivePath)[0].json()["project_p_kg_ids"], Json::array({"1"}));

    // A file the user may not open shows "无权限查看" instead of its preview.
    // The activation rebuilt the rows.
    ASSERT_TRUE(testing_support::waitUntil([&] { return builtCards(panel->section(0)).size() == 5u; }));
    // Fetched anew, because the cards gathered earlier may have been deleted by the rebuild.
    const std::vector<KgFileCard*> rebuilt = builtCards(panel->section(0));
    // Emitting the row's signal asks for the preview directly, without depending on where in the
    // row a click would have to land.
    emit rebuilt[4]->previewRequested();
    EXPECT_EQ(toast(), QStringLiteral("无权限查看"));
    EXPECT_FALSE(Router::instance().isDialogOpen());
}

TEST_F(KgPanelTest, SelectAllRowFollowsTheLayerAndClosedLayersShowNoFiles)
{
    answerLoads(Json{{"core", {file(1, 1, 1)}}, {"special", {file(2, 2, 0)}}});
    KgCom* panel = projectPanel();
    // The label names what a click would do: a fully active layer offers to cancel the selection,
    // one with an inactive record offers to select all.
    EXPECT_EQ(child<QLabel>(panel->section(0), "kgSelectAllLabel")->text(), QStringLiteral("取消全选"));
    EXPECT_EQ(child<QLabel>(panel->section(1), "kgSelectAllLabel")->text(), QStringLiteral("全选"));
    EXPECT_EQ(child<QLabel>(panel->section(2), "kgSelectAllLabel"), nullptr); // empty layer
    EXPECT_EQ(child<QToolButton>(panel->section(3), "kgLayerAdd"), nullptr); // important chat: no "+"
    // Layers start open, so this call closes layer 0; its file column is then gone, not just
    // hidden.
    panel->state()->changeKgDataOpenStatus(0);
    EXPECT_EQ(panel->section(0)->files(), nullptr);
}

TEST_F(KgPanelTest, LiveEventRedrawsOnlyItsRow)
{
    answerLoads(Json{{"core", {file(1, 1, 0), file(2, 1, 0, {{"status", "start"}})}}});
    KgCom* panel = projectPanel();
    // These pointers are kept on purpose: the new name has to appear in the very card that was
    // there before the event.
    const std::vector<KgFileCard*> before = builtCards(panel->section(0));
    ASSERT_EQ(before.size(), 2u);
    fire("onAnyKgCom",
        jsonText(Json{{"event", "thread_project_kg"},
            {"data", {{"status", "success"}, {"data", file(2, 1, 0, {{"name", "新.pdf"}})}}}}));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return child<ElidedLabel>(before[1], "kgFileName")->text() == QStringLiteral("新.pdf"); }));
    // Compares addresses, not contents. Equal lists mean that neither card was rebuilt, including
    // the one whose record did not change.
    EXPECT_EQ(builtCards(panel->section(0)), before);
}

} // namespace
