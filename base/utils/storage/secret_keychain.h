// The desktop's secret service through QtKeychain: awaitable reads, writes and deletions of one
// text under a service name and a key. The jobs answer on the UI thread; nothing waits on them.
#pragma once

#include <QCoroTask>
#include <QString>

namespace secret_keychain {

// Whether a session bus is there at all: without one no secret service can answer.
bool sessionBusAvailable();

enum class ReadOutcome { Found, NotFound, Unavailable };

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::Unavailable;
    QString text;
};

QCoro::Task<ReadResult> read(QString service, QString key);
// True when the secret service stored it (or, for `remove`, holds no such entry any more).
QCoro::Task<bool> write(QString service, QString key, QString text);
QCoro::Task<bool> remove(QString service, QString key);

} // namespace secret_keychain
