/*
 * Builds widgets that start as a small loading box and end as a painted picture or an error view.
 * ImageUtil returns the view at once and later calls complete() or fail() on it, from a network
 * reply or from a decode on a worker thread. Both drop the loading box through clearChild(), set
 * the state, ask the layout for a new size and emit stateChanged last, so a listener finds the
 * view in its final form. The reply and the future watcher are children of the view, so destroying
 * the view also ends its pending callbacks.
 */
#include "widgets/image_util.h"

#include "common/config/network_limits.h"
#include "common/config/server_address.h"
#include "utils/http/reply_size_limit.h"
#include "utils/private_files.h"
#include "widgets/image_view.h"
#include "widgets/progress_ring.h"

#include "utils/http/bounded_network_manager.h"
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPainter>
#include <QStandardPaths>
#include <QtConcurrent>

namespace velmora_common {

namespace {
constexpr int kLoadingBox = 15;
constexpr qreal kProgressStroke = 1.5;
const char* const kErrorImage = "assets/images/ic_picture_error.webp";
} // namespace

LoadingImage::LoadingImage(std::optional<qreal> width, std::optional<qreal> height, ImageFit fit, bool showProgress,
    std::function<QWidget*()> errorWidget)
    : m_width(width)
    , m_height(height)
    , m_fit(fit)
    , m_errorWidget(std::move(errorWidget))
{
    m_loadingBox = new QWidget(this);
    m_loadingBox->setFixedSize(kLoadingBox, kLoadingBox);
    if (showProgress) {
        m_progress = new ProgressRing(kProgressStroke, m_loadingBox);
        m_progress->setGeometry(m_loadingBox->rect());
    }
    resize(sizeHint());
}

// Takes the given sides as they are and derives a missing one from the picture's proportions, or
// from a 15 x 15 square while there is no picture. With only a width of 100, the hint is 100 x 100
// while loading and 100 x 50 once a 200 x 100 picture has arrived.
QSize LoadingImage::sizeHint() const
{
    if (m_state == State::Loading && !m_width && !m_height)
        return {kLoadingBox, kLoadingBox};
    const QSizeF natural = m_image.isNull() ? QSizeF(kLoadingBox, kLoadingBox) : QSizeF(m_image.size());
    const qreal w = m_width.value_or(m_height ? *m_height * natural.width() / natural.height() : natural.width());
    const qreal h = m_height.value_or(m_width ? w * natural.height() / natural.width() : natural.height());
    return QSizeF(w, h).toSize();
}

// The ring is a child of the loading box and dies with it, so its pointer is cleared too and a
// late setProgress() does nothing.
void LoadingImage::clearChild()
{
    delete m_loadingBox;
    m_loadingBox = nullptr;
    m_progress = nullptr;
    delete m_errorView;
    m_errorView = nullptr;
}

void LoadingImage::setProgress(qint64 received, qint64 total)
{
    // Without a known total the ring gets no value and turns; 30 of 120 bytes gives 0.25.
    if (m_progress)
        m_progress->setValue(total > 0 ? std::optional(qreal(received) / qreal(total)) : std::nullopt);
}

void LoadingImage::complete(const QImage& image)
{
    clearChild();
    m_image = image;
    m_state = State::Completed;
    updateGeometry();
    update();
    emit stateChanged(m_state);
}

void LoadingImage::fail()
{
    clearChild();
    m_state = State::Failed;
    m_errorView = m_errorWidget ? m_errorWidget() : new ImageView(QString::fromLatin1(kErrorImage), m_width, m_height);
    // setParent() makes this widget the owner of the error view but leaves it hidden, hence the
    // show() below.
    m_errorView->setParent(this);
    m_errorView->resize(m_errorView->sizeHint());
    m_errorView->show();
    updateGeometry();
    emit stateChanged(m_state);
}

void LoadingImage::paintEvent(QPaintEvent*)
{
    if (m_state != State::Completed || m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRect(rect());
    QSizeF target = m_image.size();
    switch (m_fit) {
    case ImageFit::Contain:
        target.scale(size(), Qt::KeepAspectRatio);
        break;
    // A 200 x 100 picture in a 50 x 50 box is scaled to 100 x 50; it is then drawn from x = -25,
    // and the clip cuts off both sides.
    case ImageFit::Cover:
        target.scale(size(), Qt::KeepAspectRatioByExpanding);
        break;
    case ImageFit::Fill:
        target = size();
        break;
    case ImageFit::FitWidth:
        target = QSizeF(width(), width() * target.height() / qMax<qreal>(1, target.width()));
        break;
    }
    const QRectF box((width() - target.width()) / 2, (height() - target.height()) / 2, target.width(), target.height());
    painter.drawImage(box, m_image);
}

QNetworkAccessManager& ImageUtil::loader()
{
    // Made on first use as a child of qApp; later calls get the same manager and so share its disk
    // cache.
    static QNetworkAccessManager* manager = [] {
        auto* nam = new BoundedNetworkManager(qApp);
        auto* cache = new QNetworkDiskCache(nam);
        try {
            cache->setCacheDirectory(PrivateFiles::cacheDir(QStringLiteral("images")));
        } catch (const std::exception&) {
            return nam; // no cache folder: pictures are fetched each time
        }
        nam->setCache(cache);
        return nam;
    }();
    return *manager;
}

LoadingImage* ImageUtil::networkImage(const QUrl& url, std::optional<qreal> width, std::optional<qreal> height,
    ImageFit fit, std::function<QWidget*()> errorWidget, bool loadProgress, std::optional<int> /*cacheWidth*/)
{
    auto* view = new LoadingImage(width, height, fit, loadProgress, std::move(errorWidget));
    if (!ServerAddress::isContentUrl(url)) {
        // Queued so that the caller has the view and can connect to stateChanged before it fails.
        // The call is dropped if the view is destroyed first.
        QMetaObject::invokeMethod(
            view, [view] { view->fail(); }, Qt::QueuedConnection);
        return view;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply* reply = loader().get(request);
    reply_size_limit::watch(*reply, NetworkLimits::current().pictureBytes);
    // Ties the download to the view: deleting the view deletes the reply, which aborts it.
    reply->setParent(view);
    QObject::connect(reply, &QNetworkReply::downloadProgress, view, &LoadingImage::setProgress);
    QObject::connect(reply, &QNetworkReply::finished, view, [view, reply, url] {
        reply->deleteLater();
        QImage image;
        if (reply->error() == QNetworkReply::NoError && !reply_size_limit::exceeded(*reply))
            image = QImage::fromData(reply->readAll());
        if (image.isNull()) {
            // With PreferCache, bytes that can't be decoded would be served again on the next
            // request, so the entry for this address is removed.
            if (auto* cache = loader().cache())
                cache->remove(url);
            view->fail();
        } else {
            view->complete(image);
        }
    });
    return view;
}

LoadingImage* ImageUtil::fileImage(const QString& file, qreal height, qreal width)
{
    auto* view = new LoadingImage(width, height, ImageFit::FitWidth, true,
        [width, height]() -> QWidget* { return new ImageView(QString::fromLatin1(kErrorImage), width, height); });
    auto* watcher = new QFutureWatcher<QImage>(view);
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, view, [view, watcher] {
        const QImage image = watcher->result();
        watcher->deleteLater();
        if (image.isNull())
            view->fail();
        else
            view->complete(image);
    });
    // The decode yields a QImage, which may be used off the UI thread, unlike a QPixmap. The
    // finished signal is connected before this call so that a quick decode isn't missed.
    watcher->setFuture(QtConcurrent::run([file] { return QImageReader(file).read(); }));
    return view;
}

QWidget* ImageUtil::assetImage()
{
    return new ImageView(QStringLiteral("assets/images/ic_add_emoji.webp"));
}

} // namespace velmora_common
