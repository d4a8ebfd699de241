/*
 * Draws a tile map around a centre kept as a world pixel at the current zoom, so panning is a
 * subtraction and a zoom change takes the centre through degrees and back. Painting drives
 * loading: a paint asks requestTile for the tiles in view, and a finished reply files its tile as
 * loaded or failed and schedules another paint. A tile is therefore in at most one of m_tiles,
 * m_failed and m_pending.
 */
#include "widgets/chat/map/tile_map_widget.h"

#include "common/config/server_address.h"
#include "widgets/image_util.h"

#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QUrlQuery>
#include <QWheelEvent>
#include <QtMath>

namespace velmora_common {

namespace {

// One setting for the whole process; no value means that host() falls back to the application
// server.
std::optional<QUrl>& mapTileHostSetting()
{
    static std::optional<QUrl> host;
    return host;
}

} // namespace

size_t qHash(const MapTileId& tile, size_t seed)
{
    return qHashMulti(seed, tile.x, tile.y, tile.z);
}

QUrl MapTileSource::host()
{
    return mapTileHostSetting().value_or(ServerAddress::current().base());
}

// Read afresh for each tile address, so a change affects later requests, while a map keeps the
// tiles it already holds or has marked as failed.
void MapTileSource::setHost(const QUrl& base)
{
    mapTileHostSetting() = base.isEmpty() ? std::nullopt : std::optional<QUrl>(base);
}

QUrl MapTileSource::tileUrl(const MapTileId& tile) const
{
    const QUrl base = host();
    const bool secure = base.scheme() == QLatin1String("https");
    if (base.host().isEmpty() || (!secure && !ServerAddress::isLoopbackHost(base.host())))
        return {};
    QUrl url;
    // Built from the scheme, host and port alone, so a path or query in the base is dropped.
    url.setScheme(secure ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(base.host());
    url.setPort(base.port());
    url.setPath(QStringLiteral("/appmaptile"));
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("lang"), QStringLiteral("zh_cn")},
        {QStringLiteral("size"), QStringLiteral("1")}, {QStringLiteral("scale"), QStringLiteral("1")},
        {QStringLiteral("style"), QStringLiteral("8")}, {QStringLiteral("x"), QString::number(tile.x)},
        {QStringLiteral("y"), QString::number(tile.y)}, {QStringLiteral("z"), QString::number(tile.z)}});
    url.setQuery(query);
    return url;
}

QPointF WebMercator::project(double latitude, double longitude, int zoom)
{
    const double world = TileMapWidget::kTileSize * std::pow(2.0, zoom);
    // Mercator runs to infinity at the poles; this limit is the latitude at which the world
    // becomes a square, so y stays within 0 and world. At zoom 1 the world is 512 px wide and
    // latitude 0, longitude 0 lands on (256, 256).
    const double lat = qDegreesToRadians(std::clamp(latitude, -85.05112878, 85.05112878));
    const double x = (longitude + 180.0) / 360.0 * world;
    const double y = (1.0 - std::log(std::tan(lat) + 1.0 / std::cos(lat)) / M_PI) / 2.0 * world;
    return {x, y};
}

QPointF WebMercator::unproject(const QPointF& pixel, int zoom)
{
    const double world = TileMapWidget::kTileSize * std::pow(2.0, zoom);
    // Longitude is not wrapped: at zoom 1, x = 640 gives 270 degrees, which project turns back
    // into the same pixel.
    const double longitude = pixel.x() / world * 360.0 - 180.0;
    const double n = M_PI - 2.0 * M_PI * pixel.y() / world;
    const double latitude = qRadiansToDegrees(std::atan(std::sinh(n)));
    return {latitude, longitude};
}

TileMapWidget::TileMapWidget(
    double latitude, double longitude, int zoom, std::shared_ptr<ITileSource> source, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_zoom(std::clamp(zoom, kMinZoom, kMaxZoom))
{
    // Uses the clamped m_zoom, not the argument, because a world pixel has a meaning only at its
    // own zoom.
    m_centrePixel = WebMercator::project(latitude, longitude, m_zoom);
    setMinimumSize(100, 100);
    setCursor(Qt::OpenHandCursor);
}

TileMapWidget::~TileMapWidget()
{
    for (const QPointer<QNetworkReply>& reply : std::as_const(m_pending)) {
        if (!reply)
            continue;
        // Disconnected before the abort, because abort emits finished and the handler would remove
        // entries from m_pending during this loop. The handler's deleteLater is lost with it, so
        // it is called here.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

QPointF TileMapWidget::centre() const
{
    return WebMercator::unproject(m_centrePixel, m_zoom);
}

void TileMapWidget::setMarker(std::optional<QPointF> latitudeLongitude)
{
    // Kept in degrees, so that paintEvent can project it again at whatever zoom is current.
    m_marker = latitudeLongitude;
    update();
}

void TileMapWidget::setZoom(int zoom)
{
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (zoom == m_zoom)
        return;
    // Must be read before m_zoom changes, since the pixel belongs to the old zoom: (256, 256) at
    // zoom 1 becomes (512, 512) at zoom 2.
    const QPointF here = centre();
    m_zoom = zoom;
    m_centrePixel = WebMercator::project(here.x(), here.y(), m_zoom);
    update();
}

QList<MapTileId> TileMapWidget::visibleTiles() const
{
    const QPointF topLeft = m_centrePixel - QPointF(width() / 2.0, height() / 2.0);
    const int count = 1 << m_zoom;
    QList<MapTileId> tiles;
    // Floored, not truncated, so that a left edge at -44 starts in column -1 and not in column 0.
    const int firstX = qFloor(topLeft.x() / kTileSize), lastX = qFloor((topLeft.x() + width()) / kTileSize);
    const int firstY = qFloor(topLeft.y() / kTileSize), lastY = qFloor((topLeft.y() + height()) / kTileSize);
    // Rows outside the world are dropped, while columns wrap round it. At zoom 1 a view from x =
    // -44 to 556 covers columns -1 to 2, listed as 1, 0, 1, 0, so a tile can appear more than
    // once.
    for (int y = std::max(firstY, 0); y <= std::min(lastY, count - 1); ++y)
        for (int x = firstX; x <= lastX; ++x)
            tiles.append({((x % count) + count) % count, y, m_zoom});
    return tiles;
}

void TileMapWidget::requestTile(const MapTileId& tile)
{
    // Every paint asks again, so a tile that is loaded, loading or failed must be turned away
    // here; a failed one is not tried again by this widget.
    if (m_tiles.contains(tile) || m_failed.contains(tile) || m_pending.contains(tile))
        return;
    const QUrl url = m_source ? m_source->tileUrl(tile) : QUrl();
    // This failure emits no tileSettled, because no request was made.
    if (url.isEmpty()) {
        m_failed.insert(tile);
        return;
    }
    m_requested.append(url);
    QNetworkReply* reply = ImageUtil::loader().get(QNetworkRequest(url));
    m_pending.insert(tile, reply);
    connect(reply, &QNetworkReply::finished, this, [this, reply, tile] {
        reply->deleteLater();
        m_pending.remove(tile);
        // Stays null after a network error and also when the body does not decode as an image;
        // both count as failed.
        QImage image;
        if (reply->error() == QNetworkReply::NoError)
            image.loadFromData(reply->readAll());
        if (image.isNull())
            m_failed.insert(tile);
        else
            m_tiles.insert(tile, image);
        update();
        emit tileSettled();
    });
}

void TileMapWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0xFFE9E9E9));
    const QPointF topLeft = m_centrePixel - QPointF(width() / 2.0, height() / 2.0);
    // Tiles are placed from a whole-pixel origin, so neighbours meet without blurred seams during
    // a drag.
    const QPointF view = QPointF(qFloor(topLeft.x()), qFloor(topLeft.y()));
    for (const MapTileId& tile : visibleTiles()) {
        requestTile(tile);
        const auto image = m_tiles.constFind(tile);
        if (image == m_tiles.constEnd())
            continue;
        // The tile's column as seen (the world repeats east and west).
        const int count = 1 << m_zoom;
        const int firstX = qFloor(topLeft.x() / kTileSize);
        // Visits every column in view, so in a wide view at zoom 1 tile column 1 is drawn at both
        // -1 and 1.
        for (int x = firstX; x * kTileSize < topLeft.x() + width(); ++x)
            if (((x % count) + count) % count == tile.x)
                painter.drawImage(QPointF(x * kTileSize, tile.y * kTileSize) - view, *image);
    }
    if (m_marker) {
        const QPointF point = WebMercator::project(m_marker->x(), m_marker->y(), m_zoom) - topLeft;
        // A red map pin in a 30 x 30 box centred on the point.
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(point - QPointF(15, 15), QSizeF(30, 30));
        QPainterPath pin;
        pin.moveTo(box.center().x(), box.bottom());
        pin.cubicTo(box.left() + 3, box.top() + 16, box.left() + 6, box.top(), box.center().x(), box.top());
        pin.cubicTo(box.right() - 6, box.top(), box.right() - 3, box.top() + 16, box.center().x(), box.bottom());
        painter.fillPath(pin, QColor(0xFFFF381F));
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(box.center().x(), box.top() + 10), 4, 4);
    }
}

void TileMapWidget::mousePressEvent(QMouseEvent* event)
{
    m_dragFrom = event->position();
}

void TileMapWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // The map follows the pointer, so the centre moves the other way: 10 px to the right takes 10
    // off its x. Resetting m_dragFrom afterwards makes the next event add just its own step.
    m_centrePixel -= event->position() - m_dragFrom;
    m_dragFrom = event->position();
    update();
    emit centreChanged();
}

void TileMapWidget::wheelEvent(QWheelEvent* event)
{
    // The delta is in eighths of a degree and a usual wheel notch is 120, so 240 zooms by two
    // levels. A smaller turn divides to zero and is not saved up.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) {
        setZoom(m_zoom + steps);
        // Sent even when the zoom was already at its limit and nothing moved.
        emit centreChanged();
    }
}

} // namespace velmora_common
