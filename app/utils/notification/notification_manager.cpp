/*
 * Shows error cards stacked in a window and closes the gap when one goes. Each card has an entry
 * in _entries, found by key, and its place in that list is its place on screen. The lifetime
 * timer, the card's callback and the card's destruction all lead to forgetEntry, and a key already
 * gone is ignored, so they may come in any order.
 */
#include "utils/notification/notification_manager.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>

QList<NotificationEntry> NotificationManager::_entries;

namespace {
NotificationManager::Timings g_timings;
// Counts up without reusing a key, so a late timer cannot hit a newer card.
quint64 g_nextKey = 0;
} // namespace

void NotificationManager::setTimings(const Timings& timings)
{
    g_timings = timings;
}

int NotificationManager::_calculateInitialOffset()
{
    // Counts the new card too: the first card of an empty stack sits one step down.
    return kTop + kStep * int(_entries.size());
}

void NotificationManager::show(QWidget* context, const QString& message)
{
    if (!context)
        return;
    QWidget* overlay = context->window();
    const quint64 key = ++g_nextKey;
    // Appended before the card exists because _calculateInitialOffset counts it; the pointer is
    // filled in just after.
    _entries.append(NotificationEntry{nullptr, key});
    auto* card = new NotificationWidget(
        overlay, QStringLiteral("错误提示"), message, NotificationType::error, [key] { finishRemoval(key); },
        _calculateInitialOffset(), g_timings.card);
    _entries.last().entry = card;
    // A card taken down with its window leaves the stack too.
    QObject::connect(card, &QObject::destroyed, [key] { forgetEntry(key); });
    // With the window as context, the timer does not fire once the window is destroyed.
    QTimer::singleShot(g_timings.lifetime, overlay, [key] { _removeEntry(key); });
}

void NotificationManager::_removeEntry(quint64 key)
{
    const auto it = findEntry(key);
    if (it == _entries.end())
        return;
    NotificationWidget* card = it->entry;
    if (card && card->isVisible())
        card->close();
    else
        finishRemoval(key);
}

void NotificationManager::finishRemoval(quint64 key)
{
    const auto it = findEntry(key);
    if (it == _entries.end())
        return;
    // Deletion is deferred because the card's own callback may be running; its later destroyed
    // signal finds no entry.
    if (NotificationWidget* card = it->entry) {
        card->hide();
        card->deleteLater();
    }
    forgetEntry(key);
}

void NotificationManager::forgetEntry(quint64 key)
{
    const auto it = findEntry(key);
    if (it == _entries.end())
        return;
    _entries.erase(it);
    _updateAllPositions();
}

QList<NotificationEntry>::iterator NotificationManager::findEntry(quint64 key)
{
    return std::find_if(_entries.begin(), _entries.end(), [key](const auto& e) { return e.key == key; });
}

void NotificationManager::_updateAllPositions()
{
    for (qsizetype i = 0; i < _entries.size(); ++i) {
        NotificationWidget* card = _entries.at(i).entry;
        // The card at index 2 goes to kTop + 2 * kStep; a hidden card is not moved but still takes
        // up its step.
        if (card && card->isVisible())
            card->moveTo(kTop + kStep * int(i));
    }
}
