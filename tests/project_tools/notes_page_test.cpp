// The notes panel against the demo server: the header's title and buttons, deleting after
// confirmation, renaming, sending a note to the project's knowledge base and the Word export.
#include "pages_fixture.h"

#include "components/chat/layer_dialog.h"
#include "components/markdown_editor/editor/editor_controller.h"
#include "components/markdown_editor/markdown_controller.h"
#include "pages/project_notes/project_notes_controller.h"
#include "pages/project_notes/project_notes_page.h"
#include "utils/download/download_save.h"
#include "utils/event_bus.h"
#include "utils/http/pending_writes.h"
#include "utils/private_files.h"
#include "utils/socket/websocket_client.h"

#include "requests_sent.h"

#include <fake_file_dialogs.h>

#include <QButtonGroup>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Each test gets a notes page built directly over the shared controller, without the router, once
// the three demo notes have loaded. Tests act through the page's buttons and dialogs or call the
// controller, then check the widgets, the requests the server recorded and the files on disk.
// Saves, deletions and dialogs finish later, so most steps wait for their result before the next
// one starts.
class NotesPageTest : public PagesTest {
protected:
    void SetUp() override
    {
        PagesTest::SetUp();
        notes = getNode();
        // The count alone is not enough: loading must be over too, or a late reply could change
        // the list under a test.
        ASSERT_TRUE(waitUntil([&] { return notes->notes.size() == 3 && !notes->loading(); }));
        page = new ProjectNotesPage(notes, &window);
    }
    void TearDown() override
    {
        // The page goes before the base class tears down what it was built on. Deleting a child
        // widget also takes it off its parent, so the window won't delete it again.
        delete page;
        PagesTest::TearDown();
    }
    ProjectNotesController* notes = nullptr;
    ProjectNotesPage* page = nullptr;
    QTemporaryDir target;
};

TEST_F(NotesPageTest, TheTitleCountsAndTheLastDeletionLeavesTheEmptyBody)
{
    // Indexes start at 0 and the title counts from 1, so index 1 of three notes reads (2/3).
    notes->setCurrentNote(1);
    EXPECT_EQ(page->titleButton()->text(), "电池回收调研思路(2/3)");
    EXPECT_EQ(page->bodyIndex(), 1);
    EXPECT_TRUE(page->cloudButton()->isHidden()) << "no project is open";

    // Delete asks first; "取消" keeps the note.
    page->confirmDelete();
    QTest::mouseClick(confirmButton(false), Qt::LeftButton);
    EXPECT_EQ(notes->notes.size(), 3);
    // The list must shrink, 3 to 2 to 1 to 0, before the next deletion is asked for, or the next
    // pass could act on a note already on its way out.
    for (int left = 3; left > 0; --left) {
        page->confirmDelete();
        QTest::mouseClick(confirmButton(true), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return notes->notes.size() == left - 1; }));
    }
    // With no notes left the index is -1, so code that uses it has to check before indexing.
    EXPECT_EQ(notes->currentIndex(), -1);
    EXPECT_TRUE(waitUntil([&] { return page->titleButton()->text() == "无笔记"; }))
        << page->titleButton()->text().toStdString();
    EXPECT_EQ(page->bodyIndex(), 3);
    EXPECT_EQ(page->emptyAddButton()->text(), "添加笔记");
    QTest::mouseClick(page->emptyAddButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->titleButton()->text() == "新笔记(1/1)"; }));
}

TEST_F(NotesPageTest, ABlankTitleIsNotSaved)
{
    page->rename();
    QLineEdit* field = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (field = window.findChild<QLineEdit*>("noteTitleField")) != nullptr; }));
    EXPECT_EQ(field->placeholderText(), "请输入标题");
    // A widget gets keyboard focus only in the active window, so the window is activated before
    // the focus check.
    window.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    EXPECT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    // Three spaces are not an empty string, so this passes only if the title is judged without its
    // blanks.
    field->setText(QStringLiteral("   "));
    QTest::mouseClick(confirmButton(true), Qt::LeftButton);
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    EXPECT_TRUE(server.requestsTo("/app/note/update").isEmpty());
    // The title in memory must stay as well, not just the one on the server.
    EXPECT_EQ(notes->currentNote()->title, "待办");
}

// What closing the window and signing out do first: a note typed just before is on the server
// by the time the flush returns.
TEST_F(NotesPageTest, AnEditTypedJustBeforeTheFlushIsSavedWithinIt)
{
    notes->setCurrentNote(1);
    EditorController* editor = notes->markdownController()->editorController();
    // The length counts the newline that closes the document, so the last place for text is one
    // before it.
    const int end = editor->length() - 1;
    editor->updateSelection(end, end);
    // retain(end) steps over the existing text, so the insert lands at its end and leaves the rest
    // alone.
    editor->compose(Delta().retain(end).insert(QStringLiteral("收尾")), EditorController::ChangeSource::Local);
    testing_support::deliverQueued(); // the editor reports its change; the save waits its pause

    await(PendingWrites::instance().flush());

    const auto saves = server.requestsTo("/app/note/update");
    // One save, not two: the flush sends the waiting edit once. The assertion also guards
    // saves[0].
    ASSERT_EQ(saves.size(), 1);
    EXPECT_TRUE(saves[0].json().value("content", "").find("收尾") != std::string::npos) << saves[0].body.toStdString();
}

TEST_F(NotesPageTest, ANoteGoesToTheKnowledgeBaseAtTheChosenLayer)
{
    // The material request waits for the application socket.
    WebsocketClient::instance();
    ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    server.answer("POST", "/im-p/api/v1/project/pkg/create", devserver::Reply::envelope(Json{{"id", 41}}));
    // Setting the project is enough to show the button; the next check runs without a wait or a
    // reload.
    notes->projectId = QStringLiteral("3106");
    EXPECT_FALSE(page->cloudButton()->isHidden());
    QStringList fired;
    // The listener is in place before the note is sent, so the event can't pass unheard.
    eventBus().on(page, [&](const BusModel& message) {
        if (message.name == "addKgByContent")
            fired << message.data.value_or(QString());
    });
    notes->setCurrentNote(1);
    page->sendToKnowledgeBase();
    LayerDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = window.findChild<LayerDialog*>()) != nullptr; }));
    for (QRadioButton* option : dialog->findChildren<QRadioButton*>())
        if (option->text() == "专项知识层")
            option->click();
    // The signal is emitted by hand in place of the dialog's own button, with the level that the
    // clicked option set; it arrives in the body as 2.
    emit dialog->confirmed(dialog->level());
    const QString path = QStringLiteral("/im-p/api/v1/project/pkg/create");
    ASSERT_TRUE(received(path, 1));
    const Json body = server.requestsTo(path).first().json();
    // Two hashes, a space, four characters and the newline make 8, so the line break ends up
    // inside the name.
    EXPECT_EQ(body.value("name", ""), "## 资料来源\n.txt") << "the first 8 units";
    EXPECT_EQ(body.value("type", 0), 4);
    EXPECT_EQ(body.value("level", 0), 2);
    // The fallback is the opposite of the expected value, so a missing field fails instead of
    // passing as false.
    EXPECT_EQ(body.value("active", true), false);
    EXPECT_EQ(body.value("project_id", ""), "3106");
    ASSERT_TRUE(waitUntil([&] { return fired.size() == 1; }));

    // An empty note sends nothing.
    await(notes->createProjectMaterialByContent(QString(), 1));
    EXPECT_EQ(Overlay::instance().text(), "当前无内容");
    // Still the one request from before: the empty content was stopped ahead of the server.
    EXPECT_EQ(server.requestsTo(path).size(), 1);
}

TEST_F(NotesPageTest, TheWordExportIsSavedWhereTheUserChooses)
{
    const QDir downloads(velmora_common::PrivateFiles::appDataDir() + QStringLiteral("/downloads"));
    auto& dialogs = testing_support::FakeFileDialogs::install();
    // The answers are queued before the click, and this one has no suffix; the file is looked for
    // below as .docx, so saving has to add it.
    dialogs.answers.push_back({target.filePath(QStringLiteral("待办"))});
    QTest::mouseClick(page->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return Overlay::instance().text() == "保存Docx文件成功"; }));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "保存Docx文件");
    EXPECT_TRUE(dialogs.asked[0].proposed.startsWith("待办_")) << dialogs.asked[0].proposed.toStdString();
    EXPECT_TRUE(dialogs.asked[0].proposed.endsWith(".docx"));
    QFile saved(target.filePath(QStringLiteral("待办.docx")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // A .docx file is a ZIP archive, and those begin with the letters PK.
    EXPECT_TRUE(saved.readAll().startsWith("PK"));
    EXPECT_TRUE(downloads.entryList(QDir::Files).isEmpty()) << "the temporary file is gone";

    // Cancelled: nothing is written and the temporary file goes too.
    Overlay::instance().dismiss(); // the dialog answers nothing more: cancelled
    await(notes->export_(notes->currentNote()->id));
    // The one file is from the first export; the cancelled one added none.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(downloads.entryList(QDir::Files).isEmpty());

    // No address: "获取下载地址失败".
    await(notes->export_(QStringLiteral("missing")));
    EXPECT_EQ(Overlay::instance().text(), "获取下载地址失败");
}

} // namespace
