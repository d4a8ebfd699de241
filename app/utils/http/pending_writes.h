#pragma once
// Writes that must reach the server before the client closes or the user signs out: a page that
// holds a delayed write sends it on flushRequested, and a write under way holds a Guard.
#include <QObject>
#include <qcorotask.h>

#include <chrono>

class PendingWrites : public QObject {
    Q_OBJECT
public:
    static PendingWrites& instance();

    static constexpr std::chrono::seconds kLimit{3}; // closing or signing out waits no longer

    // Counts one write under way while it lives.
    class Guard {
    public:
        Guard();
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
    };

    // Asks for the delayed writes, then waits, at most `limit`, for the writes under way.
    // Returns at once when none is under way.
    QCoro::Task<void> flush(std::chrono::milliseconds limit = kLimit);

signals:
    void flushRequested();
    void settled(); // no write is under way any more

private:
    int m_underWay = 0;
};
