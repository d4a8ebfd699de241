// The stack of error cards in the top right corner of a window: each card shows for 4 s (or
// until its close mark is clicked), slides out, and the cards below it move up. Process-wide
// static state on the UI thread; the cards belong to their windows.
#pragma once

#include "utils/notification/notification_widget.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <chrono>

class QWidget;

struct NotificationEntry {
    QPointer<NotificationWidget> entry; // the card on the overlay
    quint64 key = 0; // the handle through which the manager closes or moves the card
};

class NotificationManager {
public:
    static constexpr int kTop = 16;
    static constexpr int kStep = 136;

    struct Timings {
        std::chrono::milliseconds lifetime{4000};
        NotificationWidget::Durations card;
    };

    // Shows an error card with `message` over the window of `context`; closes it after the
    // lifetime. Returns at once.
    static void show(QWidget* context, const QString& message);

    // The open cards, oldest first.
    static const QList<NotificationEntry>& entries() { return _entries; }
    // Tests shorten the clock.
    static void setTimings(const Timings& timings);

private:
    static void _removeEntry(quint64 key);
    static void _updateAllPositions();
    // Takes the card down (when it is still there) and drops its entry.
    static void finishRemoval(quint64 key);
    // Drops the entry only (the card is gone or going).
    static void forgetEntry(quint64 key);
    static QList<NotificationEntry>::iterator findEntry(quint64 key);
    static int _calculateInitialOffset();

    static QList<NotificationEntry> _entries;
};
