// The map views' fixture: a tile server on 127.0.0.1 answering the demo's tiles (a test may
// answer "/appmaptile" otherwise), the tile source pointed at it, and a 600 x 500 window whose
// page host the router uses, with one page shown.
#pragma once

#include "devserver/demo/demo.h"
#include "devserver/dev_server.h"
#include "framework/router.h"
#include "widgets/chat/map/tile_map_widget.h"
#include <client_reset.h>

#include <QStackedWidget>
#include <gtest/gtest.h>

class MapTileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        devserver::demo::installMapTiles(server);
        velmora_common::MapTileSource::setHost(server.baseUrl());
        Router::resetInstance();
        host = new QStackedWidget;
        window.resize(600, 500);
        testing_support::showPageHost(window, host);
        auto first = Router::instance().to([] { return new QWidget; }, {}, Transition::None);
    }
    void TearDown() override
    {
        Router::resetInstance();
        velmora_common::MapTileSource::setHost({});
    }

    devserver::DevServer server;
    QWidget window;
    QStackedWidget* host = nullptr;
};
