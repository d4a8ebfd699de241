// The permission controller of the start-up; the desktop asks for no permissions. Registered at
// start-up, for the whole run.
#pragma once

#include "framework/controller.h"

class PermissionController : public Controller {
    Q_OBJECT
};
