// A small street map: Web Mercator raster tiles of 256 px from an ITileSource around a centre
// point, dragged to pan and wheeled to zoom (at most 18), with a red pin on a marked point. Tiles
// that fail leave their square grey. Owned by its parent widget.
#pragma once

#include <QHash>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <optional>

class QNetworkReply;

namespace velmora_common {

struct MapTileId {
    int x = 0;
    int y = 0;
    int z = 0;
    friend bool operator==(const MapTileId&, const MapTileId&) = default;
};
size_t qHash(const MapTileId& tile, size_t seed = 0);

// Where tiles come from.
class ITileSource {
public:
    virtual ~ITileSource() = default;
    // The address of one tile; an empty URL when the source may not serve it.
    virtual QUrl tileUrl(const MapTileId& tile) const = 0;
};

// The street-map tile server: the host is one setting (the application server's by default);
// https, or plain http for a loopback host only.
class MapTileSource : public ITileSource {
public:
    static QUrl host();
    // A base such as "https://tiles.example.cn" or "http://127.0.0.1:18080"; an empty URL goes
    // back to the application server.
    static void setHost(const QUrl& base);

    QUrl tileUrl(const MapTileId& tile) const override;
};

// Web Mercator in pixels of the whole world at a zoom level.
struct WebMercator {
    static QPointF project(double latitude, double longitude, int zoom);
    // Latitude (x) and longitude (y) of a world pixel.
    static QPointF unproject(const QPointF& pixel, int zoom);
};

class TileMapWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTileSize = 256;
    static constexpr int kMaxZoom = 18;
    static constexpr int kMinZoom = 1;

    TileMapWidget(
        double latitude, double longitude, int zoom, std::shared_ptr<ITileSource> source, QWidget* parent = nullptr);
    // Aborts the tiles still loading; their handlers never run.
    ~TileMapWidget() override;

    int zoom() const { return m_zoom; }
    void setZoom(int zoom);
    // The map's centre: latitude, longitude.
    QPointF centre() const;
    // The point the pin marks (none: no pin).
    void setMarker(std::optional<QPointF> latitudeLongitude);
    // The tiles the current view needs, and what became of them.
    QList<MapTileId> visibleTiles() const;
    bool isTileLoaded(const MapTileId& tile) const { return m_tiles.contains(tile); }
    bool isTileFailed(const MapTileId& tile) const { return m_failed.contains(tile); }
    QList<QUrl> requestedUrls() const { return m_requested; }

signals:
    void tileSettled();
    void centreChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void requestTile(const MapTileId& tile);

    std::shared_ptr<ITileSource> m_source;
    QPointF m_centrePixel;
    int m_zoom;
    std::optional<QPointF> m_marker;
    QHash<MapTileId, QImage> m_tiles;
    QSet<MapTileId> m_failed;
    QHash<MapTileId, QPointer<QNetworkReply>> m_pending; // the tiles loading, with their replies
    QList<QUrl> m_requested;
    QPointF m_dragFrom;
};

} // namespace velmora_common
