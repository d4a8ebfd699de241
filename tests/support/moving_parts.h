// What still moves under a widget: timers running (QTimers and the timers objects start for
// themselves, with their intervals), animations running and busy bars shown (an indeterminate
// progress bar animates as long as it is visible). A page at rest has none.
#pragma once

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QProgressBar>
#include <QStringList>
#include <QWidget>

namespace testing_support {

inline QStringList movingParts(const QWidget& root)
{
    const auto name = [](const QObject* object) {
        return QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') + object->objectName();
    };
    QStringList moving;
    QList<QObject*> objects = root.findChildren<QObject*>();
    objects.prepend(const_cast<QWidget*>(&root));
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(root.thread()))
        for (QObject* object : std::as_const(objects))
            for (const QAbstractEventDispatcher::TimerInfo& timer : dispatcher->registeredTimers(object))
                moving << name(object) + QStringLiteral(" (%1 ms)").arg(timer.interval);
    for (const QAbstractAnimation* animation : root.findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running)
            moving << name(animation);
    for (const QProgressBar* bar : root.findChildren<QProgressBar*>())
        if (bar->isVisible() && bar->minimum() == bar->maximum())
            moving << name(bar);
    return moving;
}

} // namespace testing_support
