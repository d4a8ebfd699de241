// The map page: tile addresses, the projection, loading and zooming, failed tiles, the map sheet
// and the pick mode.
#include "map_fixture.h"

#include "framework/router.h"
#include "res/translation_service.h"
#include "widgets/bottom_sheet_view.h"
#include "widgets/chat/map/map_view.h"
#include "widgets/chat/map/tile_map_widget.h"

#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>
#include <QWheelEvent>
#include <await.h>
#include <gtest/gtest.h>

using namespace velmora_common;

TEST(MapTileSource, TileAddressesFollowTheTemplateAndRefusePlainHttpToOtherHosts)
{
    // The host is shared by all sources and read when an address is built, so one source made
    // beforehand follows each setHost below.
    MapTileSource source;
    MapTileSource::setHost(QUrl(QStringLiteral("https://tiles.example.cn")));
    // The tile id is given as x, y, zoom, and lands in the x, y and z parameters.
    EXPECT_EQ(source.tileUrl({26744, 14271, 15}).toString(),
        QStringLiteral("https://tiles.example.cn/appmaptile?lang=zh_cn&size=1&scale=1&style=8&x=26744&y=14271&z=15"));
    // Plain http is accepted for this machine's own address, which is what the fixture's tile
    // server uses.
    MapTileSource::setHost(QUrl(QStringLiteral("http://127.0.0.1:18080")));
    EXPECT_EQ(source.tileUrl({1, 2, 3}).toString(),
        QStringLiteral("http://127.0.0.1:18080/appmaptile?lang=zh_cn&size=1&scale=1&style=8&x=1&y=2&z=3"));
    MapTileSource::setHost(QUrl(QStringLiteral("http://tiles.example.cn")));
    // For any other host plain http gives an empty address, so there is nothing to request.
    EXPECT_TRUE(source.tileUrl({1, 2, 3}).isEmpty());
    // Clears the shared host so that it does not reach the tests that follow.
    MapTileSource::setHost({});
}

TEST(WebMercator, ProjectsAndUnprojects)
{
    // At zoom 0 the whole world is one tile of 256 pixels, so latitude 0, longitude 0 falls on its
    // centre, 128.
    EXPECT_EQ(WebMercator::project(0, 0, 0), QPointF(128, 128));
    const QPointF pixel = WebMercator::project(31.2304, 121.4737, 15);
    const QPointF back = WebMercator::unproject(pixel, 15);
    // unproject returns the latitude in x and the longitude in y, in the order project takes them.
    EXPECT_NEAR(back.x(), 31.2304, 1e-9);
    EXPECT_NEAR(back.y(), 121.4737, 1e-9);
}

TEST_F(MapTileTest, OpensOverThePointAtZoomFifteenLoadsTilesAndStopsZoomingAtEighteen)
{
    // The view is made outside the builder to keep a pointer to it; the builder only hands it to
    // the router.
    auto* view = new MapView({.latitude = 0, .longitude = 0});
    auto page = Router::instance().to([view] { return view; }, {}, Transition::None);
    TileMapWidget* map = view->map();
    EXPECT_EQ(map->zoom(), 15);
    EXPECT_NEAR(map->centre().x(), 0, 1e-9);
    EXPECT_NEAR(map->centre().y(), 0, 1e-9);
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const auto tiles = map->visibleTiles();
        // all_of is true for an empty list, so the wait also asks for at least one visible tile.
        return !tiles.isEmpty()
            && std::all_of(tiles.begin(), tiles.end(), [&](const MapTileId& t) { return map->isTileLoaded(t); });
    }));
    const QUrlQuery query(map->requestedUrls().first());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("z")), QStringLiteral("15"));
    EXPECT_EQ(map->requestedUrls().first().path(), QStringLiteral("/appmaptile"));

    // Each event is one wheel notch of 120. Six notches from zoom 15 would lead to 21, so ending
    // at 18 shows the limit.
    for (int i = 0; i < 6; ++i) {
        QWheelEvent wheel(QPointF(10, 10), map->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, 120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map, &wheel);
    }
    EXPECT_EQ(map->zoom(), 18);
}

TEST_F(MapTileTest, FailedTilesStayGrey)
{
    // Replaces the fixture's demo tiles for this test, so that each request fails.
    server.answer("GET", "/appmaptile", devserver::Reply::status(500));
    TileMapWidget map(30, 120, 15, std::make_shared<MapTileSource>());
    map.resize(300, 300);
    map.show();
    ASSERT_TRUE(testing_support::waitUntil([&] {
        const auto tiles = map.visibleTiles();
        return std::all_of(tiles.begin(), tiles.end(), [&](const MapTileId& t) { return map.isTileFailed(t); });
    }));
    EXPECT_EQ(QColor(map.grab().toImage().pixel(5, 5)), QColor(0xFFE9E9E9));
}

TEST_F(MapTileTest, MapSheetHoldsOnlyCancelOnThisDesktop)
{
    // The label checked at the end is the Chinese one, so the locale is set for this test and
    // cleared after it.
    TranslationService::setCurrentLocale(QLocale(QStringLiteral("zh_CN")));
    auto* view = new MapView({.latitude = 31.2, .longitude = 121.5, .title = QStringLiteral("外滩")});
    auto page = Router::instance().to([view] { return view; }, {}, Transition::None);
    QTest::mouseClick(view->mapButton(), Qt::LeftButton);
    BottomSheetView* sheet = nullptr;
    // The assignment inside the condition keeps the pointer of the sheet once it has appeared.
    ASSERT_TRUE(testing_support::waitUntil([&] { return (sheet = window.findChild<BottomSheetView*>()) != nullptr; }));
    ASSERT_EQ(sheet->rows().size(), 1);
    EXPECT_EQ(sheet->rows().first(), sheet->cancelRow());
    // A map of kind other keeps its own title, while a known kind gets its translated name
    // whatever the title says: "x" becomes "高德地图".
    EXPECT_EQ(MapView::mapLabel({QStringLiteral("某地图"), MapKind::other}), QStringLiteral("某地图"));
    EXPECT_EQ(MapView::mapLabel({QStringLiteral("x"), MapKind::amap}), QStringLiteral("高德地图"));
    TranslationService::setCurrentLocale(std::nullopt);
}

TEST_F(MapTileTest, PickModeReturnsTheCentreAndTheDescription)
{
    QVariant result;
    bool closed = false;
    // Named: the coroutine reads its captures through the lambda after its first suspension.
    const auto pick = [&]() -> QCoro::Task<void> {
        // The await ends when the page closes, and yields the value the page was closed with.
        result = co_await Router::instance().to(
            [] { return new MapView({.latitude = 31.2304, .longitude = 121.4737, .pickMode = true}); }, {},
            Transition::None);
        closed = true;
    };
    // The coroutine has pushed the page by the time it first suspends, so currentPage is already
    // the map here.
    auto picking = pick();
    auto* view = qobject_cast<MapView*>(Router::instance().currentPage());
    ASSERT_TRUE(view);
    // The spaces around the name are there to be trimmed from the result.
    view->descriptionField()->setText(QStringLiteral(" 上海市 "));
    QTest::mouseClick(view->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([&] { return closed; }));
    const QVariantMap picked = result.toMap();
    // The map was not moved, so its centre is still the starting point; the tolerance allows for
    // rounding on the way through the projection.
    EXPECT_NEAR(picked.value(QStringLiteral("latitude")).toDouble(), 31.2304, 1e-6);
    EXPECT_NEAR(picked.value(QStringLiteral("longitude")).toDouble(), 121.4737, 1e-6);
    EXPECT_EQ(picked.value(QStringLiteral("description")).toString(), QStringLiteral("上海市"));
}
