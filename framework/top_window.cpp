/*
 * Asks Qt afresh on each call which window to use, keeping no pointer that could dangle.
 */
#include "framework/top_window.h"

#include <QApplication>
#include <QWidget>

namespace framework {

QWidget* topWindow()
{
    if (auto* active = QApplication::activeWindow())
        return active;
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowType() != Qt::Popup && widget->windowType() != Qt::ToolTip)
            return widget;
    }
    // Callers must expect null, for instance before the first window is shown.
    return nullptr;
}

} // namespace framework
