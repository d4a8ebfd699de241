#include "pages/app_main/app_main_binding.h"

#include "framework/registry.h"
#include "pages/app_main/app_main_controller.h"
#include "pages/home_project/home_project_binding.h"
#include "pages/home_project/home_project_controller.h"
#include "pages/project_notice/project_notice_controller.h"
#include "pages/ucenter/ucenter_controller.h"

// The main window's controller stays for the whole run, whichever route built it first.
void AppMainBinding::dependencies()
{
    Registry::instance().lazyPut<AppMainController>(
        [] { return std::make_unique<AppMainController>(); }, {.permanent = true});
    HomeProjectBinding().dependencies();
    Registry::instance().lazyPut<ProjectNoticeController>([] { return std::make_unique<ProjectNoticeController>(); });
    Registry::instance().lazyPut<UcenterController>([] { return std::make_unique<UcenterController>(); });
}

void AppMainBinding::renewForNewAccount()
{
    Registry& registry = Registry::instance();
    registry.remove<HomeProjectController>({}, true);
    registry.remove<ProjectNoticeController>({}, true);
    registry.remove<UcenterController>({}, true);
    AppMainBinding().dependencies();
}
