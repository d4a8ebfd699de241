// The report page as the user sees it: pane widths, handles and toggles, the tools on an empty
// outline and while writing, the tree's rows and menu, the node dialogs, the amendment preview
// and the outline generation panel.
#include "report_fixture.h"

#include "components/common/elided_label.h"
#include "components/file_write/chat/chat_view.h"
#include "components/file_write/chat/components/last_ai_edit_preview/last_ai_edit_preview.h"
#include "components/file_write/outline_view/outline_view.h"
#include "components/markdown_editor/markdown_controller.h"
#include "devserver/reply.h"
#include "pages/project_report/components/tree/report_tree_view.h"
#include "pages/project_report/report_node_dialogs.h"
#include "pages/project_report/report_panes.h"
#include "utils/dialogs/confirm_dialog.h"

#include "in_sight.h"
#include "requests_sent.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The shown widget of type T in any window (dialogs lie over the page's window).
template <typename T> T* findShown()
{
    // findChildren looks only below each top-level widget, so a T that is itself a window is not
    // found. Hidden ones are skipped because a closed dialog may still exist. Callers must check
    // for null.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (T* found : top->findChildren<T*>())
            if (found->isVisible())
                return found;
    return nullptr;
}

// Reads the controller's own numbers, not the laid-out pixels, so they can be compared exactly and
// in one expectation.
std::array<double, 3> widthsOf(const ProjectReportLogic& logic)
{
    return {logic.widths.left, logic.widths.center, logic.widths.right};
}

// A tool holds two buttons, icon and label, and the label is clicked unless `icon` is set. The
// return type is void because ASSERT_NE returns on failure; that leaves only this helper, so the
// calling test carries on.
void clickTool(ReportOutlinePane* pane, const char* key, bool icon = false)
{
    QWidget* tool = pane->tool(QString::fromUtf8(key));
    ASSERT_NE(tool, nullptr) << key;
    auto* part
        = tool->findChild<QPushButton*>(icon ? QStringLiteral("reportToolIcon") : QStringLiteral("reportToolLabel"));
    QTest::mouseClick(part, Qt::LeftButton);
}

TEST_F(ReportTest, PanesTakeTheirWidthsAndFollowHandlesAndToggles)
{
    openPage();
    // The three add up to 350 + 630 + 420 = 1400, the width that the drag and the toggle below
    // share out again.
    EXPECT_EQ(widthsOf(*logic), (std::array{350.0, 630.0, 420.0}));
    ReportHandle* handle = page->leftHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 100));
    EXPECT_TRUE(logic->leftHandleDragging);
    // Built by hand so that it says the left button is held: a move has no triggering button, only
    // held ones. From x 2 to x 52 the handle travels 50 pixels, which go from the editor to the
    // outline: 350 to 400 and 630 to 580.
    QMouseEvent move(QEvent::MouseMove, QPointF(52, 100), handle->mapToGlobal(QPointF(52, 100)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns only after the handle has dealt with the move, so the release cannot
    // overtake it.
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(52, 100));
    EXPECT_FALSE(logic->leftHandleDragging);
    EXPECT_EQ(widthsOf(*logic), (std::array{400.0, 580.0, 420.0}));
    QTest::mouseClick(page->editorPane()->toggle(), Qt::LeftButton);
    // Closing the outline hands its 400 to the chat, 420 + 400 = 820, and the editor keeps its
    // 580.
    EXPECT_EQ(widthsOf(*logic), (std::array{0.0, 580.0, 820.0}));
    EXPECT_FALSE(page->outlinePane()->isVisible());
    // A node edit refreshes the page fully: the defaults return.
    logic->menuNode = shared(QStringLiteral("三、结论与建议"));
    logic->editNodeText = QStringLiteral("三、结论");
    ASSERT_TRUE(testing_support::await(logic->editReportNode()));
    EXPECT_EQ(widthsOf(*logic), (std::array{350.0, 630.0, 420.0}));
    // Waited for, because the chat view need not be back the moment the save returns.
    EXPECT_TRUE(testing_support::waitUntil([&] { return page->chatPane()->findChild<filewrite::ChatView*>(); }));
}

// At every window width and after each toggle, a pane keeps the width its content can use or
// gives way whole to its toggle, which stays in sight as the way back; the chapter's title in the
// editor's header is cut, with an ellipsis, only where its row is short.
TEST_F(ReportTest, EachPaneKeepsItsLeastWidthOrGivesWayToItsToggle)
{
    using testing_support::describeIn;
    openPage();
    // Selects a chapter, which gives the editor's header a title that can be cut.
    logic->nodeClick(shared(QStringLiteral("1.1 项目背景")));
    QWidget* chatToggle = page->chatPane()->findChild<QToolButton*>(QStringLiteral("reportCenterToggle"));
    ASSERT_TRUE(chatToggle && page->chatPane()->findChild<filewrite::ChatView*>());
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // Geometry is read only after the layouts have settled; before that the panes could still
        // have their widths from the previous step.
        testing_support::settleLayouts();
        // One row per pane: its least width and the content that must vanish when the pane gives
        // way. The outline has no such content to check, so it passes null. The chat's least is
        // capped at the page's width, so on a page narrower than kLeastChat a chat that fills the
        // page counts as whole.
        const struct {
            const char* name;
            QWidget* pane;
            double least;
            QWidget* content; // hidden while the pane has given way
        } panes[] = {{"outline", page->outlinePane(), PaneWidths::kLeastOutline, nullptr},
            {"editor", page->editorPane(), PaneWidths::kLeastEditor, page->editorPane()->editor()},
            {"chat", page->chatPane(), std::min(PaneWidths::kLeastChat, page->availableWidth()),
                page->chatPane()->findChild<filewrite::ChatView*>()}};
        for (const auto& [name, pane, least, content] : panes) {
            // A pane closed altogether has no width to judge; only a pane on screen has to be
            // whole or a strip.
            if (!pane->isVisible())
                continue;
            const bool whole = pane->width() >= least;
            // Any width between the strip and the least is the failure looked for: content
            // squeezed below what it can use.
            EXPECT_TRUE(whole || pane->width() <= PaneWidths::kStrip)
                << name << " " << describeIn(pane, page).toStdString();
            if (content) {
                EXPECT_EQ(content->isVisible(), whole) << name;
            }
        }
        // The cast gives both entries one type, which a braced list in a range-for needs.
        for (QWidget* toggle : {chatToggle, static_cast<QWidget*>(page->editorPane()->toggle())})
            if (toggle->isVisible()) {
                EXPECT_TRUE(testing_support::wholeInSight(toggle, page)) << describeIn(toggle, page).toStdString();
            }
        const ElidedLabel* title = page->editorPane()->chapterTitle();
        // The shown text differs from the full text only when the label has cut it, and the cut is
        // judged only while the editor itself is on screen.
        if (page->editorPane()->editor()->isVisible() && title->shownText() != title->text()) {
            EXPECT_TRUE(testing_support::cutWithEllipsis(title->shownText(), title->fontMetrics(), title->width()));
            // Short: the header cannot hold the whole title beside "正文编辑".
            const QWidget* header = title->parentWidget();
            // A header narrower than its size hint is truly short of room; a cut title in a wider
            // header would mean that the row shares out its space badly.
            EXPECT_LT(header->width(), header->sizeHint().width()) << describeIn(header, page).toStdString();
        }
    };
    for (const int windowWidth : {420, 780, 800, 900, 1024, 1600}) {
        SCOPED_TRACE(testing::Message() << windowWidth);
        // The same page goes through all the widths, so each step also exercises the change from
        // the one before.
        host.resize(windowWidth, 800);
        check("full build");
        // Read before the click, since the toggle changes it. A width of 0 means closed.
        const bool editorWasOpen = logic->widths.center != 0;
        QTest::mouseClick(chatToggle, Qt::LeftButton);
        check("the chat's toggle");
        if (!editorWasOpen) { // opened: the editor shows whole
            EXPECT_GE(page->editorPane()->width(), PaneWidths::kLeastEditor);
        }
        // The editor's toggle sits in the editor's pane, so it can be clicked only while that pane
        // is on screen.
        if (page->editorPane()->isVisible()) {
            // As with the editor above, the state before the click tells whether this click opens
            // the outline and so whether it must show whole.
            const bool outlineWasOpen = logic->widths.left != 0;
            QTest::mouseClick(page->editorPane()->toggle(), Qt::LeftButton);
            check("the editor's toggle");
            if (!outlineWasOpen) {
                EXPECT_GE(page->outlinePane()->width(), PaneWidths::kLeastOutline);
            }
        }
    }
}

TEST_F(ReportTest, AnEmptyOutlineRefusesTheToolsThatNeedIt)
{
    // Set before the page is opened, because opening is what loads the tree. That is why this case
    // navigates by itself instead of calling openPage, and fills in `page` and `logic`, which the
    // rest of the test uses.
    server.answer("GET", QString::fromLatin1(kTreePath),
        devserver::Reply::envelope(Json{{"list", Json::array()}, {"title", "空报告"}}));
    Router::instance().toNamed(QStringLiteral("/file_write"),
        {{QStringLiteral("project_id"), QStringLiteral("p-1")}, {QStringLiteral("report_id"), QStringLiteral("777")}});
    page = qobject_cast<ProjectReportPage*>(Router::instance().currentPage());
    ASSERT_NE(page, nullptr);
    logic = page->logic();
    // The title comes in the same reply as the empty list, so its arrival shows that the reply has
    // been applied.
    ASSERT_TRUE(testing_support::waitUntil([&] { return logic->reportInfo["title"] == "空报告"; }));
    for (const char* key : {"amend", "points", "export"}) {
        // All three tools give the same message, so a toast left from the previous one would let a
        // silent tool pass.
        Overlay::instance().dismiss();
        clickTool(page->outlinePane(), key);
        EXPECT_EQ(toast(), QStringLiteral("请先生成大纲")) << key;
        // A greyed tool still takes clicks; it has to, or the message could not appear.
        EXPECT_TRUE(page->outlinePane()->tool(QString::fromUtf8(key))->property("grey").toBool());
    }
    // None of the three refused tools may have left the page.
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/file_write"));
    // Generating an outline is the way out of the empty state, so this tool must keep working.
    clickTool(page->outlinePane(), "outline");
    EXPECT_EQ(Router::instance().stack().last(), QStringLiteral("reportOutlineView"));
    auto* outline = findShown<OutlineView>();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->startButton()->text(), QStringLiteral("开始"));
}

TEST_F(ReportTest, WhileWritingOnlyStopBackHandlesAndTogglesWork)
{
    openPage();
    logic->isAutoWriting = true;
    logic->canStopWrite = true;
    // The flags are plain fields, and setting them redraws nothing. The update names the three
    // panes so that the veils and the stop label appear.
    logic->update({QStringLiteral("leftView"), QStringLiteral("centerView"), QStringLiteral("rightView")});
    ReportOutlinePane* pane = page->outlinePane();
    EXPECT_TRUE(pane->veil()->isVisible());
    EXPECT_TRUE(page->editorPane()->veil()->isVisible());
    auto* label = pane->tool(QStringLiteral("autoWrite"))->findChild<QPushButton*>(QStringLiteral("reportToolLabel"));
    EXPECT_EQ(label->text(), QStringLiteral("停止撰写"));
    // QTest sends the click straight to the button, past the veil lying over it, so the tool
    // itself must refuse while writing.
    clickTool(pane, "outline", true);
    EXPECT_EQ(Router::instance().stack().last(), QStringLiteral("/file_write"));
    QTest::mouseClick(page->editorPane()->toggle(), Qt::LeftButton);
    // The first click closes the outline and the second brings it back at its default 350, so the
    // toggle works in both directions during writing.
    EXPECT_EQ(logic->widths.left, 0.0);
    QTest::mouseClick(page->editorPane()->toggle(), Qt::LeftButton);
    EXPECT_EQ(logic->widths.left, 350.0);
    QStringList heard;
    // Serves as the owner of the subscription below.
    QObject listener;
    auto listening = eventBus().on(&listener, [&heard](const BusModel& message) {
        // Writes a message without data as "null" and one with an empty string as nothing after
        // the sign, so the "getFileWriteList=" awaited below means empty data, not missing data.
        heard << message.name.value_or(QString()) + QLatin1Char('=') + message.data.value_or(QStringLiteral("null"));
    });
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("reportBack")), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return heard.contains(QStringLiteral("getFileWriteList=")); }));
    EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/home"));
}

TEST_F(ReportTest, TreeRowsSelectCheckAndOfferTheirMenu)
{
    openPage();
    report_outline::Tree* tree = page->outlinePane()->tree();
    // The id is kept rather than the row, because rows are looked up anew after the tree changes.
    const QString leaf = node(QStringLiteral("1.1 项目背景"))->task.id;
    QWidget* row = tree->rowOf(leaf);
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->findChild<QCheckBox*>(QStringLiteral("treeCheck")), nullptr);
    EXPECT_NE(row->findChild<QWidget*>(QStringLiteral("treeTextMark")), nullptr);
    QWidget* parentRow = tree->rowOf(node(QStringLiteral("一、项目概述"))->task.id);
    // Only leaves can be checked for writing; a chapter with children has no box.
    EXPECT_EQ(parentRow->findChild<QCheckBox*>(QStringLiteral("treeCheck")), nullptr);
    EXPECT_NE(tree->rowOf(node(QStringLiteral("1.2 研究目标"))->task.id)
                  ->findChild<QWidget*>(QStringLiteral("treeRecordsDot")),
        nullptr);

    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(200, 10));
    ASSERT_TRUE(testing_support::waitUntil([&] { return logic->selectedNode->task.id == leaf; }));
    // Looked up again, since selecting may have rebuilt the rows and left the earlier pointer
    // behind.
    row = tree->rowOf(leaf);
    row->findChild<QCheckBox*>(QStringLiteral("treeCheck"))->click();
    EXPECT_EQ(logic->reportTaskIds, QStringList{leaf});
    // The pulse on the writing tool shows once a task is checked.
    EXPECT_TRUE(page->outlinePane()
                    ->tool(QStringLiteral("autoWrite"))
                    ->findChild<QWidget*>(QStringLiteral("reportAutoWritePulse"))
                    ->isVisible());

    // The arrow folds a parent without selecting it.
    tree->rowOf(node(QStringLiteral("一、项目概述"))->task.id)
        ->findChild<QToolButton*>(QStringLiteral("treeArrow"))
        ->click();
    // A row folded away is no longer found at all, so null is the sign of the fold.
    ASSERT_TRUE(testing_support::waitUntil([&] { return tree->rowOf(leaf) == nullptr; }));
    EXPECT_EQ(logic->selectedNode->task.id, leaf);

    QStringList labels;
    // Read from the static list that gives the menu its order, so no menu has to be opened.
    for (const auto& [label, kind] : report_outline::Tree::menuEntries())
        labels << label;
    EXPECT_EQ(labels, (QStringList{"编辑要点", "添加节点", "编辑节点", "删除节点"}));
}

TEST_F(ReportTest, NodeDialogsSubmitOnlyByTheirButton)
{
    openPage();
    logic->menuNode = shared(QStringLiteral("2.2 政策环境"));
    report_node_dialogs::openAdd(*logic);
    ASSERT_EQ(Router::instance().stack().last(), QStringLiteral("reportNodeAdd"));
    auto* dialog = findShown<ReportNodeDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->nameField()->insert(QStringLiteral("新节点"));
    QTest::keyClick(dialog->nameField(), Qt::Key_Return);
    // Lets anything the Return key might have queued run first; otherwise the two checks below
    // could pass merely by being early.
    testing_support::deliverQueued();
    // Nothing may be on its way and nothing may have arrived: together these rule out a request
    // sent by the key.
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/app/base/getSn")).isEmpty());
    dialog->submitButton()->click();
    // The dialog leaves the stack once the add is through, so the new node can be looked up right
    // after.
    ASSERT_TRUE(
        testing_support::waitUntil([] { return Router::instance().stack().last() == QStringLiteral("/file_write"); }));
    EXPECT_NE(node(QStringLiteral("新节点")), nullptr);
    EXPECT_EQ(logic->addNodeText, QStringLiteral("新节点")); // kept for the next time

    logic->menuNode = shared(QStringLiteral("新节点"));
    // Opening the dialog deletes nothing; the node goes only after the confirm button is clicked.
    report_node_dialogs::openDelete(*logic);
    auto* confirm = findShown<ConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->confirmButton()->click();
    ASSERT_TRUE(testing_support::waitUntil([&] { return node(QStringLiteral("新节点")) == nullptr; }));
    EXPECT_EQ(Router::instance().stack().last(), QStringLiteral("/file_write"));
}

TEST_F(ReportTest, TheAmendmentPreviewShowsTheRecordsOnce)
{
    openPage();
    logic->nodeClick(shared(QStringLiteral("1.2 研究目标")));
    QPushButton* chip = page->editorPane()->amendmentChip();
    // isHidden asks for the chip's own flag, whatever its parents do, so it tells whether this
    // chapter has records.
    EXPECT_FALSE(chip->isHidden());
    QString first;
    // Opened twice on the same chapter: if building the preview changed the stored records or
    // added them again, the second text would differ from the first.
    for (int time = 0; time < 2; ++time) {
        chip->click();
        auto* preview = findShown<LastAIEditPreview>();
        ASSERT_NE(preview, nullptr);
        const QString shown = preview->controller()->getMarkdown();
        EXPECT_TRUE(preview->controller()->readOnly());
        if (time == 0)
            first = shown;
        EXPECT_EQ(shown, first);
        Router::instance().back();
        // Lets the closed preview go before the next round, so that findShown cannot return the
        // old one.
        testing_support::deliverQueued();
    }
    // The replaced word has to appear struck out in markdown, beside the wording the records hold.
    EXPECT_TRUE(first.contains(QStringLiteral("选址与布局"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("~~布局~~"))) << first.toStdString();
    // This chapter has no records, so the same chip must hide when the selection moves to it.
    logic->nodeClick(shared(QStringLiteral("1.1 项目背景")));
    EXPECT_TRUE(chip->isHidden());
}

// The form's text fields keep 160 pixels, whole in sight, at every width of the panel: where a
// field has no room beside its caption, the caption goes above it.
TEST(OutlineViewForm, ItsTextFieldsKeepTheirLeastWidthAtEveryWidth)
{
    // The form is shown on its own, without the page or a server.
    OutlineView view;
    view.resize(800, 700);
    view.show();
    for (const int width : {320, 380, 520, 800}) {
        SCOPED_TRACE(width);
        view.resize(width, 700);
        // Without this the fields would still have the widths from the previous size.
        testing_support::settleLayouts();
        for (const char* name : {"outlineTitle", "outlineWordCount"}) {
            auto* field = view.findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(field, nullptr);
            EXPECT_GE(field->width(), 160) << name;
            EXPECT_TRUE(testing_support::wholeAcross(field, &view))
                << testing_support::describeIn(field, &view).toStdString();
        }
    }
}

TEST(OutlineViewCount, OneLeadingZeroGoesPerChange)
{
    // One call removes one zero: "007" becomes "07", and it takes another change to reach "7". A
    // lone "0" and an empty text stay as they are.
    const std::pair<const char*, const char*> cases[]
        = {{"05", "5"}, {"0", "0"}, {"007", "07"}, {"10", "10"}, {"", ""}};
    for (const auto& [typed, kept] : cases)
        EXPECT_EQ(OutlineView::trimmedCount(QString::fromLatin1(typed)), QString::fromLatin1(kept)) << typed;
}

} // namespace
