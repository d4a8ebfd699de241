/*
 * Looks up both controllers in the registry on each call and keeps no pointer.
 */
#include "utils/get_im.h"

#include "core/controller/im_controller.h"
#include "core/controller/push_controller.h"
#include "framework/registry.h"

IMController* getIm()
{
    return Registry::instance().find<IMController>();
}

PushController* getImPush()
{
    return Registry::instance().find<PushController>();
}
