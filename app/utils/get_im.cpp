#include "utils/get_im.h"

#include "core/controller/im_controller.h"
#include "core/controller/push_controller.h"
#include "framework/registry.h"

IMController* getIm()
{
    Registry& registry = Registry::instance();
    return registry.isRegistered<IMController>() ? registry.find<IMController>() : nullptr;
}

PushController* getImPush()
{
    Registry& registry = Registry::instance();
    return registry.isRegistered<PushController>() ? registry.find<PushController>() : nullptr;
}
