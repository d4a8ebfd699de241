// The login secrets at rest: in the desktop's secret service when one runs (the run inside a
// private session bus with gnome-keyring), in the owner-only preferences file when none does.
#include "utils/storage/loacal_storage.h"
#include "utils/storage/secret_keychain.h"

#include <QFile>
#include <QTemporaryDir>
#include <await.h>
#include <gtest/gtest.h>

namespace {

using testing_support::await;

const Json kLoginRecord{{"user_id", "7"}, {"im_token", "im-4711-secret"}, {"token", "tok-4711-secret"}};
const Json kCertificate{{"userID", "7"}, {"imToken", "im-4711-secret"}, {"chatToken", "chat-4711-secret"}};

class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override { LoacalStorage::resetForTests(); }
    void TearDown() override { LoacalStorage::resetForTests(); }

    static bool secretServiceExpected() { return qEnvironmentVariable("TAVRIX_TEST_SECRET_SERVICE") == "1"; }

    // A new start of the application over the same file: opened, then the secrets read.
    LoacalStorage& restart()
    {
        LoacalStorage::resetForTests();
        EXPECT_TRUE(LoacalStorage::instance().init(path));
        await(LoacalStorage::instance().loadSecrets({"user_token", "loginCertificate"}));
        return LoacalStorage::instance();
    }

    // The store's files as bytes (the database and its write-ahead log).
    QByteArray fileBytes() const
    {
        QByteArray bytes;
        for (const QString& name : {path, path + "-wal"}) {
            QFile file(name);
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }

    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/preferences.db");
};

// Written as earlier versions did (all in the file); the next start decides where they go.
TEST_F(SecretStoreTest, StoredLoginMovesToTheSecretServiceOrStaysInTheOwnerOnlyFile)
{
    ASSERT_TRUE(LoacalStorage::instance().init(path));
    LoacalStorage::instance().setJSON("user_token", kLoginRecord);
    LoacalStorage::instance().setString("loginCertificate", QString::fromStdString(kCertificate.dump()));
    LoacalStorage::instance().setDouble("note_width", 420);

    auto& store = restart();
    EXPECT_EQ(store.secretsInKeychain(), secretServiceExpected());
    EXPECT_EQ(store.getJSON("user_token"), kLoginRecord);
    EXPECT_EQ(store.getJSON("loginCertificate"), kCertificate);
    EXPECT_EQ(store.getDouble("note_width"), 420);
    const QByteArray bytes = fileBytes();
    for (const char* secret : {"tok-4711-secret", "im-4711-secret", "chat-4711-secret"})
        EXPECT_EQ(bytes.contains(secret), !secretServiceExpected()) << secret;

    auto& again = restart();
    EXPECT_EQ(again.getJSON("user_token"), kLoginRecord);
    EXPECT_EQ(again.getJSON("loginCertificate"), kCertificate);
    EXPECT_EQ(again.getDouble("note_width"), 420);
}

// A new sign-in replaces the record, a sign-out removes the certificate: both hold after a restart,
// and no credential reaches the file while a secret service runs.
TEST_F(SecretStoreTest, WritesAndRemovalsGoWhereTheSecretsAreKept)
{
    auto& store = restart();
    ASSERT_EQ(store.secretsInKeychain(), secretServiceExpected());
    ASSERT_TRUE(store.setJSON("user_token", kLoginRecord));
    ASSERT_TRUE(store.setString("loginCertificate", QString::fromStdString(kCertificate.dump())));
    Json next = kLoginRecord;
    next["token"] = "tok-4712-secret";
    ASSERT_TRUE(store.setJSON("user_token", next));
    ASSERT_TRUE(store.remove("loginCertificate"));
    EXPECT_EQ(fileBytes().contains("tok-4712-secret"), !secretServiceExpected());

    // The secret service answers in order: the next start reads what was written last.
    auto& again = restart();
    EXPECT_EQ(again.getJSON("user_token"), next);
    EXPECT_FALSE(again.contains("loginCertificate"));
    EXPECT_FALSE(secretServiceExpected() && fileBytes().contains("4711-secret"));
}

// In the owner-only file, a token written again leaves no older copy in the database or its
// write-ahead log, and a removed one leaves none at all.
TEST_F(SecretStoreTest, ReplacedAndRemovedSecretsLeaveNoOldCopyInTheFile)
{
    auto& store = restart();
    for (int n = 0; n < 18; ++n) {
        Json record = kLoginRecord;
        record["token"] = "tok-old-" + std::to_string(n) + "-secret";
        ASSERT_TRUE(store.setJSON("user_token", record));
        ASSERT_TRUE(store.setString("loginCertificate", QString::fromStdString(kCertificate.dump())));
    }
    ASSERT_TRUE(store.setJSON("user_token", kLoginRecord));
    ASSERT_TRUE(store.remove("loginCertificate"));
    const QByteArray bytes = fileBytes();
    EXPECT_FALSE(bytes.contains("tok-old-")) << "an older token is still in the file";
    EXPECT_FALSE(bytes.contains("chat-4711-secret")) << "a removed token is still in the file";
    EXPECT_EQ(bytes.contains("tok-4711-secret"), !secretServiceExpected());
}

TEST_F(SecretStoreTest, TheSecretServiceIsAskedOnlyOverASessionBus)
{
    EXPECT_EQ(secret_keychain::sessionBusAvailable(), secretServiceExpected());
}

} // namespace
