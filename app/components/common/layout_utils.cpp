/*
 * Empties layouts through one recursive loop; the public functions differ in the removal mode and
 * `keepLast` they pass to it. Items are taken from the front, so the ones that stay are the last.
 * A nested layout is emptied whole with the same mode and then deleted like any other item.
 */
#include "components/common/layout_utils.h"

#include <QLayout>
#include <QString>
#include <QWidget>

namespace {

enum class LayoutWidgetRemoval { Now, HiddenLater, DetachedLater };

void removeLayoutWidget(QWidget* widget, LayoutWidgetRemoval removal)
{
    switch (removal) {
    case LayoutWidgetRemoval::Now:
        delete widget;
        return;
    case LayoutWidgetRemoval::HiddenLater:
        widget->hide();
        widget->setObjectName(QString());
        for (QObject* child : widget->findChildren<QObject*>())
            child->setObjectName(QString());
        break;
    case LayoutWidgetRemoval::DetachedLater:
        widget->hide();
        widget->setParent(nullptr);
        break;
    }
    widget->deleteLater();
}

void removeLayoutItems(QLayout* layout, int keepLast, LayoutWidgetRemoval removal)
{
    // With five items and `keepLast` 2, three are taken; a layout already that short is left
    // alone.
    while (layout->count() > keepLast) {
        QLayoutItem* item = layout->takeAt(0);
        if (!item)
            break;
        if (QWidget* widget = item->widget())
            removeLayoutWidget(widget, removal);
        else if (QLayout* nested = item->layout())
            removeLayoutItems(nested, 0, removal);
        // A widget's item does not own the widget, so one still waiting for deleteLater survives
        // this.
        delete item;
    }
}

} // namespace

void clearLayoutNow(QLayout* layout)
{
    removeLayoutItems(layout, 0, LayoutWidgetRemoval::Now);
}

void clearLayout(QLayout* layout, int keepLast)
{
    removeLayoutItems(layout, keepLast, LayoutWidgetRemoval::HiddenLater);
}

void clearLayoutDetached(QLayout* layout, int keepLast)
{
    removeLayoutItems(layout, keepLast, LayoutWidgetRemoval::DetachedLater);
}
