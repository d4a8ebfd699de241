// The four tabs of the main window with their bodies. Pages that later areas build take their
// place here; until then a tab shows a plain placeholder.
#pragma once

#include "pages/app_main/tab_bar_model.h"

#include <QList>

QList<TabBarModel> mainTabs();
