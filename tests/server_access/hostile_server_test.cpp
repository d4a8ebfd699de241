// The client against a hostile server: answers and frames built to crash it, exhaust its memory
// or fill its log. It must keep running, show the usual Chinese error and keep its log small.
#include "endless_stream_server.h"
#include "network_fixture.h"
#include "one_answer_server.h"
#include "raw_socket_server.h"
#include "resident_memory.h"

#include "common/config/network_limits.h"
#include "components/common/elided_label.h"
#include "components/common/remote_image.h"
#include "components/markdown_editor/safe_link.h"
#include "framework/plain_label.h"
#include "http/http_util.h"
#include "pages/project_info/member/member_row.h"
#include "requests_sent.h"
#include "services/api.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/log/logger.h"
#include "utils/stream/stream_reply.h"

#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTextDocumentFragment>

namespace {

using devserver::Reply;
using testing_support::await;
using testing_support::peakResident;
using testing_support::resetPeakResident;
using testing_support::waitUntil;

QByteArray nestedArrays(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

class HostileServerTest : public NetworkTest {
protected:
    static QString logPath()
    {
        return QDir::currentPath() + QStringLiteral("/logs/") + QDate::currentDate().toString("yyyy-MM-dd") + ".log";
    }
    // What the tests below add to the log.
    QByteArray newLogLines() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        file.seek(m_logStart);
        return file.readAll();
    }
    void SetUp() override
    {
        NetworkTest::SetUp();
        m_logStart = QFileInfo(logPath()).size();
        // Small caps, so that "huge" stays cheap to serve.
        NetworkLimits::current().answerBytes = 256 << 10;
        NetworkLimits::current().socketMessageBytes = 64 << 10;
    }
    void TearDown() override
    {
        NetworkLimits::current() = NetworkLimits{};
        NetworkTest::TearDown();
    }

    // The failure of a GET, with the notice it showed.
    QString failureOf(const QString& path)
    {
        try {
            await(Request::instance().get(path));
        } catch (const ErrorEntity& error) {
            EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Info);
            EXPECT_EQ(Overlay::instance().text(), error.message().value_or(QString()));
            return error.message().value_or(QString());
        }
        ADD_FAILURE() << "no failure";
        return {};
    }

private:
    qint64 m_logStart = 0;
};

TEST_F(HostileServerTest, DeeplyNestedAnswersAndFramesAreRefusedAsBadAnswers)
{
    NetworkLimits::current().socketMessageBytes = 1 << 20; // the deep frame is not too large
    signIn();
    const QByteArray deep = R"({"code":0,"data":)" + nestedArrays(60000) + "}";
    server.answer("GET", "/app/deep", Reply::raw(deep, "application/json"));
    EXPECT_EQ(failureOf(QStringLiteral("/app/deep")), QStringLiteral("返回数据格式错误"));

    WebsocketClient& client = WebsocketClient::instance();
    QObject owner;
    QStringList heard;
    client.onAny(&owner, [&](const QString& event, const Json&) { heard << event; });
    ASSERT_TRUE(waitUntil([&] { return client.isOpen(); }));
    server.socket().sendText(QString::fromLatin1(R"({"event":"deep","data":)" + nestedArrays(60000) + "}"));
    server.socket().send(QStringLiteral("ok"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QStringList{"ok"});
    EXPECT_EQ(server.socket().connectionCount(), 1);
    EXPECT_LT(newLogLines().size(), 20'000);
}

TEST_F(HostileServerTest, HugeAnswersAreCutOffAsTooLargeWhetherAnnouncedOrNot)
{
    signIn();
    const QByteArray huge = R"({"code":0,"data":")" + QByteArray(4 << 20, 'x') + R"("})";
    server.answer("GET", "/app/announced", Reply::raw(huge, "application/json"));
    server.answer("GET", "/app/chunked", Reply::stream({huge.first(1 << 20), huge.sliced(1 << 20)}));
    EXPECT_EQ(failureOf(QStringLiteral("/app/announced")), QStringLiteral("返回数据过大"));
    EXPECT_EQ(failureOf(QStringLiteral("/app/chunked")), QStringLiteral("返回数据过大"));

    // An answer under the cap still passes, and is logged cut short.
    server.answer("GET", "/app/big", Reply::envelope(Json(std::string(100'000, 'y'))));
    EXPECT_EQ(
        await(Request::instance().get(QStringLiteral("/app/big"))).data["data"].get<std::string>().size(), 100'000u);
    const QByteArray log = newLogLines();
    EXPECT_LT(log.size(), 30'000);
    EXPECT_TRUE(log.contains("Authorization: ***"));
    EXPECT_FALSE(log.contains("tok-123"));
}

// The cap holds while the UI thread reads nothing: the answer is counted and cut as it arrives, so
// neither the connection nor the client's memory takes more than about the cap.
TEST_F(HostileServerTest, AnEndlessStreamIsCutAtTheCapWhileTheUiThreadIsBusy)
{
    constexpr qint64 kLimit = 256 << 20; // what the server sends at most, "endless" to the cap
    EndlessStreamServer endless(kLimit);
    ServerAddress::set(*ServerAddress::parse(endless.baseUrl().toString()));
    signIn();
    QObject owner;
    StreamReply* reply = Request::instance().postStream(
        QStringLiteral("/app/chat/stream"), {}, Json{{"question", "你好"}}, StreamFormat::Blocks, &owner);
    qint64 eventBytes = 0;
    QString failure;
    QObject::connect(reply, &StreamReply::eventReceived, &owner,
        [&](const StreamEvent& event) { eventBytes += qint64(event.dump().size()); });
    QObject::connect(reply, &StreamReply::failed, &owner,
        [&](const ErrorEntity& error) { failure = error.message().value_or(QString()); });

    const qint64 before = resetPeakResident();
    // The UI thread blocked: no event of it runs until the client has closed the connection.
    EXPECT_TRUE(endless.waitUntilClosed(10s));
    // Both builds: the cap plus what the loopback's buffers hold, and the growth of a few buffers
    // (measured: 1.4 to 3.8 MB sent and up to 4 MB of growth, the sanitizer build included).
    EXPECT_LT(endless.sent(), NetworkLimits::current().answerBytes + (16 << 20));
    EXPECT_LT(peakResident() - before, 64 << 20);

    ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }));
    EXPECT_EQ(failure, QStringLiteral("返回数据过大"));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("返回数据过大"));
    EXPECT_LE(eventBytes, NetworkLimits::current().answerBytes);
    EXPECT_TRUE(reply->isDone());
}

// A server that announces more than the cap, sends a little and holds the connection: the answer is
// refused at its head, for a plain answer and a streamed one alike, and the connection closed; it
// does not wait for a body that may never come.
TEST_F(HostileServerTest, AnAnswerThatAnnouncesMoreThanTheCapIsRefusedAtItsHead)
{
    const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(NetworkLimits::current().answerBytes + 1) + "\r\n\r\n{\"code\":0,";
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "plain");
        OneAnswerServer held(answer, OneAnswerServer::Then::Hold);
        ServerAddress::set(*ServerAddress::parse(held.baseUrl().toString()));
        signIn();
        QObject owner;
        QString failure;
        if (streamed) {
            StreamReply* reply = Request::instance().postStream(
                QStringLiteral("/app/chat/stream"), {}, Json::object(), StreamFormat::Blocks, &owner);
            QObject::connect(reply, &StreamReply::failed, &owner,
                [&](const ErrorEntity& error) { failure = error.message().value_or(QString()); });
        } else {
            try {
                await(Request::instance().get(QStringLiteral("/app/big")), 3000);
                failure = QStringLiteral("answered");
            } catch (const ErrorEntity& error) {
                failure = error.message().value_or(QStringLiteral("failed"));
            } catch (const testing_support::AwaitTimeout&) {
                failure = QStringLiteral("no answer within 3 s");
            }
        }
        ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }, 3000));
        EXPECT_EQ(failure, QStringLiteral("返回数据过大"));
        EXPECT_TRUE(held.waitUntilDone(3s)) << "the connection stayed open";
    }
}

// A streamed body that arrived whole while the UI thread was busy (a fast sender, a long layout)
// reaches its holder in bounded pieces, one a pass of the event loop, so the window is drawn and
// answers between them.
TEST_F(HostileServerTest, AStreamedBodyThatArrivedWholeIsHandedOnInBoundedPasses)
{
    const QByteArray event = R"(data: {"event":"message","data":")" + QByteArray(1000, 'x') + "\"}\n\n";
    const QByteArray body = event.repeated(240); // under this fixture's cap of 256 KiB
    OneAnswerServer whole("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n" + body,
        OneAnswerServer::Then::Close);
    ServerAddress::set(*ServerAddress::parse(whole.baseUrl().toString()));
    signIn();
    QObject owner;
    StreamReply* reply = Request::instance().postStream(
        QStringLiteral("/app/chat/stream"), {}, Json::object(), StreamFormat::Raw, &owner);
    int passes = 0;
    QTimer pass;
    pass.setInterval(0);
    QObject::connect(&pass, &QTimer::timeout, &owner, [&] { ++passes; });
    std::vector<std::pair<qsizetype, int>> pieces; // a piece's size and the passes before it
    bool finished = false;
    QObject::connect(reply, &StreamReply::chunkReceived, &owner,
        [&](const QByteArray& chunk) { pieces.emplace_back(chunk.size(), passes); });
    QObject::connect(reply, &StreamReply::finished, &owner, [&] { finished = true; });

    // The UI thread busy until the whole body is in: the stream thread holds it all.
    ASSERT_TRUE(whole.waitUntilDone(10s));
    const auto limit = std::chrono::steady_clock::now() + testing_support::stretched(10s);
    while (!reply->hasArrivedWhole() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(reply->hasArrivedWhole());
    pass.start();
    ASSERT_TRUE(waitUntil([&] { return finished; }));

    qsizetype total = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        total += pieces[i].first;
        EXPECT_LE(pieces[i].first, 64 << 10);
        if (i > 0) {
            EXPECT_GT(pieces[i].second, pieces[i - 1].second) << "two pieces in one pass";
        }
    }
    EXPECT_EQ(total, body.size());
}

TEST_F(HostileServerTest, AHugeSocketMessageClosesTheChannelWhichReconnects)
{
    WebsocketClient& client = WebsocketClient::instance();
    QObject owner;
    QStringList heard;
    client.onAny(&owner, [&](const QString& event, const Json&) { heard << event; });
    ASSERT_TRUE(waitUntil([&] { return client.isOpen(); }));
    server.socket().send(QStringLiteral("big"), std::string(1 << 20, 'z'));
    ASSERT_TRUE(waitUntil([&] { return server.socket().connectionCount() == 2 && client.isOpen(); }));
    server.socket().send(QStringLiteral("ok"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QStringList{"ok"});
}

// A server's close reason is outside text: it reaches the log on the entry's own line, escaped, and
// bytes that are not UTF-8 are replaced.
TEST_F(HostileServerTest, ACloseReasonCannotForgeLinesInTheLog)
{
    const struct {
        quint16 code;
        QByteArray reason;
        QString logged;
    } cases[] = {
        {4001, "x\n2026-12-16 forged line", QStringLiteral("x\\n2026-12-16 forged line")},
        {4002, QByteArrayLiteral("x\r\x1b[2Jy\x00z"), QStringLiteral("x\\r\\u001b[2Jy\\u0000z")},
        {4003, "bad \xff\xfe end", QStringLiteral("bad \uFFFD\uFFFD end")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        raw_socket::RawServer raw;
        ServerAddress::set(*ServerAddress::parse(QStringLiteral("http://127.0.0.1:%1").arg(raw.server.serverPort())));
        useQuietSocket();
        WebsocketClient& client = WebsocketClient::instance();
        ASSERT_TRUE(waitUntil([&] { return raw.answered && client.isOpen(); }));
        raw.peer->write(raw_socket::frame(0x8, raw_socket::closePayload(c.code) + c.reason));
        const QString entry = QStringLiteral("WebSocket closed: %1 ").arg(c.code);
        ASSERT_TRUE(waitUntil([&] { return newLogLines().contains(entry.toUtf8()); }));

        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString log = utf8(newLogLines());
        EXPECT_FALSE(utf8.hasError());
        const QStringList lines = log.split(QLatin1Char('\n'));
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(entry); });
        ASSERT_NE(line, lines.end());
        EXPECT_TRUE(line->endsWith(entry + c.logged)) << line->toStdString();
        EXPECT_TRUE(std::none_of(
            lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QLatin1String("2026")); }));
    }
}

// Whatever an entry holds, the log gets no control character but the line feeds of the log's own
// entries of several lines (a request's log).
TEST_F(HostileServerTest, EveryEntryHasItsControlCharactersEscaped)
{
    logger::warning(QStringLiteral("mark-7 a\rb\x1b[31mc") + QChar(0x2028) + QChar(0) + QStringLiteral("e\nsecond"));
    EXPECT_TRUE(newLogLines().contains("mark-7 a\\rb\\u001b[31mc\\u2028\\u0000e\nsecond\n"))
        << newLogLines().toStdString();
}

TEST_F(HostileServerTest, AnOversizedDownloadStopsAndLeavesNoPartialFile)
{
    NetworkLimits::current().downloadBytes = 1 << 20;
    server.answer("GET", "/files/big.bin", Reply::stream({QByteArray(600 << 10, 'a'), QByteArray(600 << 10, 'b')}));
    server.answer("GET", "/files/small.bin", Reply::raw(QByteArray(1000, 'c')));
    const QString target = storage.filePath(QStringLiteral("download.bin"));

    auto big = velmora_common::HttpUtil::download(server.baseUrl().toString() + "/files/big.bin", target);
    const auto refused = await(std::move(big));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QStringLiteral("文件过大"));
    EXPECT_FALSE(QFile::exists(target));

    auto small = velmora_common::HttpUtil::download(server.baseUrl().toString() + "/files/small.bin", target);
    EXPECT_TRUE(await(std::move(small)).ok);
    EXPECT_EQ(QFileInfo(target).size(), 1000);
}

TEST_F(HostileServerTest, MarkupInNamesAndServerMessagesIsShownAsItStands)
{
    const QString markup = QStringLiteral("<img src=\"file:///etc/passwd\"><a href=\"x\">登录已过期</a>");
    MemberDatum member;
    member.name = markup;
    member.userP = markup;
    MemberRow row(member);
    ConfirmDialog dialog(ConfirmOptions{.title = markup, .content = markup});
    QWidget window;
    window.show();
    Overlay::instance().showSnackbar(markup, markup);
    for (QWidget* shown : {static_cast<QWidget*>(&row), static_cast<QWidget*>(&dialog), &window}) {
        for (auto* label : shown->findChildren<QLabel*>()) {
            if (label->text().contains(QLatin1String("<img"))) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        }
    }

    // A server message in a failure envelope reaches the notice as text.
    server.answer("GET", "/app/failing", Reply::failure(500, markup.toStdString()));
    signIn();
    EXPECT_FALSE(await(api::flag(api::get(QStringLiteral("/app/failing")))));
    EXPECT_EQ(Overlay::instance().text(), markup);
}

TEST_F(HostileServerTest, ContentUrlsArePlainHttpOnlyOnThisMachine)
{
    // Any fetch that leaves for another host would reach this proxy on 127.0.0.1, and no farther.
    QTcpServer proxy;
    ASSERT_TRUE(proxy.listen(QHostAddress::LocalHost));
    int attempts = 0;
    QObject::connect(&proxy, &QTcpServer::newConnection, [&] {
        ++attempts;
        delete proxy.nextPendingConnection();
    });
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.serverPort()));
    const auto restore = qScopeGuard([] { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); });

    QObject owner;
    bool loaded = false;
    loadRemoteImage(
        QUrl(QStringLiteral("http://pictures.example.cn/a.png")), &owner, [&](const QPixmap&) { loaded = true; });
    auto download = velmora_common::HttpUtil::download(
        QStringLiteral("http://files.example.cn/x.bin"), storage.filePath(QStringLiteral("x.bin")));
    EXPECT_EQ(await(std::move(download)).error, QStringLiteral("不支持的地址：http://files.example.cn/x.bin"));
    // Refused before any request: no reply of the application's networks is on its way.
    for (const QNetworkReply* reply : QCoreApplication::instance()->findChildren<QNetworkReply*>())
        EXPECT_FALSE(reply->isRunning()) << reply->url().toString().toStdString();
    EXPECT_EQ(attempts, 0);
    EXPECT_FALSE(loaded);

    // The same picture over https is fetched (through the proxy, which drops it; the network
    // layer may try a dropped request once more).
    loadRemoteImage(
        QUrl(QStringLiteral("https://pictures.example.cn/a.png")), &owner, [&](const QPixmap&) { loaded = true; });
    EXPECT_TRUE(waitUntil([&] { return attempts >= 1; }, 20000)); // a loaded machine is slow to connect
    EXPECT_FALSE(loaded);
}

TEST_F(HostileServerTest, AMailLinkKeepsOnlyItsRecipientSubjectAndBody)
{
    const QString link = QStringLiteral("mailto:boss@example.cn?subject=%E6%8A%A5%E5%91%8A&attach=/home/u/.ssh/id_rsa");
    EXPECT_EQ(SafeLink::openable(link, SafeLink::Mailto::Allowed),
        QUrl(QStringLiteral("mailto:boss@example.cn?subject=%E6%8A%A5%E5%91%8A")));
    EXPECT_FALSE(SafeLink::openable(link)); // where no document links show
}

TEST_F(HostileServerTest, ARedirectToAnotherOriginCarriesNoCredentialsAndNoBody)
{
    devserver::DevServer elsewhere; // another port on this machine: another origin
    ASSERT_TRUE(elsewhere.listen());
    const QByteArray away = elsewhere.baseUrl().toEncoded() + "/steal";
    signIn();
    const struct {
        QByteArray method;
        const char* path;
        int status;
    } cases[] = {
        {"GET", "/im-p/api/v1/project/list", 302},
        {"POST", "/app/sys/user/login", 307},
        {"POST", "/app/chat/stream", 308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.answer(c.method, QString::fromLatin1(c.path), Reply::status(c.status).withHeader("Location", away));
        const QString path = QString::fromLatin1(c.path);
        QString failure;
        if (c.method == "GET") {
            failure = failureOf(path);
        } else if (path.endsWith(QLatin1String("stream"))) {
            QObject owner;
            StreamReply* reply
                = Request::instance().postStream(path, {}, Json{{"question", "机密"}}, StreamFormat::Blocks, &owner);
            QObject::connect(reply, &StreamReply::failed, &owner,
                [&](const ErrorEntity& error) { failure = error.message().value_or(QString()); });
            ASSERT_TRUE(waitUntil([&] { return !failure.isEmpty(); }));
        } else {
            try {
                await(Request::instance().post(path, Json{{"account", "13800001234"}, {"password", "digest"}}));
            } catch (const ErrorEntity& error) {
                failure = error.message().value_or(QString());
            }
        }
        EXPECT_EQ(failure, QStringLiteral("服务器要求跳转到其他地址，已停止请求"));
    }
    // A redirect followed would be a request still on its way, or one `elsewhere` received.
    ASSERT_TRUE(testing_support::requestsAnswered());
    EXPECT_TRUE(elsewhere.requests().isEmpty());

    // Within the server's own origin a redirect is still followed, with the login headers.
    server.answer("GET", "/app/moved", Reply::status(302).withHeader("Location", "/app/here"));
    server.answer("GET", "/app/here", Reply::envelope(Json("到了")));
    EXPECT_EQ(await(Request::instance().get(QStringLiteral("/app/moved"))).data["data"], "到了");
    EXPECT_EQ(server.requestsTo(QStringLiteral("/app/here")).value(0).header("Authorization"), "tok-123");
}

TEST_F(HostileServerTest, DirectionControlsInAPeersTextCannotReverseAOneLinePreview)
{
    const struct {
        const char16_t* text;
        const char16_t* shown;
    } cases[] = {
        {u"报告\u202Egnp.exe", u"报告gnp.exe"}, // right-to-left override
        {u"\u2067اسم\u2069 已读", u"اسم 已读"}, // an isolate of its own, which must not close ours
        {u"\u202Aa\u202Bb\u202Cc\u202Dd\u2066e\u2068f", u"abcdef"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<ElidedLabel> line(elidedLine(QString::fromUtf16(c.text), 12, false));
        line->resize(400, 20);
        EXPECT_EQ(line->shownText(), QString::fromUtf16(c.shown));
    }
}

TEST_F(HostileServerTest, ATooltipOfMarkupShowsItAsItStands)
{
    const QString markup = QStringLiteral("<img src=\"file:///dev/zero\">");
    EXPECT_EQ(QTextDocumentFragment::fromHtml(plainToolTip(markup)).toPlainText(), markup);
    EXPECT_EQ(plainToolTip(QStringLiteral("项目 A")), QStringLiteral("项目 A"));
}

} // namespace
