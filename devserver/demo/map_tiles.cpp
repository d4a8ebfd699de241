// Street-map tiles for the demo: a pale land colour, a block grid, main roads every fourth block
// and a river, drawn from the tile's position so that neighbouring tiles join up.
#include "devserver/demo/demo.h"
#include "devserver/dev_server.h"
#include "devserver/reply.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace devserver::demo {

namespace {

constexpr int kDemoTileSize = 256;

QByteArray drawDemoTile(int x, int y, int z)
{
    QImage image(kDemoTileSize, kDemoTileSize, QImage::Format_RGB32);
    image.fill(QColor(0xF2, 0xEF, 0xE9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Blocks: 64 world pixels at every zoom from 12 up, fewer when zoomed out.
    const int block = z >= 12 ? 64 : 128;
    const qint64 left = qint64(x) * kDemoTileSize, top = qint64(y) * kDemoTileSize;
    for (int i = 0; i <= kDemoTileSize; ++i) {
        const qint64 wx = left + i, wy = top + i;
        const bool mainX = wx % (block * 4) == 0, mainY = wy % (block * 4) == 0;
        if (wx % block == 0) {
            painter.setPen(QPen(mainX ? QColor(0xFF, 0xD8, 0x7A) : Qt::white, mainX ? 8 : 4));
            painter.drawLine(i, 0, i, kDemoTileSize);
        }
        if (wy % block == 0) {
            painter.setPen(QPen(mainY ? QColor(0xFF, 0xD8, 0x7A) : Qt::white, mainY ? 8 : 4));
            painter.drawLine(0, i, kDemoTileSize, i);
        }
    }
    // A river winding across the world.
    QPainterPath river;
    for (int i = 0; i <= kDemoTileSize; i += 4) {
        const double wx = double(left + i);
        const double wy = 0.55 * qPow(2.0, z) * kDemoTileSize / 2 + 90 * qSin(wx / 300.0);
        i == 0 ? river.moveTo(i, wy - top) : river.lineTo(i, wy - top);
    }
    painter.setPen(QPen(QColor(0xAA, 0xD3, 0xDF), 18, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(river);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

void installMapTiles(DevServer& server)
{
    server.route("GET", "/appmaptile", [](const RecordedRequest& request) {
        bool okX = false, okY = false, okZ = false;
        const int x = request.query.queryItemValue(QStringLiteral("x")).toInt(&okX);
        const int y = request.query.queryItemValue(QStringLiteral("y")).toInt(&okY);
        const int z = request.query.queryItemValue(QStringLiteral("z")).toInt(&okZ);
        const int count = okZ && z >= 0 && z <= 18 ? 1 << z : 0;
        if (!okX || !okY || count == 0 || x < 0 || y < 0 || x >= count || y >= count)
            return Reply::status(400);
        return Reply::raw(drawDemoTile(x, y, z), "image/png");
    });
}

} // namespace devserver::demo
