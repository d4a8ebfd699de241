// Every reader of outside data against an answer that never ends, written by another process as
// fast as the loopback takes it while the client's UI thread is busy: the reader closes the
// connection at its cap, at most the cap and the kernels' buffers leave the sender, and the
// client's memory grows by less than 64 MB.
#include "network_fixture.h"
#include "resident_memory.h"

#include "common/config/network_limits.h"
#include "http/http_util.h"
#include "utils/stream/stream_reply.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <functional>
#include <iostream>

namespace {

using testing_support::await;
using testing_support::peakResident;
using testing_support::resetPeakResident;
using testing_support::waitUntil;

// tests/network/fast_sender.py in a process of its own.
class FastSender {
public:
    FastSender(const QString& framing, qint64 limit)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(
            QStringLiteral("python3"), {QStringLiteral(TAVRIX_FAST_SENDER), framing, QString::number(limit)});
        m_port = nextLine().toInt();
    }
    ~FastSender()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    bool started() const { return m_port > 0; }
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
    NetworkLimits::current().downloadBytes = 32 << 20;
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
    FastSender sender(QString::fromLatin1(reader.framing), kSenderLimit);
    ASSERT_TRUE(sender.started());
    signIn();
    const qint64 before = resetPeakResident();

    const auto failureText = reader.start(sender.baseUrl());
    ASSERT_EQ(sender.nextLine(), "request");
    // The UI thread busy for 2 s while the sender writes as fast as it can.
    QThread::sleep(2);
    const QString failure = failureText();

    const QByteArray sent = sender.nextLine(60000);
    ASSERT_TRUE(sent.startsWith("sent ")) << sent.constData();
    const qint64 sentBytes = sent.mid(5).toLongLong();
    const qint64 cap = std::string_view(reader.name) == "Download" ? NetworkLimits::current().downloadBytes
                                                                   : NetworkLimits::current().answerBytes;
    EXPECT_TRUE(failure.contains(QString::fromUtf8(reader.failure))) << failure.toStdString();
    // The cap, and what the two kernels' socket buffers and the client's socket hold.
    EXPECT_LT(sentBytes, cap + (16 << 20)) << "sent " << sentBytes;
    const qint64 growth = peakResident() - before;
    EXPECT_LT(growth, 64 << 20);
    std::cout << "fast sender, " << reader.name << ": " << sentBytes / 1024 << " KiB out before the cut, peak RSS +"
              << growth / 1024 << " KiB\n";
}

INSTANTIATE_TEST_SUITE_P(Readers, FastSenderTest, ::testing::ValuesIn(kReaders),
    [](const ::testing::TestParamInfo<Reader>& info) { return std::string(info.param.name); });

} // namespace
