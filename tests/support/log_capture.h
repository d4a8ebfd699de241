// Collects the developer log's lines (qDebug and the like, from any thread) while it lives.
#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Swaps Qt's global message handler for one that appends each message's text to a static list, and
// puts the earlier handler back on destruction. The list outlives the object, so lines stay
// readable until clear() or a new capture empties it. Captures that overlap share the list and
// must end in reverse order.
class LogCapture {
public:
    LogCapture()
    {
        clear();
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList lines()
    {
        QMutexLocker lock(&mutex());
        return store();
    }

    static bool contains(const QString& part) { return lines().join('\n').contains(part); }

    static void clear()
    {
        QMutexLocker lock(&mutex());
        store().clear();
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker lock(&mutex());
        store() << text;
    }
    static QMutex& mutex()
    {
        static QMutex instance;
        return instance;
    }
    static QStringList& store()
    {
        static QStringList instance;
        return instance;
    }
    QtMessageHandler previous_;
};
