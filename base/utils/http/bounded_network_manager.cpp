/*
 * Decides how each request is carried out. Schemes other than http and https, and GET requests
 * whose answer is in the cache, go to the base class. The rest become a SocketReply, with settings
 * resolved from the request and this manager; these replies share one connection pool.
 */
#include "utils/http/bounded_network_manager.h"

#include "utils/http/socket_reply.h"

#include <QAbstractNetworkCache>

namespace {

QByteArray verbOf(QNetworkAccessManager::Operation operation, const QNetworkRequest& request)
{
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::GetOperation:
        return "GET";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    default:
        // A custom operation names its verb in the request; without that attribute the verb is
        // empty.
        return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
    }
}

} // namespace

BoundedNetworkManager::BoundedNetworkManager(QObject* parent)
    : QNetworkAccessManager(parent)
{
}

QNetworkReply* BoundedNetworkManager::createRequest(
    Operation operation, const QNetworkRequest& request, QIODevice* body)
{
    const QString scheme = request.url().scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QNetworkAccessManager::createRequest(operation, request, body);
    // A picture already in the cache comes from there, without the network.
    if (operation == GetOperation && cache() && cache()->metaData(request.url()).isValid()) {
        QNetworkRequest cached(request);
        // The check above does not ask whether the entry has expired. AlwaysCache loads it from
        // the cache even then, where the default setting could go to the server.
        cached.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysCache);
        return QNetworkAccessManager::createRequest(operation, cached, body);
    }
    const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    // The request's own redirect policy and timeout win over the manager's. A timeout of 0 counts
    // as unset: 0 here and 30000 on the manager gives 30000. The cache is passed on for GET alone.
    SocketReply::Exchange exchange{operation, verbOf(operation, request), request,
        policy.isValid() ? QNetworkRequest::RedirectPolicy(policy.toInt()) : redirectPolicy(),
        request.transferTimeout() > 0 ? request.transferTimeout() : transferTimeout(),
        operation == GetOperation ? cache() : nullptr};
    return new SocketReply(m_connections, std::move(exchange), body, this);
}
