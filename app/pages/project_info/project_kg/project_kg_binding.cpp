#include "pages/project_info/project_kg/project_kg_binding.h"

#include "framework/registry.h"
#include "pages/project_info/project_kg/project_kg_controller.h"

void ProjectKgBinding::dependencies()
{
    Registry::instance().lazyPut<ProjectKgController>([] { return std::make_unique<ProjectKgController>(); });
}
