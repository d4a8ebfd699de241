#include "components/common/remote_image.h"

#include <QCache>
#include <QCoreApplication>
#include <QNetworkAccessManager>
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
    static auto* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

} // namespace

void loadRemoteImage(const QUrl& url, QObject* owner, std::function<void(const QPixmap&)> done)
{
    if (const QPixmap* cached = cache().object(url)) {
        done(*cached);
        return;
    }
    if (url.isLocalFile()) {
        QPixmap picture;
        if (picture.load(url.toLocalFile())) {
            cache().insert(url, new QPixmap(picture));
            done(picture);
        }
        return;
    }
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return;
    QNetworkReply* reply = network().get(QNetworkRequest(url));
    QObject::connect(reply, &QNetworkReply::finished, owner, [reply, url, done = std::move(done)] {
        QPixmap picture;
        if (reply->error() != QNetworkReply::NoError || !picture.loadFromData(reply->readAll()))
            return;
        cache().insert(url, new QPixmap(picture));
        done(picture);
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}
