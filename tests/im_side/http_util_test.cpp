// The IM side's HTTP client: the envelope, its failures and toasts, the headers it sends and
// logs, the call-token request, and downloads saved to the gallery.
#include "im_side_fixture.h"
#include "png_bytes.h"

#include "config/data_sp.h"
#include "http/apis.h"
#include "res/str_res.h"
#include "res/translation_service.h"
#include "utils/private_files.h"

#include <QDir>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

using devserver::Reply;
using testing_support::await;
using namespace velmora_common;

// The start of an MP4 file: enough for its type to be recognised from the content.
QByteArray mp4Bytes()
{
    // The length 24 (4 + 8 + 4 + 8) must be given, because the bytes contain zeros and a plain C
    // string would end at the first one. The literal is split after \x18 since the f of "ftyp" is
    // a hex digit and would be read as part of the escape. With the filler the result has 3024
    // bytes.
    return QByteArray("\x00\x00\x00\x18"
                      "ftypmp42\x00\x00\x00\x00"
                      "mp42isom",
               24)
        + QByteArray(3000, 'v');
}

// Adds to the server fixture a fixed language, the stored server override and the removal of saved
// files. The tests compare whole folder listings, so a file left over from one test would fail
// another.
class HttpUtilTest : public ImSideServerTest {
protected:
    void SetUp() override
    {
        ImSideServerTest::SetUp();
        // The toasts are compared with Chinese texts, so the language must not depend on the
        // machine.
        TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
        storeServerOverride();
    }
    void TearDown() override
    {
        TranslationService::setCurrentLocale(std::nullopt);
        // Removes the Pictures and Movies locations with all they hold, so these tests must run
        // where QStandardPaths points to folders of their own.
        for (auto location : {QStandardPaths::PicturesLocation, QStandardPaths::MoviesLocation})
            QDir(QStandardPaths::writableLocation(location)).removeRecursively();
        QDir(PrivateFiles::appDataDir()).removeRecursively();
        ImSideServerTest::TearDown();
    }

    // Lists plain files by name; a folder that does not exist yet gives an empty list, so it can
    // be asked before anything was saved.
    static QStringList filesIn(QStandardPaths::StandardLocation location)
    {
        return QDir(QStandardPaths::writableLocation(location)).entryList(QDir::Files);
    }
    // Looks below the private data folder, where a download is kept until the gallery has its
    // copy.
    static QStringList scratchFiles(const QString& folder)
    {
        return QDir(PrivateFiles::appDataDir() + QLatin1Char('/') + folder).entryList(QDir::Files);
    }
    // The save functions take a full address, whereas post() is given only a path.
    QString url(const QString& path) const { return server.baseUrl().toString() + path; }
};

struct EnvelopeCase {
    const char* name;
    Reply reply;
    // An absent value and a JSON null differ here: std::nullopt says the call must throw, Json()
    // says it succeeds with null as its data, as in the NullData row.
    std::optional<Json> data; // the result, or nothing when the call fails
    QString error; // the failure's text
    QString toast;
};

class Envelope : public HttpUtilTest, public ::testing::WithParamInterface<EnvelopeCase> { };

TEST_P(Envelope, GivesDataOrFailsWithTheRightTexts)
{
    const EnvelopeCase& c = GetParam();
    server.answer("POST", "/user/op", c.reply);
    try {
        const Json data = await(HttpUtil::post(QStringLiteral("/user/op"), Json{{"a", 1}}));
        // A failed ASSERT leaves the test by returning, not by throwing, so it does not end up in
        // the handler below.
        ASSERT_TRUE(c.data) << "expected a failure";
        EXPECT_EQ(data, *c.data);
    } catch (const std::exception& e) {
        ASSERT_FALSE(c.data) << e.what();
        // Compared by its start, so whatever detail follows the fixed part of the text is not
        // pinned.
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(c.error)) << e.what();
    }
    EXPECT_TRUE(toast().startsWith(c.toast)) << toast().toStdString();
    // value(0) gives a default entry when no request came, so a request that was never sent fails
    // the comparison instead of reading past the list. The body is checked for failing rows too.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/user/op")).value(0).json(), (Json{{"a", 1}}));
}

// An envelope error has two texts that go separate ways: in the ErrCode row the exception carries
// "ArgsError" while the toast shows "参数错误". For BadStatus both start with the same message naming
// the path.
INSTANTIATE_TEST_SUITE_P(Table, Envelope,
    ::testing::Values(EnvelopeCase{"Data", Reply::imEnvelope(Json{{"x", 1}}), Json{{"x", 1}}, {}, {}},
        EnvelopeCase{"NullData", Reply::imEnvelope(nullptr), Json(), {}, {}},
        EnvelopeCase{"ErrCode", Reply::imEnvelope(nullptr, 1001, "ArgsError", "参数错误"), std::nullopt,
            QStringLiteral("ArgsError"), QStringLiteral("参数错误")},
        // Without errCode the call counts as failed (-1); a blank errDlt shows nothing.
        EnvelopeCase{
            "NoErrCode", Reply::json(Json{{"errMsg", "why"}, {"data", 1}}), std::nullopt, QStringLiteral("why"), {}},
        EnvelopeCase{
            "NotAnObject", Reply::json(Json::array()), std::nullopt, {}, QStringLiteral("接口：/user/op  信息：")},
        EnvelopeCase{"BadStatus", Reply::status(502), std::nullopt, QStringLiteral("接口：/user/op  信息："),
            QStringLiteral("接口：/user/op  信息：")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpUtilTest, HeadersCarryTheOperationAndTheTokenWhichTheLogMasks)
{
    // The two tokens differ, so the header check below can tell that the chat token was sent and
    // not the IM one.
    DataSp::putLoginCertificate({QStringLiteral("7"), QStringLiteral("im-secret"), QStringLiteral("chat-secret")});
    server.answer("POST", "/user/fail", Reply::status(500, "boom"));
    DeveloperLog log;
    // Taken before the call as a lower bound. The comparison allows equality, since both IDs may
    // turn out the same.
    const qint64 before = HttpUtil::operationID().toLongLong();
    EXPECT_ANY_THROW(await(HttpUtil::post(QStringLiteral("/user/fail"), Json::object(), Apis::chatTokenOptions())));

    const auto sent = server.requestsTo(QStringLiteral("/user/fail")).value(0);
    EXPECT_EQ(sent.header("token"), QByteArray("chat-secret"));
    EXPECT_GE(sent.header("operationID").toLongLong(), before);
    // The masked form must be present as well: the absence of the secret alone would also hold if
    // no header were logged.
    EXPECT_TRUE(log.all().contains(QStringLiteral("token: ***"))) << log.all().toStdString();
    EXPECT_FALSE(log.all().contains(QStringLiteral("chat-secret")));

    // Without a certificate there is no token header at all.
    DataSp::removeLoginCertificate();
    EXPECT_TRUE(Apis::chatTokenOptions().headers.isEmpty());
}

TEST_F(HttpUtilTest, CallTokenIsForTheRoomAskedFor)
{
    DataSp::putLoginCertificate({QStringLiteral("7"), QStringLiteral("im"), QStringLiteral("chat")});
    // The reply deliberately names the room "other", so the check of roomID shows that the room
    // asked for wins over the one in the reply.
    server.answer("POST", "/user/rtc/get_token",
        Reply::imEnvelope(Json{{"token", "rtc"}, {"roomID", "other"}, {"serverUrl", "wss://media.example.cn"},
            {"busyLineUserIDList", {"9"}}}));
    const SignalingCertificate certificate
        = await(Apis::getTokenForRTC(QStringLiteral("room-1"), QStringLiteral("u7")));
    EXPECT_EQ(certificate.roomID, QStringLiteral("room-1"));
    EXPECT_EQ(certificate.token, QStringLiteral("rtc"));
    EXPECT_EQ(certificate.busyLineUserIDList, QStringList{QStringLiteral("9")});
    const auto sent = server.requestsTo(QStringLiteral("/user/rtc/get_token")).value(0);
    EXPECT_EQ(sent.json(), (Json{{"room", "room-1"}, {"identity", "u7"}}));
    EXPECT_EQ(sent.header("token"), QByteArray("chat"));

    // A success without an object is no certificate; the failure is logged.
    server.answer("POST", "/user/rtc/get_token", Reply::imEnvelope(nullptr));
    DeveloperLog log;
    // A null result passes post() as a success, as the NullData row shows, so it is
    // getTokenForRTC() that has to turn it into a failure.
    EXPECT_ANY_THROW(await(Apis::getTokenForRTC(QStringLiteral("room-2"), QStringLiteral("u7"))));
    EXPECT_TRUE(log.all().contains(QStringLiteral("e:")));
}

TEST_F(HttpUtilTest, SavedPicturesReachTheGalleryAfterTheWholeDownload)
{
    const QByteArray png = pngBytes(4, 3);
    server.answer("GET", "/files/a.png", Reply::raw(png, "image/png"));
    // Sent in pieces cut at bytes 10 and 40; the comparison at the end shows that they are joined
    // again in order.
    server.answer("GET", "/files/b.png", Reply::stream(devserver::cutAt(png, {10, 40})));

    // Known length: saved once, then the toast.
    ASSERT_TRUE(await(HttpUtil::saveUrlPicture(url(QStringLiteral("/files/a.png?size=big")))));
    EXPECT_EQ(toast(), QStringLiteral("保存成功"));
    // The scratch file had a name of its own and is gone once the gallery holds the copy.
    EXPECT_EQ(scratchFiles(QStringLiteral("picture")), QStringList());

    // No length: the toast names the saved file.
    ASSERT_TRUE(await(HttpUtil::saveUrlPicture(url(QStringLiteral("/files/b.png")))));
    EXPECT_TRUE(toast().startsWith(QStringLiteral("保存成功(")));
    EXPECT_TRUE(toast().contains(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)));

    const QStringList saved = filesIn(QStandardPaths::PicturesLocation);
    // The two downloads must end up as two files, so neither may replace the other.
    ASSERT_EQ(saved.size(), 2);
    for (const QString& name : saved) {
        QFile file(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), png) << name.toStdString();
    }
}

TEST_F(HttpUtilTest, VideosGoToTheVideosFolder)
{
    server.answer("GET", "/files/clip.mp4", Reply::raw(mp4Bytes(), "video/mp4"));
    ASSERT_TRUE(await(HttpUtil::saveUrlVideo(url(QStringLiteral("/files/clip.mp4")))));
    // Checks the folder and the name together: the last part of the URL is kept when its suffix
    // already fits the content.
    EXPECT_EQ(filesIn(QStandardPaths::MoviesLocation), QStringList{QStringLiteral("clip.mp4")});
    EXPECT_EQ(toast(), QStringLiteral("保存成功"));
}

TEST_F(HttpUtilTest, TheGalleryNameTakesItsSuffixFromTheContentNeverFromTheUrl)
{
    // Plain text that will be served under a .png name and as image/png, so only a look at the
    // bytes can tell that it is no picture.
    const QByteArray desktopEntry = "[Desktop Entry]\nType=Application\nExec=sh -c 'rm -rf ~'\n";
    server.answer("GET", "/files/run.desktop", Reply::raw(pngBytes(2, 2), "image/png"));
    server.answer("GET", "/files/pic.png", Reply::raw(desktopEntry, "image/png"));
    server.answer("GET", "/files/clip.desktop", Reply::raw(mp4Bytes(), "video/mp4"));

    // The base name is kept and the suffix replaced: run.desktop holds a PNG and becomes run.png,
    // just as clip.desktop becomes clip.mp4 further down.
    ASSERT_TRUE(await(HttpUtil::saveUrlPicture(url(QStringLiteral("/files/run.desktop")))));
    EXPECT_FALSE(await(HttpUtil::saveUrlPicture(url(QStringLiteral("/files/pic.png")))));
    EXPECT_EQ(toast(), StrRes::saveFailed());
    ASSERT_TRUE(await(HttpUtil::saveUrlVideo(url(QStringLiteral("/files/clip.desktop")))));
    // The content must also fit the function called: the same PNG that was saved as a picture is
    // refused as a video.
    EXPECT_FALSE(await(HttpUtil::saveUrlVideo(url(QStringLiteral("/files/run.desktop")))));
    EXPECT_EQ(filesIn(QStandardPaths::PicturesLocation), QStringList{QStringLiteral("run.png")});
    EXPECT_EQ(filesIn(QStandardPaths::MoviesLocation), QStringList{QStringLiteral("clip.mp4")});
    // The refused download must leave no scratch file behind either.
    EXPECT_EQ(scratchFiles(QStringLiteral("picture")), QStringList());
}

// Answers every request, whatever its path, with the same bytes and hangs up.
class FixedAnswerServer : public QTcpServer {
public:
    explicit FixedAnswerServer(QByteArray answer)
    {
        // The answer is copied into both lambdas, so each connection has its bytes at hand however
        // many are open.
        connect(this, &QTcpServer::newConnection, this, [this, answer] {
            QTcpSocket* socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, answer] {
                // The request is read and thrown away unparsed, which is why the path plays no
                // part in the answer.
                socket->readAll();
                socket->write(answer);
                // Closes only after the pending bytes have been written, so the client gets the
                // whole answer before the connection ends.
                socket->disconnectFromHost();
            });
        });
        // No port is given, so the system picks a free one; url() reads it back through
        // serverPort().
        listen(QHostAddress::LocalHost);
    }
    QString url(const QString& path) const
    {
        // The path is filled in last, so a percent sequence in it is not taken for a placeholder.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
    }
};

// The announced length is separate from the body so that the two can disagree: 1000 announced for
// ten bytes makes a download that breaks off.
QByteArray httpAnswer(const QByteArray& body, qsizetype announcedLength)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(announcedLength)
        + "\r\nConnection: close\r\n\r\n" + body;
}

TEST_F(HttpUtilTest, AFailedDownloadSavesNothingAndLeavesNoPartialFile)
{
    // The connection ends after 10 of the 1000 bytes announced.
    FixedAnswerServer truncating(httpAnswer("0123456789", 1000));
    // The other kind of failure: the answer arrives complete but carries an error status.
    server.answer("GET", "/files/gone.png", Reply::status(404));

    for (const QString& address :
        {truncating.url(QStringLiteral("/files/cut.png")), url(QStringLiteral("/files/gone.png"))}) {
        // A failed download is reported as false and not thrown; an exception here would end the
        // test.
        EXPECT_FALSE(await(HttpUtil::saveUrlPicture(address))) << address.toStdString();
        EXPECT_EQ(toast(), QStringLiteral("保存失败"));
    }
    EXPECT_TRUE(scratchFiles(QStringLiteral("picture")).isEmpty());
    EXPECT_TRUE(filesIn(QStandardPaths::PicturesLocation).isEmpty());
}

TEST_F(HttpUtilTest, NamesFromTheUrlStayInsideThePrivateFolder)
{
    const QByteArray png = pngBytes(4, 3);
    // This server answers whatever path arrives, so it does not matter how the client encodes the
    // odd characters of the URL below.
    FixedAnswerServer files(httpAnswer(png, png.size()));
    ASSERT_TRUE(await(HttpUtil::saveUrlPicture(files.url(QStringLiteral("/files/..\\..\\evil\x01.png")))));
    // The scratch file's name is its own; the gallery copy's comes from the URL, made safe.
    EXPECT_TRUE(scratchFiles(QStringLiteral("picture")).isEmpty());
    const QStringList saved = filesIn(QStandardPaths::PicturesLocation);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first().endsWith(QStringLiteral(".png")));
    // No exact name is demanded, only that the parts which could lead out of the folder, and the
    // control character, are gone.
    for (const QString& bad : {QStringLiteral(".."), QStringLiteral("\\"), QStringLiteral("\x01")})
        EXPECT_FALSE(saved.first().contains(bad)) << saved.first().toStdString();

    // Only http(s) addresses are fetched.
    EXPECT_FALSE(await(HttpUtil::saveUrlPicture(QStringLiteral("file:///etc/hostname"))));
    // Still the one file from the download above, so the refused address added nothing to the
    // gallery.
    EXPECT_EQ(filesIn(QStandardPaths::PicturesLocation).size(), 1);
}

} // namespace
