// The notes controller: which note is current, and when and what it saves.
#include "components/markdown_editor/editor/editor_controller.h"
#include "components/markdown_editor/markdown_controller.h"
#include "framework/registry.h"
#include "pages/project_notes/project_notes_controller.h"

#include "await.h"
#include "fake_notes.h"
#include "manual_timers.h"

#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

constexpr std::chrono::milliseconds kDelay{500}; // the save's pause

class ProjectNotesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_shared<FakeNotes>();
        server->stored = {{"a", "A", "# Alpha\n\ntext a"}, {"b", "B", "beta"}};
        notes = Registry::instance().put(std::make_unique<ProjectNotesController>(server, int(kDelay.count())));
        ASSERT_TRUE(waitUntil([this] { return notes->notes.size() == 2 && !notes->loading(); }));
    }
    void TearDown() override
    {
        Registry::resetInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    EditorController* editor() { return notes->markdownController()->editorController(); }
    void type(const QString& text)
    {
        const int end = editor()->length() - 1;
        editor()->updateSelection(end, end);
        editor()->compose(Delta().retain(end).insert(text), EditorController::ChangeSource::Local);
    }

    // The editor reports a change with a queued call: it has reached the controller before time
    // moves on.
    void pause(std::chrono::milliseconds by)
    {
        testing_support::deliverQueued();
        time.advance(by);
    }

    ManualTimers time; // made before the controller, so its save pause is a manual one
    std::shared_ptr<FakeNotes> server;
    ProjectNotesController* notes = nullptr;
};

TEST_F(ProjectNotesTest, OpeningSwitchingAndMovingTheCaretSendNothing)
{
    EXPECT_EQ(notes->currentNote()->id, "a");
    EXPECT_EQ(notes->markdownController()->getMarkdown(), "# Alpha\n\ntext a\n\n");
    editor()->updateSelection(3, 3);
    notes->setCurrentNote(1);
    editor()->updateSelection(1, 1);
    notes->setCurrentNote(5); // outside: ignored
    pause(3 * kDelay);
    EXPECT_EQ(notes->currentNote()->id, "b");
    EXPECT_TRUE(server->saves.empty());
}

// Keys 499 ms apart: the pause alone never ends, so the save goes at most a second after the
// first unsaved key and again for what followed.
TEST_F(ProjectNotesTest, TypingSavesAfterThePauseAndAtMostASecondAfterTheFirstUnsavedKey)
{
    for (const char* piece : {"1", "2", "3", "4"}) { // at 0, 499, 998 and 1497 ms
        type(piece);
        pause(kDelay - std::chrono::milliseconds(1));
    }
    ASSERT_EQ(server->saves.size(), 1u); // at 1000 ms, with what was typed by then
    EXPECT_EQ(server->saves[0].id, "a");
    EXPECT_EQ(server->saves[0].content, "# Alpha\n\ntext a123\n\n");
    pause(std::chrono::milliseconds(1)); // 500 ms after the last key
    ASSERT_EQ(server->saves.size(), 2u);
    EXPECT_EQ(server->saves[1].content, "# Alpha\n\ntext a1234\n\n");
    EXPECT_EQ(notes->notes[0].content, "# Alpha\n\ntext a1234\n\n");
    // Moving the caret after the save sends nothing more.
    editor()->updateSelection(0, 0);
    pause(2 * kDelay);
    EXPECT_EQ(server->saves.size(), 2u);
}

TEST_F(ProjectNotesTest, SwitchingBeforeThePauseSavesTheFirstNotesEdit)
{
    type("!");
    pause(kDelay / 3);
    notes->setCurrentNote(1);
    ASSERT_EQ(server->saves.size(), 1u); // sent at the switch
    EXPECT_EQ(server->saves[0].id, "a");
    EXPECT_EQ(server->saves[0].title, "A");
    EXPECT_EQ(server->saves[0].content, "# Alpha\n\ntext a!\n\n");
    pause(3 * kDelay);
    EXPECT_EQ(server->saves.size(), 1u); // nothing written into "b"
    EXPECT_EQ(notes->markdownController()->getMarkdown(), "beta\n\n");
}

TEST_F(ProjectNotesTest, DeletingOrClosingSendsThePendingEdit)
{
    type("x");
    testing_support::await(notes->deleteNote("b"));
    ASSERT_EQ(server->saves.size(), 1u);
    EXPECT_EQ(server->saves[0].id, "a");
    EXPECT_EQ(notes->notes.size(), 1);

    type("y");
    Registry::instance().remove<ProjectNotesController>({}, true);
    ASSERT_EQ(server->saves.size(), 2u);
    EXPECT_EQ(server->saves[1].content, "# Alpha\n\ntext axy\n\n");
}

TEST_F(ProjectNotesTest, RefusedSaveIsSentAgainWithTheNextChange)
{
    server->accept = false;
    type("1");
    pause(kDelay);
    ASSERT_EQ(server->saves.size(), 1u);
    EXPECT_EQ(notes->notes[0].content, "# Alpha\n\ntext a"); // unchanged
    server->accept = true;
    editor()->updateSelection(0, 0); // any change reports the unsaved text again
    pause(kDelay);
    ASSERT_EQ(server->saves.size(), 2u);
    EXPECT_EQ(server->saves[1].content, "# Alpha\n\ntext a1\n\n");
}

TEST_F(ProjectNotesTest, ReloadKeepsAnEditSentWhileTheListWasOnItsWay)
{
    server->listDelayMs = 30;
    auto reloading = notes->reload();
    type("!"); // typed after the list was asked for: the list will not hold it
    testing_support::await(std::move(reloading));
    ASSERT_EQ(server->saves.size(), 1u); // sent when the list arrived
    EXPECT_EQ(notes->markdownController()->getMarkdown(), "# Alpha\n\ntext a!\n\n");
    EXPECT_EQ(notes->notes[0].content, "# Alpha\n\ntext a!\n\n");
    pause(2 * kDelay);
    EXPECT_EQ(server->saves.size(), 1u);
}

TEST_F(ProjectNotesTest, AddingAndDeletingMoveTheCurrentNote)
{
    testing_support::await(notes->addNote());
    EXPECT_EQ(notes->currentIndex(), 2);
    EXPECT_EQ(notes->currentNote()->title, "新笔记");
    testing_support::await(notes->deleteNote(notes->currentNote()->id));
    EXPECT_EQ(notes->currentIndex(), 1);
    EXPECT_EQ(notes->markdownController()->getMarkdown(), "beta\n\n");
    testing_support::await(notes->deleteNote("a"));
    testing_support::await(notes->deleteNote("b"));
    EXPECT_FALSE(notes->currentNote());
    EXPECT_EQ(notes->currentIndex(), -1);
    EXPECT_TRUE(notes->markdownController()->readOnly());
    EXPECT_TRUE(server->saves.empty());
    // The next note is the first of one; a reload from -1 shows the first note.
    testing_support::await(notes->addNote());
    EXPECT_EQ(notes->currentIndex(), 0);
    notes->currentIndex = -1;
    testing_support::await(notes->reload());
    EXPECT_EQ(notes->currentIndex(), 0);
}

} // namespace
