/*
 * Answers from a process-wide cache of up to 200 pictures, or fetches and then fills it. A hit
 * calls `done` before loadRemoteImage returns; a miss calls it from the reply's finished signal,
 * with `owner` as context so that a destroyed owner is not called.
 */
#include "components/common/remote_image.h"

#include "common/config/network_limits.h"
#include "common/config/server_address.h"
#include "utils/http/reply_size_limit.h"

#include "utils/http/bounded_network_manager.h"
#include <QCache>
#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>

namespace {

QCache<QUrl, QPixmap>& cache()
{
    static QCache<QUrl, QPixmap> pictures(200);
    return pictures;
}

QNetworkAccessManager& network()
{
    static auto* manager = new BoundedNetworkManager(QCoreApplication::instance());
    return *manager;
}

} // namespace

void loadRemoteImage(const QUrl& url, QObject* owner, std::function<void(const QPixmap&)> done)
{
    if (const QPixmap* cached = cache().object(url)) {
        done(*cached);
        return;
    }
    if (!ServerAddress::isContentUrl(url))
        return;
    QNetworkReply* reply = network().get(QNetworkRequest(url));
    reply_size_limit::watch(*reply, NetworkLimits::current().pictureBytes);
    QObject::connect(reply, &QNetworkReply::finished, owner, [reply, url, done = std::move(done)] {
        QPixmap picture;
        if (reply->error() != QNetworkReply::NoError || reply_size_limit::exceeded(*reply)
            || !picture.loadFromData(reply->readAll()))
            return;
        // The cache owns this copy and may drop it, so `done` is given the local picture.
        cache().insert(url, new QPixmap(picture));
        done(picture);
    });
    // Bound to the reply, not the owner, so the reply is freed even after a failure or the owner's
    // end.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}
