// Widgets built for nothing: inside a shown scrolling area (a list, a scroll area), a widget that
// lies wholly beyond its viewport by more than `margin` is not seen and will not be soon. A list
// that builds only the rows near its view has none; one that builds a widget per item has one
// per item out of view.
#pragma once

#include <QAbstractScrollArea>
#include <QStringList>
#include <QWidget>

namespace testing_support {

inline QStringList builtOutOfSight(const QWidget& root, int margin)
{
    QStringList far;
    for (const QAbstractScrollArea* area : root.findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisible())
            continue;
        const QWidget* viewport = area->viewport();
        const QRect near = viewport->rect().adjusted(0, -margin, 0, margin);
        for (const QWidget* widget : viewport->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // A scroll area's rows stand in the one tall widget it scrolls.
            QList<QWidget*> rows{const_cast<QWidget*>(widget)};
            if (widget->height() > viewport->height() + 2 * margin)
                rows = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (const QWidget* row : std::as_const(rows))
                if (!row->isHidden() && !near.intersects(QRect(row->mapTo(viewport, QPoint(0, 0)), row->size())))
                    far << QString::fromLatin1(row->metaObject()->className()) + QLatin1Char(' ') + row->objectName();
        }
    }
    return far;
}

} // namespace testing_support
