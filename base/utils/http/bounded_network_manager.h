// The client's network manager: http and https requests go over connections of its own
// (SocketReply), so that an answer is read only as fast as the client takes it and never past its
// cap; other schemes are the toolkit's. Use it wherever a QNetworkAccessManager would be.
#pragma once

#include "utils/http/connection_pool.h"

#include <QNetworkAccessManager>

class BoundedNetworkManager : public QNetworkAccessManager {
public:
    explicit BoundedNetworkManager(QObject* parent = nullptr);

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body) override;

private:
    ConnectionPool m_connections;
};
