// A whole demo session (sign-in through the login page, the project board, the conversation list,
// an upload, a streamed AI answer, sign-out), then every file the client wrote is searched for the session's secrets:
// the password (plain and as sent), the token, the IM token and the upload's signature and
// policy. The token and IM token may stand only in the login-record keys of the preferences
// store (none, when the secret service keeps them); nothing else may hold any of them. The client's own files are 0600,
// its folders 0700.
#include "login_fixture.h"

#include "components/chat_engine/chat_engine.h"
#include "config/data_sp.h"
#include "devserver/object_storage.h"
#include "manager/im_manager.h"
#include "pages/app_main/app_main_controller.h"
#include "pages/project_info/project_manager/workspace_chat_config.h"
#include "services/upload_api.h"
#include "utils/log/logger.h"
#include "utils/storage/loacal_storage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cctype>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

struct SessionSecret {
    QByteArray name;
    QByteArray value;
    bool loginRecordOnly; // may stand in the login-record keys of the preferences store
};

// The keys of the preferences store that may hold the login record (the client's and the IM
// side's) while no secret service keeps it; with one, the store holds no secret at all.
QStringList loginRecordKeysInStore()
{
    if (LoacalStorage::instance().secretsInKeychain())
        return {};
    return {QString::fromLatin1(Global::kUserToken), QString::fromLatin1(velmora_common::DataSp::kLoginCertificate)};
}

// Where `value` stands in `bytes` as a whole (not inside a longer run of letters and digits).
bool holds(const QByteArray& bytes, const QByteArray& value)
{
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (qsizetype at = bytes.indexOf(value); at >= 0; at = bytes.indexOf(value, at + 1)) {
        const bool before = at > 0 && word(bytes[at - 1]);
        const qsizetype end = at + value.size();
        const bool after = end < bytes.size() && word(bytes[end]);
        if (!before && !after)
            return true;
    }
    return false;
}

// Every row of the preferences store at `path`: key and value as text.
QList<QPair<QString, QByteArray>> storeRows(const QString& path)
{
    QList<QPair<QString, QByteArray>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, CAST(value AS BLOB) FROM kv", -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
                const auto* value = static_cast<const char*>(sqlite3_column_blob(statement, 1));
                rows.append({QString::fromUtf8(key), QByteArray(value, sqlite3_column_bytes(statement, 1))});
            }
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Every file under `folder` (hidden ones too), without following links.
QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

mode_t modeOf(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 07777;
}

class SecretsScanTest : public LoginTest { };

TEST_F(SecretsScanTest, AfterAWholeSessionNoFileHoldsASecretOutsideTheLoginRecord)
{
    // Sign-in through the page, landing on the project board.
    LoginPage* page = openLoginPage();
    ASSERT_NE(page, nullptr);
    fillIn(page, QStringLiteral("13800138000"), QStringLiteral("123456"));
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil(
        [] { return Router::instance().currentRoute() == QStringLiteral("/app_main"); }, 10000));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !server.requestsTo(QStringLiteral("/im-p/api/v1/project/list")).empty(); }));

    // The conversation list, from the IM core's store.
    Registry::instance().find<AppMainController>()->onTabbarSelected(0);
    testing_support::await(Velmora::iMManager().conversationManager.getAllConversationList());

    // An upload through the pre-signed form.
    const QString picture = storage.filePath(QStringLiteral("photo.png"));
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'p'));
    }
    EXPECT_TRUE(testing_support::await(UploadAPI::uploadWithMinIO(picture)).success);
    ASSERT_EQ(server.storage().uploads().size(), 1);
    QByteArray signature;
    QByteArray policy;
    for (const auto& [name, value] : server.storage().uploads().front().fields()) {
        if (name == QStringLiteral("x-amz-signature"))
            signature = value.toUtf8();
        if (name == QStringLiteral("policy"))
            policy = value.toUtf8();
    }
    ASSERT_FALSE(signature.isEmpty());
    ASSERT_FALSE(policy.isEmpty());

    // A streamed AI answer in a project's chat.
    ChatEngine chat(workspaceChatConfig());
    chat.projectId = QStringLiteral("p-1");
    chat.sessionId = QStringLiteral("100001");
    chat.source.model2 = QStringLiteral("m2");
    chat.setMessages({Json{{"id", "100002"}, {"role", "user"}, {"content", {{"content", "问题"}}}, {"ex", "[]"},
                          {"path", "100001_100002"}, {"pid", "100001"}, {"level_ids", "100003"}},
        Json{{"id", "100003"}, {"role", "assistant"}, {"content", {{"content", "回答"}}},
            {"path", "100001_100002_100003"}, {"pid", "100002"}}});
    chat.input = QStringLiteral("本月能耗如何？");
    testing_support::await(chat.sendMsg(SendMode::Normal, SendArgs{QStringLiteral("本月能耗如何？"), -1}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !chat.isAnswering(); }, 10000));
    ASSERT_EQ(chat.messages().size(), 4);
    EXPECT_FALSE(chat.messages().item(3).content.value("content", std::string()).empty());

    // Sign-out (the path the client takes when signed in elsewhere).
    im()->onKickedOffline();
    ASSERT_TRUE(
        testing_support::waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/login"); }));
    logger::info(QStringLiteral("secrets scan: session over")); // the log is written up to here

    const QList<SessionSecret> secrets{
        {"password", "123456", false},
        {"password MD5", devserver::demo::kPasswordMd5, false},
        {"token", devserver::demo::kToken, true},
        {"IM token", devserver::demo::kImToken, true},
        {"upload signature", signature, false},
        {"upload policy", policy, false},
    };

    // The preferences store row by row: the tokens only under the login-record keys.
    const QStringList loginRecordKeys = loginRecordKeysInStore();
    for (const auto& [key, value] : storeRows(storagePath())) {
        for (const SessionSecret& secret : secrets) {
            if (secret.loginRecordOnly && loginRecordKeys.contains(key))
                continue;
            EXPECT_FALSE(holds(value, secret.value))
                << secret.name.constData() << " in the preferences key " << key.toStdString();
        }
    }

    // Every other file the client (or anything in this process) wrote: the private home with the
    // data, configuration and cache folders, the test's storage folder and the logs.
    const QString home = qEnvironmentVariable("HOME");
    const QString privateLogs = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/logs";
    const QStringList roots{home, storage.path(), QDir::currentPath() + QStringLiteral("/logs"), privateLogs};
    const QString store = QFileInfo(storagePath()).absoluteFilePath();
    int scanned = 0;
    for (const QString& root : roots) {
        for (const QString& path : filesUnder(root)) {
            // The preferences store was read row by row above (its pages and write-ahead log keep
            // the login record too).
            if (QFileInfo(path).absoluteFilePath().startsWith(store))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            ++scanned;
            for (const SessionSecret& secret : secrets)
                EXPECT_FALSE(holds(bytes, secret.value)) << secret.name.constData() << " in " << path.toStdString();
        }
    }
    EXPECT_GT(scanned, 3);

    // The client's own folders are 0700 and its files 0600: the stores, the IM core's data, the logs.
    const QStringList ownFolders{QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QDir::currentPath() + "/logs", privateLogs};
    for (const QString& folder : ownFolders) {
        if (!QFileInfo::exists(folder))
            continue;
        QDirIterator it(folder,
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
            QDirIterator::Subdirectories);
        EXPECT_EQ(modeOf(folder), mode_t(0700)) << folder.toStdString();
        while (it.hasNext()) {
            const QString path = it.next();
            const mode_t expected = QFileInfo(path).isDir() ? 0700 : 0600;
            EXPECT_EQ(modeOf(path), expected) << path.toStdString();
        }
    }
    for (const QString& path : filesUnder(storage.path())) {
        if (path.startsWith(store)) {
            EXPECT_EQ(modeOf(path), mode_t(0600)) << path.toStdString();
        }
    }
}

} // namespace
