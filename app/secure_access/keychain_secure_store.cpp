/*
 * Keeps short texts under a key in the system keychain through QtKeychain. Each operation builds a
 * job for the service, hands it to runJob, which turns the job's finished signal into something a
 * coroutine can await, and then maps the error: a missing entry is an ordinary outcome for read
 * and remove, and other errors are thrown as SecureStoreError.
 */
#include "keychain_secure_store.h"

#include <async/completer.h>
#include <qt6keychain/keychain.h>

namespace diary {
namespace {

struct JobResult {
    QKeychain::Error error = QKeychain::NoError;
    QString reason;
    QString text; // what a read job found
};

// Runs a keychain job and waits for it. The job deletes itself when it finishes.
QCoro::Task<JobResult> runJob(QKeychain::Job* job) {
    platform::Completer<JobResult> done;
    job->setAutoDelete(true);
    // Without a usable keychain the job must fail; the fallback would store the text unencrypted.
    job->setInsecureFallback(false);
    // Connected before start(), so the signal cannot be missed. The result is copied out here
    // because the job is deleted after it finishes.
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* finished) mutable {
        JobResult result{finished->error(), finished->errorString(), {}};
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
            result.text = read->textData();
        done.complete(result);
    });
    job->start();
    co_return co_await done;
}

SecureStoreError failure(const char* what, const QString& reason) {
    return SecureStoreError(
        QStringLiteral("Secure store unavailable, could not %1 the PIN: %2")
            .arg(QLatin1String(what), reason.isEmpty() ? QStringLiteral("unknown reason") : reason));
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const JobResult result = co_await runJob(job);
    // No entry gives nullopt, which stays distinct from an entry that holds an empty text.
    if (result.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (result.error != QKeychain::NoError)
        throw failure("read", result.reason);
    co_return result.text;
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    const JobResult result = co_await runJob(job);
    if (result.error != QKeychain::NoError)
        throw failure("write", result.reason);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    const JobResult result = co_await runJob(job);
    // Removing a key that is not there counts as done, so a removal can be repeated.
    if (result.error != QKeychain::NoError && result.error != QKeychain::EntryNotFound)
        throw failure("delete", result.reason);
}

} // namespace diary
