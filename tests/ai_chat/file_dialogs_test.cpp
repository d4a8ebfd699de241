/*
 * Checks that a registered double takes the place of the platform file dialogs, answers from a
 * queue and records what it was asked, until the client state is reset.
 */
#include "client_reset.h"
#include "fake_file_dialogs.h"
#include "utils/dialogs/file_dialogs.h"

#include <gtest/gtest.h>

namespace {

class FileDialogsTest : public ::testing::Test {
protected:
    // The double is reached through a global accessor, so it is taken out even when an assertion
    // ends the test early.
    void TearDown() override { testing_support::resetClientState(); }
};

TEST_F(FileDialogsTest, RegisteredDoubleAnswersInsteadOfThePlatformDialogs)
{
    FileDialogs& platform = FileDialogs::current();
    auto& fake = testing_support::FakeFileDialogs::install();
    // One inner list per dialog, used up in order; the second holds two paths for openFiles.
    fake.answers = {{"/tmp/a.png"}, {"/tmp/b.mp4", "/tmp/c.png"}, {"/tmp/out.txt"}};

    EXPECT_EQ(&FileDialogs::current(), &fake);
    EXPECT_EQ(FileDialogs::current().openFile("选择图片", FileDialogs::imageFilter()), "/tmp/a.png");
    EXPECT_EQ(FileDialogs::current().openFiles("选择", FileDialogs::mediaFilter()),
        QStringList({"/tmp/b.mp4", "/tmp/c.png"}));
    EXPECT_EQ(FileDialogs::current().saveFile("保存", "note.txt"), "/tmp/out.txt");
    EXPECT_EQ(FileDialogs::current().openFile("再选"), QString()); // queue empty: cancelled

    // The cancelled dialog is recorded too.
    ASSERT_EQ(fake.asked.size(), 4U);
    EXPECT_EQ(fake.asked[0].kind, "open");
    EXPECT_EQ(fake.asked[0].filter, FileDialogs::imageFilter());
    EXPECT_EQ(fake.asked[2].kind, "save");
    EXPECT_EQ(fake.asked[2].proposed, "note.txt");

    testing_support::resetClientState();
    EXPECT_EQ(&FileDialogs::current(), &platform);
}

} // namespace
