// What the walk visits: every route of the client's table with the arguments the client opens it
// with (from the demo data), and every gallery scene; and the controls it never presses.
#pragma once

#include "framework/route_entry.h"

#include <QString>
#include <vector>

class QWidget;

struct WalkStop {
    // The route the walk reports (a client route or a gallery scene).
    QString name;
    // The route it opens to get there: itself, or a gallery scene that builds arguments the
    // route table cannot carry as JSON (the conversation of "/ai_chat").
    QString opens;
    RouteArguments arguments;
    // A gallery scene rather than a route of the client's table.
    bool scene = false;
};

// The client's routes in the table's order, then the gallery's scenes.
std::vector<WalkStop> walkStops();

// True for a control the walk must not press: it signs out, deletes, leaves a group, places a
// call, pays or sends something out (docs/testing.md lists them).
bool walkDenies(const QWidget& control);

// True for a control that takes the walk away from its page: back, close, cancel and the main
// page's tabs. The walk presses these last.
bool walkLeaves(const QWidget& control);
