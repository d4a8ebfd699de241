// The controller of "/project_kg", the full-page material library of one project (route argument
// "project_id"; without one the page stays empty and sends nothing): the first 200 records,
// uploads and deletes. Registered by ProjectKgBinding; leaves with the route.
#pragma once

#include "pages/project_info/session_list/commpoents/project_kg/material_library_controller.h"

class ProjectKgController : public MaterialLibraryController {
    Q_OBJECT
public:
    static constexpr int kListSize = 200;

    ProjectKgController();

protected:
    void onInit() override;
};
