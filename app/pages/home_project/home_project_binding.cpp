/*
 * Gives the registry a factory lambda rather than a finished object, so dependencies() itself
 * constructs no controller.
 */
#include "pages/home_project/home_project_binding.h"

#include "framework/registry.h"
#include "pages/home_project/home_project_controller.h"

void HomeProjectBinding::dependencies()
{
    Registry::instance().lazyPut<HomeProjectController>([] { return std::make_unique<HomeProjectController>(); });
}
