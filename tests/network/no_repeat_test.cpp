// A kept-alive connection reset after the server read the request: a request that cannot change
// the server's state (GET, HEAD) goes again on a new connection; any other is never sent twice
// by the client and fails, so that only the user asks again.
#include "utils/http/bounded_network_manager.h"

#include <await.h>

#include <QBuffer>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/socket.h>

namespace {

using testing_support::waitUntil;

// On 127.0.0.1: answers the first request of each connection and keeps the connection alive; the
// connection's next request is read whole, recorded, and answered by a reset.
class ResettingServer {
public:
    ResettingServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto answered = std::make_shared<int>(0);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, answered] {
                    m_pending[socket] += socket->readAll();
                    while (auto request = takeRequest(m_pending[socket]))
                        if (!handle(socket, *request, (*answered)++ > 0))
                            return;
                });
            }
        });
    }

    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // "VERB /path" of every request read, in order.
    const QStringList& requests() const { return m_requests; }

private:
    // A whole request (head and the body its Content-Length announces) taken from `buffer`.
    static std::optional<QByteArray> takeRequest(QByteArray& buffer)
    {
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return std::nullopt;
        qsizetype length = 0;
        for (const QByteArray& line : buffer.left(headEnd).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < headEnd + 4 + length)
            return std::nullopt;
        QByteArray request = buffer.left(headEnd + 4 + length);
        buffer.remove(0, request.size());
        return request;
    }

    // False when the connection was reset.
    bool handle(QTcpSocket* socket, const QByteArray& request, bool reset)
    {
        const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
        m_requests << QString::fromLatin1(line.value(0) + ' ' + line.value(1));
        if (reset) {
            const linger now{1, 0}; // closed with a reset, not an orderly end
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
            m_pending.remove(socket);
            socket->abort();
            socket->deleteLater();
            return false;
        }
        socket->write(line.value(0) == "HEAD" ? "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n"
                                              : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        return true;
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QStringList m_requests;
};

struct RepeatCase {
    const char* verb;
    bool repeated; // sent again on a new connection (and answered there)
};

void PrintTo(const RepeatCase& c, std::ostream* out)
{
    *out << c.verb;
}

class ResetAfterTheRequest : public ::testing::TestWithParam<RepeatCase> { };

TEST_P(ResetAfterTheRequest, RepeatsOnlyARequestThatCannotChangeTheServer)
{
    const RepeatCase& c = GetParam();
    ResettingServer server;
    BoundedNetworkManager manager;
    std::unique_ptr<QNetworkReply> warm(manager.get(QNetworkRequest(QUrl(server.url("/warm")))));
    ASSERT_TRUE(waitUntil([&] { return warm->isFinished(); }));
    ASSERT_EQ(warm->error(), QNetworkReply::NoError);

    QBuffer body;
    body.setData(R"({"question":"问"})");
    body.open(QIODevice::ReadOnly);
    QNetworkRequest request(QUrl(server.url("/act")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    std::unique_ptr<QNetworkReply> reply(c.verb == std::string_view("HEAD")
            ? manager.head(request) // the answer has no body
            : manager.sendCustomRequest(request, c.verb, &body));
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));

    const QString act = QString::fromLatin1(c.verb) + QStringLiteral(" /act");
    EXPECT_EQ(server.requests().count(act), c.repeated ? 2 : 1);
    if (c.repeated) {
        EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    } else {
        EXPECT_EQ(reply->error(), QNetworkReply::RemoteHostClosedError);
    }
}

INSTANTIATE_TEST_SUITE_P(Verbs, ResetAfterTheRequest,
    ::testing::Values(RepeatCase{"GET", true}, RepeatCase{"HEAD", true}, RepeatCase{"POST", false},
        RepeatCase{"PUT", false}, RepeatCase{"DELETE", false}, RepeatCase{"PATCH", false}),
    [](const auto& info) { return std::string(info.param.verb); });

} // namespace
