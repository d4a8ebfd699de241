// The workspace's views around the chat on the demo server: the chat controls popup, the expert
// picker, the attachment chips, the drag auto-scroll, the expert full view and the left tab menu's
// way back to the session list.
#include "../project_pages/pages_fixture.h"

#include "components/chat/attachment_chip.h"
#include "components/chat/expert_box.h"
#include "components/chat_engine/preview_controller.h"
#include "components/chat_engine/scroll_follower.h"
#include "components/file_write/chat/components/kg_com/kg_com.h"
#include "components/text_preview/text_preview_view.h"
#include "pages/project_info/project_manager/project_manager_controller.h"
#include "pages/project_info/project_manager/project_manager_page.h"
#include "pages/project_info/project_manager/view/chat_controls_popup.h"
#include "pages/project_info/project_manager/view/drag_auto_scroll.h"
#include "pages/project_info/session_list/menu/left_tab_menu.h"
#include "services/project_material_api.h"
#include "utils/web_view/embedded_web_view.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// Runs each test on the project 3106 that the demo server offers. The second of its two sessions
// is kept in `session`, and openWorkspace() passes that session's id to the route.
class WorkspaceViewsTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        // The factory is global, so it must be swapped before a page opens. This one returns null,
        // so no real web view is made here.
        setEmbeddedWebViewFactory([](QWidget*) { return nullptr; });
        const SessionListModel sessions = await(ProjectMaterialAPI::getSessionList({{"project_id", "3106"}}));
        ASSERT_EQ(sessions.data.size(), 2);
        session = sessions.data[1];
    }
    void TearDown() override
    {
        // An empty factory drops the stub, so it does not leak into tests of other fixtures that
        // run later in the same process.
        setEmbeddedWebViewFactory({});
        PagesTest::TearDown();
    }

    // Opens the page and waits until its controller reports that it has started, so tests can
    // write to the engine straight away. The check is EXPECT because ASSERT needs a void function;
    // after a timeout the page is still returned and the test goes on with a recorded failure.
    ProjectManagerPage* openWorkspace()
    {
        auto* page = open<ProjectManagerPage>(
            QStringLiteral("/project_manager"), {{"project_id", "3106"}, {"session_id", session.id}});
        EXPECT_TRUE(waitUntil([&] { return page->controller().isStarted(); }));
        return page;
    }

    // Gathers texts from the whole widget tree below `in`, since findChildren is recursive by
    // default. Labels nested in cards are therefore included.
    static QStringList labelTexts(QWidget* in)
    {
        QStringList texts;
        for (auto* label : in->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }

    SessionItemModel session;
};

} // namespace

TEST_F(WorkspaceViewsTest, PopupListsCreationsKnowledgeAndAttachmentsAndOpensACreation)
{
    ProjectManagerPage* page = openWorkspace();
    ProjectManagerController& controller = page->controller();
    // The uploaded file is put in place before the drawer opens, so the popup has it to show when
    // it first appears.
    controller.engine().inputFiles = Json::array(
        {Json{{"name", "需求.docx"}, {"create_time", "2025-03-01"}, {"content", "正文"}, {"status", "success"}}});
    controller.preview().showRightDrawerChange(true);
    ASSERT_TRUE(waitUntil([&] { return page->popup() != nullptr; }));
    const QStringList texts = labelTexts(page->popup());
    for (const char* text : {"项目知识库", "创作内容", "聊天框上传的内容", "需求.docx"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    EXPECT_NE(page->popup()->findChild<KgCom*>(), nullptr);
    EXPECT_EQ(page->popup()->width(), 426);

    // Writing the list is a plain assignment that notifies nobody; the changed() signal emitted by
    // hand afterwards is what tells the view.
    controller.preview().codeList = Json::array({Json{{"create_time", "2025-03-02"},
        {"content", {{"title", "能耗流程"}, {"content", "graph TD; A-->B"}, {"type", "language-mermaid"}}}}});
    emit controller.preview().changed();
    QLabel* title = nullptr;
    // The labels are searched afresh on every poll, because the card appears only after the popup
    // has handled the change. The match is stored in `title` for the click below.
    ASSERT_TRUE(waitUntil([&] {
        for (auto* label : page->popup()->findChildren<QLabel*>(QStringLiteral("cardTitle")))
            if (label->text() == QStringLiteral("能耗流程"))
                title = label;
        return title != nullptr;
    }));
    QTest::mouseClick(title, Qt::LeftButton);
    // One click has two effects: the sandbox opens with the creation's data and the drawer flag
    // falls. The popup itself may go a little later, hence the separate wait at the end.
    ASSERT_TRUE(waitUntil([&] { return controller.preview().showSandbox; }));
    EXPECT_FALSE(controller.preview().showRightDrawer);
    EXPECT_EQ(controller.preview().sandboxData.value("title", ""), "能耗流程");
    EXPECT_TRUE(waitUntil([&] { return page->popup() == nullptr; }));
}

TEST_F(WorkspaceViewsTest, ExpertPickerListsExpertsAndIsInertWhileAnswering)
{
    ExpertBox box;
    const Json list = Json::array({Json{{"value", "-2"}, {"label", "无专家"}, {"name", "无专家"}},
        Json{{"value", "7"}, {"label", "能耗专家"}, {"name", "能耗专家"}},
        Json{{"value", "多专家"}, {"label", "多专家"}, {"name", "多专家"}}});
    box.setState(
        {.expertList = list, .expertId = "7", .pickerText = "能耗专家", .openExpert = false, .answering = false});
    QSignalSpy chosen(&box, &ExpertBox::expertChosen);
    QSignalSpy several(&box, &ExpertBox::openExpertChanged);
    // The caller owns the menu that buildMenu() returns. The test triggers its actions directly
    // and never shows it.
    std::unique_ptr<QMenu> menu(box.buildMenu());
    QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3); // two entries and the several-experts row
    EXPECT_EQ(actions[0]->text(), QStringLiteral("无专家"));
    EXPECT_FALSE(actions[0]->isChecked());
    // The check mark follows expertId: "7" matches the second record, so actions[1] is checked and
    // actions[0] is not.
    EXPECT_TRUE(actions[1]->isChecked());
    actions[0]->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), QStringLiteral("-2"));
    // The switch starts off because openExpert is false, so one click turns it on and the signal
    // carries true.
    menu->findChild<QCheckBox*>(QStringLiteral("severalExpertsSwitch"))->click();
    ASSERT_EQ(several.size(), 1);
    EXPECT_TRUE(several[0][0].toBool());

    // Only `answering` differs from the first state. The menu is built again after setState(), and
    // the expert entries must now come out disabled.
    box.setState(
        {.expertList = list, .expertId = "7", .pickerText = "能耗专家", .openExpert = false, .answering = true});
    menu.reset(box.buildMenu());
    EXPECT_FALSE(menu->actions()[0]->isEnabled());
    EXPECT_FALSE(menu->actions()[1]->isEnabled());
}

TEST_F(WorkspaceViewsTest, ChipsVeilFilesInProcessingAndOpenTheirContent)
{
    // One case for a chip: the file record, the veil expected over it (empty for none) and whether
    // it shows a picture.
    struct ChipRow {
        Json record;
        const char* veil;
        bool picture;
    };
    // The status decides the veil: "start" and "failed" are expected back as they stand, while
    // "success" gives an empty string. Only the lower-case png row counts as a picture.
    const ChipRow rows[] = {
        {Json{{"name", "a.png"}, {"ext", "png"}, {"file", ""}, {"status", "success"}}, "", true},
        {Json{{"name", "b.JPG"}, {"ext", "JPG"}, {"status", "success"}}, "", false}, // case-sensitive
        {Json{{"name", "c.pdf"}, {"ext", "pdf"}, {"status", "start"}}, "start", false},
        {Json{{"name", "d.pdf"}, {"ext", "pdf"}, {"status", "failed"}}, "failed", false},
        {Json{{"name", "e.txt"}, {"ext", "txt"}}, "", false}, // no status: no veil
    };
    for (const auto& row : rows) {
        AttachmentChip chip(row.record, true);
        EXPECT_EQ(chip.veil(), QString::fromLatin1(row.veil)) << row.record.dump();
        EXPECT_EQ(chip.showsPicture(), row.picture) << row.record.dump();
        EXPECT_EQ(chip.findChild<QWidget*>(QStringLiteral("attachmentTile"))->size(), AttachmentChip::kTileSize);
    }
    // Row 3 is the failed d.pdf. With false as the second argument the chip has no remove button,
    // and its failure label explains itself by tooltip.
    AttachmentChip failed(rows[3].record, false);
    EXPECT_EQ(failed.findChild<QLabel*>(QStringLiteral("attachmentFailed"))->toolTip(), QStringLiteral("处理失败"));
    EXPECT_EQ(failed.findChild<QPushButton*>(QStringLiteral("attachmentRemove")), nullptr);

    content_dialog::showRecord(Json{{"name", "需求.docx"}, {"ext", "docx"}, {"content", "第一行\n第二行"}});
    QPlainTextEdit* text = nullptr;
    // The lambda assigns and tests in one step: the pointer found is kept in `text`, and a null
    // result makes the wait poll again. The search starts at the fixture's window, as the dialog
    // belongs to no page here.
    ASSERT_TRUE(
        waitUntil([&] { return (text = window.findChild<QPlainTextEdit*>(QStringLiteral("contentDialogText"))); }));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("第一行\n第二行"));
    EXPECT_TRUE(text->isReadOnly());
}

TEST_F(WorkspaceViewsTest, WorkspaceStripRemovesAChipFromTheNextSend)
{
    ProjectManagerPage* page = openWorkspace();
    ProjectManagerController& controller = page->controller();
    controller.engine().inputFiles = Json::array({Json{{"name", "a.pdf"}, {"ext", "pdf"}, {"status", "start"}},
        Json{{"name", "b.pdf"}, {"ext", "pdf"}, {"status", "success"}}});
    // inputFiles was written directly, so update() is needed to bring the strip in line with it.
    controller.update();
    ASSERT_TRUE(waitUntil([&] { return page->attachmentStrip()->chipCount() == 2; }));
    // The first button belongs to a.pdf, which is still in processing, so a file can be removed
    // before it is ready. The click must reach the engine's own list, leaving b.pdf.
    page->attachmentStrip()->findChildren<QPushButton*>(QStringLiteral("attachmentRemove")).first()->click();
    ASSERT_TRUE(waitUntil([&] { return controller.engine().inputFiles.size() == 1; }));
    EXPECT_EQ(controller.engine().inputFiles[0]["name"], "b.pdf");
}

TEST_F(WorkspaceViewsTest, DragScrollsOnlyPastStrictBoundsWithThePrimaryButton)
{
    ProjectManagerPage* page = openWorkspace();
    DragAutoScroll* drag = page->dragAutoScroll();
    QWidget* list = page->findChild<QWidget*>(QStringLiteral("messageList"));
    ASSERT_NE(list, nullptr);
    const int height = page->window()->height();
    // Takes y in window coordinates, as the bounds are fractions of the window's height, and maps
    // it to the list. A move event has no button of its own, so the held left button goes in the
    // buttons argument. sendEvent() delivers at once, so direction() can be read right after.
    const auto moveTo = [&](double y) {
        const QPoint local = list->mapFrom(page->window(), QPoint(200, int(y)));
        QMouseEvent move(
            QEvent::MouseMove, local, list->mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &move);
    };
    QTest::mousePress(list, Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_FALSE(drag->isDragging());
    QTest::mouseRelease(list, Qt::RightButton, {}, QPoint(50, 50));

    QTest::mousePress(list, Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_TRUE(drag->isDragging());
    // With a window 800 high the bounds are 80 and 640: y 80 and 640 give 0, 78 gives -1 and 642
    // gives 1. The step of two pixels still clears a fractional bound after int() cuts the value.
    moveTo(height * 0.1);
    EXPECT_EQ(drag->direction(), 0);
    moveTo(height * 0.1 - 2);
    EXPECT_EQ(drag->direction(), -1);
    EXPECT_TRUE(page->controller().engine().scroll().isDragTicking());
    moveTo(height * 0.8);
    EXPECT_EQ(drag->direction(), 0);
    moveTo(height * 0.8 + 2);
    EXPECT_EQ(drag->direction(), 1);
    // The button is released while the pointer is past the lower bound, so the release alone has
    // to stop the ticking.
    QTest::mouseRelease(list, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_FALSE(drag->isDragging());
    EXPECT_FALSE(page->controller().engine().scroll().isDragTicking());
}

TEST_F(WorkspaceViewsTest, ExpertFullViewShowsTheExpertsAnswer)
{
    ProjectManagerPage* page = openWorkspace();
    page->openExpertFullView(Json{{"id", "e1"}, {"name", "能耗专家"}, {"content", "## 结论\n\n可行"}}, 1);
    TextPreviewView* view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = window.findChild<TextPreviewView*>()); }));
    EXPECT_EQ(view->width(), 720);
    // The height is 60% of the window's, cut to whole pixels: a window 905 high gives 543.
    EXPECT_EQ(view->height(), int(window.height() * 0.6));
    EXPECT_EQ(view->title(), QStringLiteral("能耗专家"));
    EXPECT_TRUE(view->answerView()->toPlainText().contains(QStringLiteral("可行")));
}

TEST_F(WorkspaceViewsTest, LeftMenuChatAndBackReturnToTheSessionList)
{
    // The session list is opened first so that the workspace has a page behind it to go back to.
    open<QWidget>(QStringLiteral("/session_list"), {{"project_id", "3106"}, {"type", QString()}});
    ProjectManagerPage* page = openWorkspace();
    ASSERT_TRUE(waitUntil([&] { return page->leftTab() != nullptr; }));
    // Opening the list has already requested the sessions, so the count is taken before going back
    // and exactly one more is awaited.
    const int before = server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/list")).size();
    page->leftTab()->changeLeftTab(QStringLiteral("kg")); // a panel open: back closes it and leaves
    page->leftTab()->back();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentRoute() == QLatin1String("/session_list"); }));
    // The list comes back current: the sessions are loaded again.
    EXPECT_TRUE(waitUntil(
        [&] { return server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/list")).size() == before + 1; }));
}
