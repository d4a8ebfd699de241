// What still moves under a widget: timers running, animations running and busy bars shown (an
// indeterminate progress bar animates as long as it is visible). A page at rest has none.
#pragma once

#include <QAbstractAnimation>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace testing_support {

inline QStringList movingParts(const QWidget& root)
{
    const auto name = [](const QObject* object) {
        return QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') + object->objectName();
    };
    QStringList moving;
    for (const QTimer* timer : root.findChildren<QTimer*>())
        if (timer->isActive())
            moving << name(timer);
    for (const QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running)
            moving << name(animation);
    for (const QProgressBar* bar : root.findChildren<QProgressBar*>())
        if (bar->isVisible() && bar->minimum() == bar->maximum())
            moving << name(bar);
    return moving;
}

} // namespace testing_support
