// The map page left while its tiles are still loading: the tile server holds every answer open,
// the page goes by back, and the map's requests are aborted without a handler running on it.
#include "map_fixture.h"

#include "devserver/reply.h"
#include "widgets/chat/map/map_view.h"

#include <QPointer>
#include <algorithm>
#include <await.h>

using namespace velmora_common;

namespace {

TEST_F(MapTileTest, LeavingWhileTilesLoadAbortsThemAndNoTileSettlesOnTheGoneMap)
{
    server.answer("GET", "/appmaptile", devserver::Reply::stream({}).withKeepOpen()); // never finishes
    int dropped = 0;
    QObject::connect(&server, &devserver::DevServer::streamDropped, &server, [&dropped] { ++dropped; });
    auto* view = new MapView({.latitude = 31.2304, .longitude = 121.4737});
    auto shown = Router::instance().to([view] { return view; }, {}, Transition::None);

    QPointer<TileMapWidget> map = view->map();
    // The network sends six requests to a host at a time; the others wait in the client.
    int loading = 0;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        loading = int(server.requestsTo(QStringLiteral("/appmaptile")).size());
        return loading > 0 && loading == std::min(int(map->requestedUrls().size()), 6);
    }));
    int settled = 0;
    QObject watcher;
    QObject::connect(map, &TileMapWidget::tileSettled, &watcher, [&settled] { ++settled; });

    Router::instance().back();
    ASSERT_TRUE(testing_support::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the page goes later
        return map.isNull();
    }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return dropped == loading; })) << dropped << " of " << loading;
    testing_support::deliverQueued(); // what the aborted replies queued
    EXPECT_EQ(settled, 0);
}

} // namespace
