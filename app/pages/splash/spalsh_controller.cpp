/*
 * Hands the registry a factory for the slides' controller instead of a built one.
 */
#include "pages/splash/spalsh_controller.h"

#include "framework/registry.h"

void SpalshBinding::dependencies()
{
    Registry::instance().lazyPut<SpalshController>([] { return std::make_unique<SpalshController>(); });
}
