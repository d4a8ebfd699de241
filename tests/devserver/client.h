// A plain QNetworkAccessManager client and a DevServer on a free port, shared by the cases here.
#pragma once

#include "devserver/dev_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <await.h>
#include <gtest/gtest.h>
#include <memory>

namespace devserver_test {

class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    QUrl url(const QString& path) const
    {
        QUrl url = server.baseUrl();
        url.setPath(path);
        return url;
    }

    // Sends a request and waits for the whole answer.
    std::unique_ptr<QNetworkReply> send(const QByteArray& method, const QString& path, const QByteArray& body = {},
        const devserver::Headers& headers = {})
    {
        QNetworkRequest request(url(path));
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, method, body));
        EXPECT_TRUE(testing_support::waitUntil([&] { return reply->isFinished(); }));
        return reply;
    }

    static int statusOf(QNetworkReply& reply)
    {
        return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

    devserver::DevServer server;
    QNetworkAccessManager network;
};

} // namespace devserver_test
