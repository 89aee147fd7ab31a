#include "keychain_secure_store.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QLibrary>
#include <QPointer>
#include <QThread>
#include <async/completer.h>
#include <functional>
#include <qt6keychain/keychain.h>

namespace diary {
namespace {

struct JobResult {
    QKeychain::Error error = QKeychain::NoError;
    QString reason;
    QString text; // what a read job found
};

// The keychain's jobs run on a thread of their own, with its own event loop: the Secret
// Service's round trips (a session, a search, the secret) then go on while the main thread is
// busy, as it is all through start-up, when the PIN is read. All jobs share the one thread:
// QtKeychain queues its jobs in an object of the thread that started the first one.
QObject* keyringThreadContext() {
    static QObject* context = [] {
        auto* thread = new QThread;
        thread->setObjectName(QStringLiteral("keyring"));
        auto* object = new QObject;
        object->moveToThread(thread);
        thread->start();
        // Ends with the application; jobs still running are dropped with it.
        qAddPostRoutine([] {
            QThread* running = keyringThreadContext()->thread();
            running->quit();
            running->wait();
        });
        return object;
    }();
    return context;
}

// Drops libsecret's shared connection to the Secret Service, and with it the session that the
// connection opened: the next job opens a new one. A keyring daemon that was replaced (a new
// login, `gnome-keyring-daemon --replace`) knows nothing of the old session, and libsecret
// would go on using it. QtKeychain loads libsecret at run time; so does this.
void dropSecretServiceSession() {
    using Disconnect = void (*)();
    static const auto disconnect =
        reinterpret_cast<Disconnect>(QLibrary::resolve(QStringLiteral("secret-1"), 0, "secret_service_disconnect"));
    if (disconnect)
        disconnect();
}

// Makes a keychain job on the keyring thread, runs it there and waits for it; the result comes
// back on the caller's thread. The job deletes itself when it finishes. `newSession`: first drop
// the Secret Service session, so that the job opens a new one.
QCoro::Task<JobResult> runJob(std::function<QKeychain::Job*()> makeJob, bool newSession) {
    platform::Completer<JobResult> done;
    // The caller's thread answers through its event dispatcher, which lives there.
    QPointer<QObject> caller = QAbstractEventDispatcher::instance();
    QMetaObject::invokeMethod(keyringThreadContext(), [makeJob, newSession, done, caller]() mutable {
        if (newSession)
            dropSecretServiceSession();
        QKeychain::Job* job = makeJob();
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        QObject::connect(job, &QKeychain::Job::finished, [done, caller](QKeychain::Job* finished) mutable {
            JobResult result{finished->error(), finished->errorString(), {}};
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
                result.text = read->textData();
            if (caller)
                QMetaObject::invokeMethod(caller, [done, result]() mutable { done.complete(result); }, Qt::QueuedConnection);
        });
        job->start();
    }, Qt::QueuedConnection);
    co_return co_await done;
}

bool refused(const JobResult& result) {
    return result.error == QKeychain::AccessDenied || result.error == QKeychain::AccessDeniedByUser;
}

// A job that failed for a reason other than an answer of the keyring itself (no entry, a
// refusal) runs once more on a new session: the keyring may have been restarted under us ("The
// session does not exist"). Reads, writes and deletes are the same when done twice.
QCoro::Task<JobResult> runJobRetryingOnNewSession(std::function<QKeychain::Job*()> makeJob) {
    QCoro::Task<JobResult> first = runJob(makeJob, false);
    const JobResult result = co_await std::move(first);
    if (result.error == QKeychain::NoError || result.error == QKeychain::EntryNotFound || refused(result))
        co_return result;
    QCoro::Task<JobResult> again = runJob(std::move(makeJob), true);
    co_return co_await std::move(again);
}

// What the Secret Service holds under a key, unlocked and locked.
struct Held {
    bool answered = false; // false: no Secret Service answered the search
    int unlocked = 0;
    int locked = 0;
};

// Searches the Secret Service for the key's items, as the keychain stores them ("server" the
// service, "user" the key). A locked collection still finds its items here, while the keychain's
// read and delete see none there once the unlock prompt was cancelled or could not open.
QCoro::Task<Held> searchItems(QString service, QString key) {
    platform::Completer<Held> done;
    QPointer<QObject> caller = QAbstractEventDispatcher::instance();
    QMetaObject::invokeMethod(
        keyringThreadContext(),
        [service, key, done, caller]() mutable {
            using Attributes = QMap<QString, QString>;
            static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
            Q_UNUSED(registered);
            QDBusMessage search = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
            search << QVariant::fromValue(
                Attributes{{QStringLiteral("server"), service}, {QStringLiteral("user"), key}});
            // The service does not start for this: a search runs only after a job reached it.
            search.setAutoStartService(false);
            const QDBusMessage reply = QDBusConnection::sessionBus().call(search, QDBus::Block, 10000);
            Held held;
            if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2) {
                held.answered = true;
                held.unlocked = int(qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0)).size());
                held.locked = int(qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1)).size());
            }
            if (caller)
                QMetaObject::invokeMethod(
                    caller, [done, held]() mutable { done.complete(held); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    co_return co_await done;
}

SecureStoreError failure(const char* what, const JobResult& result, bool locked = false) {
    // The Secret Service denies access to a locked collection ("Cannot create an item in a
    // locked collection") when its unlock prompt is cancelled or cannot open. Anything else
    // failed on a new session as well: no keyring answers.
    using Cause = SecureStoreError::Cause;
    return SecureStoreError(QStringLiteral("Secure store unavailable, could not %1 the PIN: %2")
                                .arg(QLatin1String(what), result.reason.isEmpty()
                                                              ? QStringLiteral("unknown reason")
                                                              : result.reason),
                            locked || refused(result) ? Cause::keyringLocked : Cause::keyringUnavailable);
}

SecureStoreError lockedFailure(const char* what) {
    return SecureStoreError(
        QStringLiteral("The keyring is locked, could not %1 the PIN: its collection stays locked")
            .arg(QLatin1String(what)),
        SecureStoreError::Cause::keyringLocked);
}

} // namespace

KeychainSecureStore::KeychainSecureStore(QString service)
    : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    // Named, not temporaries inside the co_await: GCC 12 destroys those twice.
    std::function<QKeychain::Job*()> makeJob = [service = m_service, key] {
        auto* job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return job;
    };
    QCoro::Task<JobResult> running = runJobRetryingOnNewSession(std::move(makeJob));
    const JobResult result = co_await std::move(running);
    if (result.error == QKeychain::NoError)
        co_return result.text;
    // "No entry" is also what a locked collection answers: only a search tells them apart.
    QCoro::Task<Held> searching = searchItems(m_service, key);
    const Held held = co_await std::move(searching);
    if (held.locked > 0)
        throw lockedFailure("read");
    if (result.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    throw failure("read", result);
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
    std::function<QKeychain::Job*()> makeJob = [service = m_service, key, value] {
        auto* job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        return job;
    };
    QCoro::Task<JobResult> running = runJobRetryingOnNewSession(std::move(makeJob));
    const JobResult result = co_await std::move(running);
    if (result.error != QKeychain::NoError) {
        QCoro::Task<Held> searching = searchItems(m_service, key);
        const Held held = co_await std::move(searching);
        throw failure("write", result, held.locked > 0);
    }
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
    std::function<QKeychain::Job*()> makeJob = [service = m_service, key] {
        auto* job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return job;
    };
    QCoro::Task<JobResult> running = runJobRetryingOnNewSession(std::move(makeJob));
    const JobResult result = co_await std::move(running);
    const bool answered = result.error == QKeychain::NoError || result.error == QKeychain::EntryNotFound;
    // A delete that found nothing may have looked into a locked collection: the key counts as
    // gone only once no item of it is left, locked or not.
    QCoro::Task<Held> searching = searchItems(m_service, key);
    const Held held = co_await std::move(searching);
    if (held.locked > 0)
        throw lockedFailure("delete");
    if (!answered)
        throw failure("delete", result);
    if (held.unlocked > 0)
        throw SecureStoreError(QStringLiteral("The keyring still holds the PIN after deleting it"),
                               SecureStoreError::Cause::other);
}

} // namespace diary
