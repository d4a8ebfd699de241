/*
 * Exercises the key-value store through its singleton: a test opens it on a file in a temporary
 * directory, writes values and reads them back. Where persistence matters, the reading goes
 * through a second restart(), so a value found there has survived the loss of the first instance.
 * The fixture resets the singleton before and after each test, which keeps one test's file and
 * values out of the next. The last test calls init() itself, because restart() expects it to
 * succeed.
 */
#include "utils/storage/loacal_storage.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

class LoacalStorageTest : public ::testing::Test {
protected:
    void SetUp() override { LoacalStorage::resetForTests(); }
    void TearDown() override { LoacalStorage::resetForTests(); }
    // A fresh instance over the same file, as a new start of the application would see it.
    LoacalStorage& restart()
    {
        LoacalStorage::resetForTests();
        EXPECT_TRUE(LoacalStorage::instance().init(path));
        return LoacalStorage::instance();
    }

    QTemporaryDir dir;
    // Members are initialised in declaration order, so this must stay below dir. The "store"
    // directory does not exist at first, so init() also has to create it.
    QString path = dir.path() + QStringLiteral("/store/preferences.db");
};

TEST_F(LoacalStorageTest, ValuesOfEveryKindSurviveARestartInAnOwnerOnlyFile)
{
    auto& store = restart();
    ASSERT_TRUE(store.setJSON("user_token", {{"user_id", "7"}, {"token", "t"}}));
    ASSERT_TRUE(store.setJSON("kg_uuid", "abc"));
    ASSERT_TRUE(store.setString("isDark", "true"));
    ASSERT_TRUE(store.setDouble("note_position_x", 12.5));
    ASSERT_TRUE(store.setInt("current_note_index", 3));
    ASSERT_TRUE(store.setBool("device_already_open", true));
    ASSERT_TRUE(store.setStringList("recent", {"😀", "👍"}));
    ASSERT_TRUE(store.setString("gone", "x"));
    ASSERT_TRUE(store.remove("gone"));

    auto& again = restart();
    EXPECT_EQ(again.getJSON("user_token"), (Json{{"user_id", "7"}, {"token", "t"}}));
    EXPECT_EQ(again.getString("kg_uuid"), QStringLiteral("\"abc\"")); // a text is stored as a JSON string
    EXPECT_EQ(again.getJSON("kg_uuid"), Json("abc"));
    EXPECT_EQ(again.getString("isDark"), QStringLiteral("true"));
    EXPECT_EQ(again.getDouble("note_position_x"), 12.5);
    EXPECT_EQ(again.getInt("current_note_index"), 3);
    EXPECT_EQ(again.getBool("device_already_open"), true);
    EXPECT_EQ(again.getStringList("recent"), (QStringList{"😀", "👍"}));
    // Checked after the restart, so the removal must have reached the file too.
    EXPECT_FALSE(again.contains("gone"));
    // A getter of another type, or of an absent key, gives nothing.
    EXPECT_EQ(again.getInt("note_position_x"), std::nullopt);
    // Nothing comes back although 12.5 would be valid JSON: the kind a value was stored as
    // decides, not its text.
    EXPECT_EQ(again.getJSON("note_position_x"), std::nullopt);
    EXPECT_EQ(again.getString("missing"), std::nullopt);

    // The whole set is compared, so a single group or other bit fails the test.
    EXPECT_EQ(QFile::permissions(path),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(LoacalStorageTest, StoredTextThatIsNotJsonReadsAsNothing)
{
    auto& store = restart();
    // setString() takes the text unparsed; the failure belongs to getJSON(), which must answer
    // with nothing instead of throwing.
    store.setString("models", "{not json");
    EXPECT_EQ(restart().getJSON("models"), std::nullopt);
}

TEST_F(LoacalStorageTest, AFileThatIsNotADatabaseLeavesAWorkingStoreInMemory)
{
    QDir().mkpath(dir.path() + QStringLiteral("/store"));
    QFile junk(path);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // SQLite accepts an empty file as a new database, so the file needs content that does not
    // start with its header.
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    auto& store = LoacalStorage::instance();
    EXPECT_FALSE(store.init(path));
    EXPECT_FALSE(store.setJSON("user_token", {{"token", "t"}})); // not persisted...
    EXPECT_EQ(store.getJSON("user_token"), (Json{{"token", "t"}})); // ...but kept for the run
}

} // namespace
