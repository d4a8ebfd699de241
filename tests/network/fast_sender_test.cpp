// Every reader of outside data against an answer that never ends, written by another process as
// fast as the loopback takes it while the client's UI thread is busy: the reader closes the
// connection at its cap, at most the cap and the buffers on the way (bounded ones: the kernel
// grows a fast reader's receive buffer to many megabytes) leave the sender, and the client's
// memory grows by less than 64 MB.
#include "network_fixture.h"
#include "resident_memory.h"

#include "common/config/network_limits.h"
#include "http/http_util.h"
#include "utils/http/connection_pool.h"
#include "utils/http/socket_buffers.h"
#include "utils/stream/stream_reply.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <arpa/inet.h>
#include <functional>
#include <iostream>
#include <optional>
#include <sys/socket.h>

namespace {

using testing_support::await;
using testing_support::peakResident;
using testing_support::resetPeakResident;
using testing_support::waitUntil;

// tests/network/fast_sender.py in a process of its own.
class FastSender {
public:
    // The sender's socket send buffer, fixed (the kernel books twice this).
    static constexpr qint64 kSendBuffer = 256 << 10;

    // Pauses once `pauseAt` bytes of the body went out (none: never), until goOn().
    FastSender(const QString& framing, qint64 limit, std::optional<qint64> pauseAt)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{
            QStringLiteral(TAVRIX_FAST_SENDER), framing, QString::number(limit), QString::number(kSendBuffer)};
        if (pauseAt)
            arguments << QString::number(*pauseAt);
        m_process.start(QStringLiteral("python3"), arguments);
        m_port = nextLine().toInt();
    }
    ~FastSender()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    void goOn() { m_process.write("\n"); }
    bool started() const { return m_port > 0; }
    // The kernel's receive buffer of this process's connection to the sender (0: none open).
    int clientReceiveBuffer() const
    {
        for (const QString& name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::System | QDir::Files)) {
            const int descriptor = name.toInt();
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            if (getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET
                || ntohs(peer.sin_port) != m_port)
                continue;
            int bytes = 0;
            length = sizeof bytes;
            getsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &bytes, &length);
            return bytes;
        }
        return 0;
    }
    // The next line the sender prints, the event loop running meanwhile.
    QByteArray nextLine(int timeoutMs = 20000)
    {
        if (!waitUntil([this] { return m_process.canReadLine(); }, timeoutMs))
            return {};
        return m_process.readLine().trimmed();
    }

private:
    QProcess m_process;
    int m_port = 0;
};

// The most a program may ask for its receive buffer (net.core.rmem_max).
qint64 receiveBufferMax()
{
    QFile setting(QStringLiteral("/proc/sys/net/core/rmem_max"));
    return setting.open(QIODevice::ReadOnly) ? setting.readAll().trimmed().toLongLong() : 0;
}

// One reader of outside data: starts reading `url` and reports its failure text when it ends.
struct Reader {
    const char* name;
    const char* framing;
    std::function<std::function<QString()>(const QString& url)> start;
    const char* failure; // what the failure text says
};

QString messageOf(const ErrorEntity& error)
{
    return error.message().value_or(QString());
}

std::function<QString()> restGet(const QString& url)
{
    ServerAddress::set(*ServerAddress::parse(url));
    auto task = std::make_shared<QCoro::Task<Response>>(Request::instance().get(QStringLiteral("/project/list")));
    return [task] {
        try {
            await(std::move(*task), 60000);
        } catch (const ErrorEntity& error) {
            return messageOf(error);
        }
        return QString();
    };
}

std::function<QString()> streamedAnswer(const QString& url)
{
    ServerAddress::set(*ServerAddress::parse(url));
    auto owner = std::make_shared<QObject>();
    auto failure = std::make_shared<QString>();
    StreamReply* reply = Request::instance().postStream(
        QStringLiteral("/app/chat/stream"), {}, Json{{"question", "你好"}}, StreamFormat::Blocks, owner.get());
    QObject::connect(
        reply, &StreamReply::failed, owner.get(), [failure](const ErrorEntity& e) { *failure = messageOf(e); });
    return [owner, failure] {
        EXPECT_TRUE(waitUntil([&] { return !failure->isEmpty(); }, 60000));
        return *failure;
    };
}

std::function<QString()> imSidePost(const QString& url)
{
    auto task = std::make_shared<QCoro::Task<Json>>(velmora_common::HttpUtil::post(url + "/im/api", Json::object()));
    return [task] {
        try {
            await(std::move(*task), 60000);
        } catch (const std::exception& error) {
            return QString::fromUtf8(error.what());
        }
        return QString();
    };
}

std::function<QString()> download(const QString& url)
{
    auto target = std::make_shared<QTemporaryDir>();
    const QString path = target->filePath(QStringLiteral("file.bin"));
    auto task = std::make_shared<QCoro::Task<velmora_common::HttpUtil::DownloadResult>>(
        velmora_common::HttpUtil::download(url + "/file.bin", path));
    return [task, target, path] {
        const auto result = await(std::move(*task), 60000);
        EXPECT_FALSE(QFile::exists(path)); // no partial file stays
        return result.error;
    };
}

const Reader kReaders[] = {
    {"RestChunked", "chunked", restGet, "返回数据过大"},
    {"RestAnnouncedLength", "length", restGet, "返回数据过大"},
    {"RestUntilClose", "close", restGet, "返回数据过大"},
    {"StreamedAnswer", "stream", streamedAnswer, "返回数据过大"},
    {"ImSidePost", "chunked", imSidePost, "返回数据过大"},
    {"Download", "close", download, "文件过大"},
};

class FastSenderTest : public NetworkTest, public ::testing::WithParamInterface<Reader> {
protected:
    void TearDown() override
    {
        NetworkLimits::current() = NetworkLimits{};
        NetworkTest::TearDown();
    }
};

TEST_P(FastSenderTest, TheReaderClosesAtItsCapWhileTheUiThreadIsBusy)
{
    const Reader& reader = GetParam();
    constexpr qint64 kSenderLimit = 1LL << 30;
    NetworkLimits::current().downloadBytes = 32 << 20; // cheap to reach
    const qint64 cap = std::string_view(reader.name) == "Download" ? NetworkLimits::current().downloadBytes
                                                                   : NetworkLimits::current().answerBytes;
    // An answer that announces more than the cap is cut at its head; the others are read to it
    // (a chunk that would pass it is refused at its size line: the sender pauses a chunk before).
    const bool readToTheCap = std::string_view(reader.framing) != "length";
    FastSender sender(QString::fromLatin1(reader.framing), kSenderLimit,
        readToTheCap ? std::optional<qint64>(cap - (1 << 20)) : std::nullopt);
    ASSERT_TRUE(sender.started());
    signIn();
    const qint64 before = resetPeakResident();

    const auto failureText = reader.start(sender.baseUrl());
    ASSERT_EQ(sender.nextLine(), "request");
    // The UI thread busy for 2 s while the sender writes as fast as it can.
    QThread::sleep(2);
    if (readToTheCap) {
        // The client reads up to the pause as fast as it can, and the UI thread is busy again for
        // 2 s while the sender goes on. Left to itself, the kernel would have grown the receive
        // buffer of so fast a reader (to 0.7-10 MB here); the pool fixed it, and the kernel books
        // twice what is asked.
        ASSERT_EQ(sender.nextLine(), "paused");
        EXPECT_EQ(
            sender.clientReceiveBuffer(), 2 * std::min<qint64>(socket_buffers::kReceiveBytes, receiveBufferMax()));
        sender.goOn();
        QThread::sleep(2);
    }
    const QString failure = failureText();

    const QByteArray sent = sender.nextLine(60000);
    ASSERT_TRUE(sent.startsWith("sent ")) << sent.constData();
    const qint64 sentBytes = sent.mid(5).toLongLong();
    EXPECT_TRUE(failure.contains(QString::fromUtf8(reader.failure))) << failure.toStdString();
    // What can have left the sender beyond the cap: the client's last read, which passed the cap,
    // and its socket's read buffer (kSocketBufferBytes each), the kernel's receive buffer the pool
    // fixed (socket_buffers::bound; the kernel books twice what is asked, and its payload fits in
    // that), the sender's send buffer (booked twice too), and one loopback segment (64 KiB) more
    // than each kernel's buffer books.
    const qint64 onTheWay = 2 * ConnectionPool::kSocketBufferBytes + 2 * socket_buffers::kReceiveBytes
        + 2 * FastSender::kSendBuffer + 2 * (64 << 10);
    EXPECT_LE(sentBytes, cap + onTheWay) << "sent " << sentBytes;
    const qint64 growth = peakResident() - before;
    EXPECT_LT(growth, 64 << 20);
    std::cout << "fast sender, " << reader.name << ": " << sentBytes / 1024 << " KiB out before the cut, "
              << (sentBytes - cap) / 1024 << " KiB past the cap, peak RSS +" << growth / 1024 << " KiB\n";
}

INSTANTIATE_TEST_SUITE_P(Readers, FastSenderTest, ::testing::ValuesIn(kReaders),
    [](const ::testing::TestParamInfo<Reader>& info) { return std::string(info.param.name); });

// A chunk whose size line announces more than the cap, then 1 KiB and silence: refused at its size
// line, as an announced length is, not when the sender gives up (it holds the connection 30 s).
const Reader kAnnouncedChunkReaders[] = {
    {"Rest", "announced_chunk", restGet, "返回数据过大"},
    {"StreamedAnswer", "announced_chunk", streamedAnswer, "返回数据过大"},
    {"ImSidePost", "announced_chunk", imSidePost, "返回数据过大"},
};

class AnnouncedChunkTest : public FastSenderTest { };

TEST_P(AnnouncedChunkTest, AChunkAnnouncedPastTheCapIsRefusedAtItsSizeLine)
{
    const Reader& reader = GetParam();
    FastSender sender(QString::fromLatin1(reader.framing), 0x40000000, std::nullopt);
    ASSERT_TRUE(sender.started());
    signIn();
    QElapsedTimer clock;
    clock.start();
    const auto failureText = reader.start(sender.baseUrl());
    ASSERT_EQ(sender.nextLine(), "request");
    const QString failure = failureText();
    EXPECT_TRUE(failure.contains(QString::fromUtf8(reader.failure))) << failure.toStdString();
    // The sender has not given up: it still holds the connection the client closed.
    EXPECT_EQ(sender.nextLine(), "sent 1024");
    std::cout << "announced chunk, " << reader.name << ": refused after " << clock.elapsed() << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(Readers, AnnouncedChunkTest, ::testing::ValuesIn(kAnnouncedChunkReaders),
    [](const ::testing::TestParamInfo<Reader>& info) { return std::string(info.param.name); });

} // namespace
