// Download-and-save: names proposed to the save dialog, the extension rule, the private
// temporary download and the whole replacement of the chosen file.
#include "network_fixture.h"

#include "utils/download/download_save.h"
#include "utils/private_files.h"

#include <fake_file_dialogs.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// The name tests compare plain strings, while the DownloadSaveTest cases drive the whole way of a
// saved document against a local server: fetch into a temporary file, ask for a path through a
// fake dialog, copy over the chosen file, then drop the temporary one. `target` is the folder the
// user is taken to have picked and goes away with the fixture. The last test needs no server: it
// opens up the permissions of the cache folders and lets QSettings write its file, then expects
// access for the owner alone.
class DownloadSaveTest : public NetworkTest {
protected:
    QTemporaryDir target;
};

TEST(DownloadSaveNames, ProposedNamesKeepNothingUnsafe)
{
    // Forbidden characters are replaced one for one and runs are not merged: in the fourth row `>`
    // and `"` give two underscores, as do `?` and `*`. An empty name still needs something to
    // propose, hence "file".
    const struct {
        QString given;
        QString proposed;
    } names[] = {
        {QStringLiteral("周报_1700000000000.docx"), QStringLiteral("周报_1700000000000.docx")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("___etc_passwd")},
        {QStringLiteral("a\\b:c"), QStringLiteral("a_b_c")},
        {QStringLiteral("问<答>\"x\"|y?*.docx"), QStringLiteral("问_答__x__y__.docx")},
        {QStringLiteral("line\nbreak\t.docx"), QStringLiteral("line_break_.docx")},
        {QStringLiteral(""), QStringLiteral("file")},
    };
    for (const auto& name : names)
        EXPECT_EQ(download_save::proposedFileName(name.given), name.proposed) << name.given.toStdString();
}

TEST(DownloadSaveNames, ExtensionAppendedUnlessPresentInAnyCase)
{
    EXPECT_EQ(download_save::withExtension(QStringLiteral("/tmp/a"), QStringLiteral("docx")), "/tmp/a.docx");
    EXPECT_EQ(download_save::withExtension(QStringLiteral("/tmp/a.DOCX"), QStringLiteral("docx")), "/tmp/a.DOCX");
    // ".doc" is a different ending from ".docx", so the extension is added after it instead of
    // completing it.
    EXPECT_EQ(download_save::withExtension(QStringLiteral("/tmp/a.doc"), QStringLiteral("docx")), "/tmp/a.doc.docx");
    EXPECT_EQ(download_save::withExtension(QStringLiteral("/tmp/b.Xlsx"), QStringLiteral("xlsx")), "/tmp/b.Xlsx");
}

TEST_F(DownloadSaveTest, DownloadsIntoAPrivateTemporaryFileAndReplacesTheChosenFile)
{
    server.answer("GET", "/files/n.docx", devserver::Reply::raw("PK-word", "application/octet-stream"));
    // Overwritten by each progress report, so it ends as the last count: the 7 bytes of "PK-word".
    qint64 lastReceived = 0;
    auto downloading = download_save::downloadToTemporary(server.baseUrl().toString() + QStringLiteral("/files/n.docx"),
        [&](qint64 received, qint64) { lastReceived = received; });
    std::shared_ptr<QTemporaryFile> file = testing_support::await(std::move(downloading));
    ASSERT_TRUE(file);
    // Kept as a copy because the path is needed again after the file object is gone.
    const QString scratch = file->fileName();
    EXPECT_TRUE(scratch.startsWith(velmora_common::PrivateFiles::appDataDir())) << scratch.toStdString();
    EXPECT_EQ(lastReceived, 7);
    EXPECT_EQ(QFile(scratch).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    // The user agreed to overwrite an existing, longer file: it holds the download only.
    const QString chosen = target.filePath(QStringLiteral("旧文件.docx"));
    QFile old(chosen);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 28 bytes against the 7 of the download: a write that did not truncate would leave 21 old
    // bytes at the end.
    old.write("an older and longer document");
    old.close();
    auto& dialogs = testing_support::FakeFileDialogs::install();
    // The answer has no extension, so the result can equal `chosen` only if askSavePath adds
    // ".docx" itself.
    dialogs.answers.push_back({target.filePath(QStringLiteral("旧文件"))});
    // The fields are title, proposed name and extension. "a/b" must reach the dialog as "a_b", and
    // "docx" also yields the filter text, in capitals for its label.
    const auto path
        = download_save::askSavePath({QStringLiteral("保存Docx文件"), QStringLiteral("a/b"), QStringLiteral("docx")});
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].title, "保存Docx文件");
    EXPECT_EQ(dialogs.asked[0].proposed, "a_b");
    EXPECT_EQ(dialogs.asked[0].filter, "DOCX 文件 (*.docx)");
    // An empty optional fails here and ends the test, which keeps the dereference below valid.
    ASSERT_EQ(path, chosen);
    download_save::writeReplacing(*path, *file);
    QFile saved(chosen);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("PK-word"));

    // QTemporaryFile deletes its file on destruction, so this also shows that no other reference
    // to it was kept.
    file.reset();
    EXPECT_FALSE(QFile::exists(scratch));
}

TEST_F(DownloadSaveTest, CancelChoosesNothingAndAFailedDownloadLeavesNoFile)
{
    testing_support::FakeFileDialogs::install(); // answers nothing: cancelled
    EXPECT_EQ(download_save::askSavePath({QStringLiteral("保存"), QStringLiteral("x"), QStringLiteral("xlsx")}),
        std::nullopt);

    server.answer("GET", "/files/missing", devserver::Reply::status(404));
    const QDir folder(velmora_common::PrivateFiles::appDataDir() + QStringLiteral("/downloads"));
    // Comparing two counts keeps files already in the folder from mattering; a folder that does
    // not exist yet counts as 0.
    const qsizetype before = folder.entryList(QDir::Files).size();
    auto downloading
        = download_save::downloadToTemporary(server.baseUrl().toString() + QStringLiteral("/files/missing"));
    // The error has to arrive through the awaited result: the call that starts the download stands
    // outside this check, where a throw would fail the test.
    EXPECT_THROW(testing_support::await(std::move(downloading)), DownloadSaveError);
    EXPECT_EQ(folder.entryList(QDir::Files).size(), before);
}

// What the client and Qt write outside the private data folder: the picture and video caches and
// Qt's own settings (the file dialog's folder history), left open by earlier versions.
TEST(PrivateFolders, TheCachesAndQtsOwnSettingsBecomeTheUsersOwn)
{
    QStandardPaths::setTestModeEnabled(true);
    // Runs on an early return from a failed ASSERT too, so later tests do not inherit the test
    // paths.
    const auto restore = qScopeGuard([] { QStandardPaths::setTestModeEnabled(false); });
    constexpr QFile::Permissions wideOpen = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
        | QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // Qt reports the file's owner and the current user as separate bits, and for a file of one's
    // own both are set; the expected values must name both to compare equal. This one is mode
    // 0700, the next 0600.
    constexpr QFile::Permissions ownFolder
        = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    constexpr QFile::Permissions ownFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/images")));
    // Set explicitly because the mode mkpath gives depends on the umask.
    QFile::setPermissions(cache, wideOpen);
    QFile::setPermissions(cache + QStringLiteral("/images"), wideOpen);
    // Asking for the subfolder has to tighten its parent as well, as the two checks below expect.
    const QString images = velmora_common::PrivateFiles::cacheDir(QStringLiteral("images"));
    EXPECT_EQ(QFile::permissions(cache), ownFolder);
    EXPECT_EQ(QFile::permissions(images), ownFolder);

    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // A file left by an earlier run would keep its old mode, and the test is about one that
    // QSettings creates.
    QFile::remove(config + QStringLiteral("/QtProject.conf"));
    velmora_common::PrivateFiles::keepToolkitSettingsPrivate();
    {
        // The inner scope matters: QSettings writes pending values at the latest in its
        // destructor, so the file is there when its permissions are read.
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        qt.setValue(QStringLiteral("FileDialog/history"), QStringList{QStringLiteral("/home/u/合同")});
    }
    EXPECT_EQ(QFile::permissions(config + QStringLiteral("/QtProject.conf")), ownFile);
}

} // namespace
