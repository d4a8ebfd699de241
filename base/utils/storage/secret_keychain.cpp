/*
 * Turns callback-style QtKeychain jobs into coroutines: each operation builds one job, sets its
 * key, awaits it through a shared runner and reduces the error code to the small result its caller
 * branches on.
 */
#include "utils/storage/secret_keychain.h"

#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <memory>
#include <qt6keychain/keychain.h>

namespace secret_keychain {

namespace {

// Runs `job` to its end; the job's error code, with a line in the log for a real failure (the
// error text names the service and key, never the secret).
template <typename JobType> QCoro::Task<QKeychain::Error> runKeychainJob(JobType& job)
{
    // The caller's unique_ptr owns the job and reads it after `finished`; with auto-delete on, the
    // job would also delete itself.
    job.setAutoDelete(false);
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
    const QKeychain::Error error = job.error();
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        logger::warning(
            QStringLiteral("secret service: %1 (%2)").arg(log_mask::text(job.errorString().toUtf8())).arg(int(error)));
    co_return error;
}

} // namespace

bool sessionBusAvailable()
{
    return QDBusConnection::sessionBus().isConnected();
}

// Parameters are taken by value so the coroutine frame keeps its own copies while suspended.
QCoro::Task<ReadResult> read(QString service, QString key)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(service);
    job->setKey(key);
    switch (co_await runKeychainJob(*job)) {
    case QKeychain::NoError:
        co_return ReadResult{ReadOutcome::Found, job->textData()};
    case QKeychain::EntryNotFound:
        co_return ReadResult{ReadOutcome::NotFound, {}};
    // Any other error, such as denied access, becomes Unavailable, the default outcome, on which
    // `loadSecrets` leaves the secrets in the file.
    default:
        co_return ReadResult{};
    }
}

QCoro::Task<bool> write(QString service, QString key, QString text)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(service);
    job->setKey(key);
    job->setTextData(text);
    co_return co_await runKeychainJob(*job) == QKeychain::NoError;
}

QCoro::Task<bool> remove(QString service, QString key)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(service);
    job->setKey(key);
    const QKeychain::Error error = co_await runKeychainJob(*job);
    // An entry already missing counts as removed, so `storeSecret` also clears the key from the
    // file.
    co_return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

} // namespace secret_keychain
