// The entrance animation of a page that was just made current in its host.
#pragma once

#include "framework/route_entry.h"

class QWidget;

namespace framework {

void playTransition(QWidget* page, Transition transition);

} // namespace framework
