// The application's route table: every page opened by name, in the table's order, with its
// page builder, binding, transition and guards; and the unknown route "/notfound". Built once.
#pragma once

#include "framework/route_entry.h"

#include <vector>

class AppPages {
public:
    static const std::vector<RouteEntry>& routes();
    static const RouteEntry& unknownRoute();

    // Hands the table and the unknown route to the router.
    static void install();
};
