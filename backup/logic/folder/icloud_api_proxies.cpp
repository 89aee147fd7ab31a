/*
 * Wraps the plain container API in layers that log platform errors, log each operation, limit its
 * time and end it on a stop request. A call enters at the interruption layer and passes the
 * time-out, logging and error layers before it reaches the plain API; results and failures travel
 * back the other way. The two outer layers end only the waiting: the inner call runs on by itself,
 * kept alive by a shared pointer, and its late result is dropped. A caller may therefore see a
 * time-out or a stop while the transfer still goes on.
 */
#include "icloud_api_proxies.h"

#include <backup/dependencies/backup_operation_logger.h>
#include <backup/logic/interruption_controller.h>

#include <QFileInfo>
#include <optional>
#include <async/completer.h>
#include <channels/method_codec.h>
#include <time/clock.h>

namespace backup {
namespace {

// A completer needs a value type, so a void call is completed with platform::Done; this lets one
// set of templates serve both kinds.
template <typename T> using Slot = std::conditional_t<std::is_void_v<T>, platform::Done, T>;

// `keep` is the object that runs `task`: a late call may end after its owner let go of it.
template <typename T>
QCoro::Task<void> forward(QCoro::Task<T> task, platform::Completer<Slot<T>> done, std::shared_ptr<ICloudApiBase> keep) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            done.complete(platform::Done{});
        } else {
            done.complete(co_await std::move(task));
        }
    } catch (...) {
        // Nobody awaits this coroutine, so a failure has to go into the completer; thrown from
        // here it would reach no one and the waiting call would never end.
        done.fail(std::current_exception());
    }
}

// The call, ended at once by a stop request that comes while it waits.
template <typename T>
QCoro::Task<T> untilStopped(QCoro::Task<T> task, std::shared_ptr<ICloudApiBase> runner,
                            std::shared_ptr<InterruptionController> controller) {
    // Two sides race for this completer: the forwarded task and the stop request. The first to
    // finish decides what the caller gets. If a download is stopped halfway, the caller receives
    // InterruptedException at once and the download's later result is ignored.
    platform::Completer<Slot<T>> done;
    forward<T>(std::move(task), done, std::move(runner)); // runs on by itself; its late result is dropped
    // The waiter holds its own copy of the completer, which refers to the same shared result. It
    // is added after the task has been handed on, so even a call that ends at once passes through
    // the removal below.
    const int waiter = controller->addWaiter([done]() mutable {
        done.fail(std::make_exception_ptr(InterruptedException()));
    });
    // The outcome is stored instead of thrown straight away, so that success and failure both
    // reach removeWaiter. Without that, finished calls would leave their waiters in the
    // controller.
    std::exception_ptr failure;
    std::optional<Slot<T>> value;
    try {
        value.emplace(co_await done);
    } catch (...) {
        failure = std::current_exception();
    }
    controller->removeWaiter(waiter);
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*value);
}

// Gives the task until `limit` to finish. With a limit of 5000 ms, a task done after 2000 ms
// returns its value and the timer later finds nothing to do; a task still running at 5000 ms makes
// the caller get TimeoutException, while the task itself runs on.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> task, std::shared_ptr<ICloudApiBase> runner, std::chrono::milliseconds limit) {
    platform::Completer<Slot<T>> done;
    forward<T>(std::move(task), done, std::move(runner)); // runs on by itself; its late result is dropped
    // Only this call holds the expiry: a pending timer must not keep the result (a whole
    // entries file) alive until the limit has passed.
    auto expire = std::make_shared<std::function<void()>>([done, limit]() mutable {
        done.fail(std::make_exception_ptr(TimeoutException(limit)));
    });
    // The timer can't be relied on to go away with the call, so it holds only a weak pointer. Once
    // this coroutine has ended, `expire` is gone, lock() gives null and the timer does nothing.
    platform::TimerSource::current().singleShot(limit, nullptr, [weak = std::weak_ptr(expire)] {
        if (const auto fail = weak.lock())
            (*fail)();
    });
    if constexpr (std::is_void_v<T>) {
        co_await done;
    } else {
        T value = co_await done;
        co_return value;
    }
}

// Reads the size from the disk at the time of logging; QFileInfo gives 0 for a file that doesn't
// exist.
QString fileLengthText(const QString& path) {
    return QStringLiteral("File(length = %1)").arg(QFileInfo(path).size());
}

QString optionalText(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("null");
}

QString listText(const QList<ICloudFile>& files) {
    // Short: the first few paths and how many there are.
    constexpr int shown = 5;
    QStringList parts;
    // Seven files give five paths and then "... (7 in all)"; exactly five give the paths alone,
    // and none gives "[]".
    for (int i = 0; i < files.size() && i < shown; ++i)
        parts << files[i].relativePath;
    if (files.size() > shown)
        parts << QStringLiteral("... (%1 in all)").arg(files.size());
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

} // namespace

// A limit of 5000 ms reads "TimeoutException after 5000 ms: Future not completed".
TimeoutException::TimeoutException(std::chrono::milliseconds limit)
    : Exception("TimeoutException after " + std::to_string(limit.count()) + " ms: Future not completed") {}

// Interruption

ICloudApiInterruptionProxy::ICloudApiInterruptionProxy(std::shared_ptr<ICloudApiBase> inner,
                                                       std::shared_ptr<InterruptionController> controller)
    : ICloudApiProxyBase(std::move(inner))
    , m_controller(std::move(controller)) {}

// Each is a coroutine, so the check runs at the call and its failure reaches the awaiter.
QCoro::Task<QList<ICloudFile>> ICloudApiInterruptionProxy::getFileList(std::optional<QString> name,
                                                                       std::optional<QString> parent) {
    // A stop that was requested earlier is met here, before the inner call is made; one that comes
    // later is met by the waiter in untilStopped. Both checks are needed, as the waiter is only
    // added once the call is under way. The other methods of this proxy follow the same two steps.
    m_controller->handleInterruptionIfNeeded();
    co_return co_await untilStopped(m_inner->getFileList(std::move(name), std::move(parent)), m_inner, m_controller);
}

QCoro::Task<QByteArray> ICloudApiInterruptionProxy::getFileBytes(ICloudFile file) {
    m_controller->handleInterruptionIfNeeded();
    co_return co_await untilStopped(m_inner->getFileBytes(std::move(file)), m_inner, m_controller);
}

QCoro::Task<QString> ICloudApiInterruptionProxy::createFile(QString localFile, QString destination,
                                                            platform::cloud::TransferBatchPtr batch) {
    m_controller->handleInterruptionIfNeeded();
    co_return co_await untilStopped(m_inner->createFile(std::move(localFile), std::move(destination), std::move(batch)),
                                    m_inner, m_controller);
}

QCoro::Task<qint64> ICloudApiInterruptionProxy::createFileFrom(QString destinationFolder,
                                                               platform::cloud::FileProducer produce) {
    // The check comes before `produce` is handed on, so a stop already requested means that
    // nothing is written at all.
    m_controller->handleInterruptionIfNeeded();
    co_return co_await untilStopped(m_inner->createFileFrom(std::move(destinationFolder), std::move(produce)),
                                    m_inner, m_controller);
}

QCoro::Task<QString> ICloudApiInterruptionProxy::downloadFile(ICloudFile file, QString localFile,
                                                              platform::cloud::TransferBatchPtr batch) {
    m_controller->handleInterruptionIfNeeded();
    co_return co_await untilStopped(m_inner->downloadFile(std::move(file), std::move(localFile), std::move(batch)),
                                    m_inner, m_controller);
}

QCoro::Task<void> ICloudApiInterruptionProxy::commitBatch(platform::cloud::TransferBatchPtr batch) {
    m_controller->handleInterruptionIfNeeded();
    // A stop during the commit frees the caller, but the commit already started goes on; files of
    // the batch may still be published afterwards.
    co_await untilStopped(m_inner->commitBatch(std::move(batch)), m_inner, m_controller);
}

QCoro::Task<void> ICloudApiInterruptionProxy::deleteFile(QString relativePath) {
    m_controller->handleInterruptionIfNeeded();
    co_await untilStopped(m_inner->deleteFile(std::move(relativePath)), m_inner, m_controller);
}

// Time-outs

ICloudApiTimeoutProxy::ICloudApiTimeoutProxy(std::shared_ptr<ICloudApiBase> inner, Limits limits)
    : ICloudApiProxyBase(std::move(inner))
    , m_limits(limits) {}

QCoro::Task<QList<ICloudFile>> ICloudApiTimeoutProxy::getFileList(std::optional<QString> name,
                                                                  std::optional<QString> parent) {
    // Not a coroutine: the inner call is made right here and its task is handed to withTimeout.
    // `m_inner` is passed as well, so that the object running the task outlives this proxy if need
    // be. Listing and deleting use the `action` limit, while calls that move or publish file
    // contents use `transfer`.
    return withTimeout(m_inner->getFileList(std::move(name), std::move(parent)), m_inner, m_limits.action);
}

QCoro::Task<QByteArray> ICloudApiTimeoutProxy::getFileBytes(ICloudFile file) {
    return withTimeout(m_inner->getFileBytes(std::move(file)), m_inner, m_limits.transfer);
}

QCoro::Task<QString> ICloudApiTimeoutProxy::createFile(QString localFile, QString destination,
                                                       platform::cloud::TransferBatchPtr batch) {
    return withTimeout(m_inner->createFile(std::move(localFile), std::move(destination), std::move(batch)), m_inner,
                       m_limits.transfer);
}

QCoro::Task<qint64> ICloudApiTimeoutProxy::createFileFrom(QString destinationFolder,
                                                          platform::cloud::FileProducer produce) {
    // The limit covers the producer's writing as well as the upload, since both happen within the
    // one inner call.
    return withTimeout(m_inner->createFileFrom(std::move(destinationFolder), std::move(produce)), m_inner,
                       m_limits.transfer);
}

QCoro::Task<QString> ICloudApiTimeoutProxy::downloadFile(ICloudFile file, QString localFile,
                                                         platform::cloud::TransferBatchPtr batch) {
    return withTimeout(m_inner->downloadFile(std::move(file), std::move(localFile), std::move(batch)), m_inner,
                       m_limits.transfer);
}

QCoro::Task<void> ICloudApiTimeoutProxy::commitBatch(platform::cloud::TransferBatchPtr batch) {
    // The commit publishes all files of the batch, so it gets the longer-running calls' `transfer`
    // limit and not that of a single delete.
    return withTimeout(m_inner->commitBatch(std::move(batch)), m_inner, m_limits.transfer);
}

QCoro::Task<void> ICloudApiTimeoutProxy::deleteFile(QString relativePath) {
    return withTimeout(m_inner->deleteFile(std::move(relativePath)), m_inner, m_limits.action);
}

// Logging

ICloudApiLoggingProxy::ICloudApiLoggingProxy(std::shared_ptr<ICloudApiBase> inner,
                                             std::unique_ptr<BackupOperationLogger> logger)
    : ICloudApiProxyBase(std::move(inner))
    , m_logger(std::move(logger)) {}

// Defined here, where the logger's header is included: destroying the unique_ptr needs the
// complete type.
ICloudApiLoggingProxy::~ICloudApiLoggingProxy() = default;

QCoro::Task<QList<ICloudFile>> ICloudApiLoggingProxy::getFileList(std::optional<QString> name,
                                                                  std::optional<QString> parent) {
    // The parameters are built in a statement of their own, before `name` and `parent` are moved
    // into the inner call; inside that call's argument list the order would not be fixed.
    LogParameters parameters{{QStringLiteral("name"), optionalText(name)},
                             {QStringLiteral("parent"), optionalText(parent)}};
    return m_logger->logAction<QList<ICloudFile>>(
        m_inner->getFileList(std::move(name), std::move(parent)), QStringLiteral("getFileList"),
        QStringLiteral("List<ICloudFile>"), std::move(parameters),
        [](const QList<ICloudFile>& files) { return std::optional<QString>(listText(files)); });
}

QCoro::Task<QByteArray> ICloudApiLoggingProxy::getFileBytes(ICloudFile file) {
    LogParameters parameters{{QStringLiteral("file"), describe(file)}};
    return m_logger->logAction<QByteArray>(
        m_inner->getFileBytes(std::move(file)), QStringLiteral("getFileBytes"), QStringLiteral("List<int>"),
        std::move(parameters), [](const QByteArray& bytes) {
            // Only the number of bytes is logged, never the content of the file.
            return std::optional<QString>(QStringLiteral("List<int>(length = %1)").arg(bytes.size()));
        });
}

QCoro::Task<QString> ICloudApiLoggingProxy::createFile(QString localFile, QString destination,
                                                       platform::cloud::TransferBatchPtr batch) {
    // The inner call completes with the local path, so the logged length is that of the uploaded
    // source file.
    return m_logger->logAction<QString>(
        m_inner->createFile(std::move(localFile), std::move(destination), std::move(batch)), QStringLiteral("createFile"),
        QStringLiteral("File"), std::nullopt,
        [](const QString& path) { return std::optional<QString>(fileLengthText(path)); });
}

// Logged as the upload of a local file of that length, which it stands for.
QCoro::Task<qint64> ICloudApiLoggingProxy::createFileFrom(QString destinationFolder,
                                                          platform::cloud::FileProducer produce) {
    return m_logger->logAction<qint64>(
        m_inner->createFileFrom(std::move(destinationFolder), std::move(produce)),
        QStringLiteral("createFile"), QStringLiteral("File"), std::nullopt, [](qint64 length) {
            return std::optional<QString>(QStringLiteral("File(length = %1)").arg(length));
        });
}

QCoro::Task<QString> ICloudApiLoggingProxy::downloadFile(ICloudFile file, QString localFile,
                                                         platform::cloud::TransferBatchPtr batch) {
    LogParameters parameters{{QStringLiteral("file"), describe(file)},
                             {QStringLiteral("destinationFile"), localFile}};
    // A batch's file is still under its hidden name: its length is the source's.
    const qint64 length = file.size;
    // Taken, like the length, before `file` and `batch` are moved away. Without a batch the
    // finished file is measured on disk; with one, an entry of 2048 bytes is logged as
    // "File(length = 2048)" though nothing has its final name yet.
    const bool published = !batch;
    return m_logger->logAction<QString>(
        m_inner->downloadFile(std::move(file), std::move(localFile), std::move(batch)), QStringLiteral("getFile"),
        QStringLiteral("File"), std::move(parameters), [length, published](const QString& path) {
            return std::optional<QString>(published ? fileLengthText(path)
                                                    : QStringLiteral("File(length = %1)").arg(length));
        });
}

QCoro::Task<void> ICloudApiLoggingProxy::commitBatch(platform::cloud::TransferBatchPtr batch) {
    // Has no result text: the files were already logged one by one as they were transferred.
    return m_logger->logAction(m_inner->commitBatch(std::move(batch)), QStringLiteral("publishFiles"));
}

QCoro::Task<void> ICloudApiLoggingProxy::deleteFile(QString relativePath) {
    return m_logger->logAction(m_inner->deleteFile(std::move(relativePath)), QStringLiteral("deleteFile"));
}

// Platform errors

ICloudErrorHandlerProxy::ICloudErrorHandlerProxy(std::shared_ptr<ICloudApiBase> inner,
                                                 std::unique_ptr<BackupOperationLogger> logger)
    : ICloudApiProxyBase(std::move(inner))
    , m_logger(std::move(logger)) {}

ICloudErrorHandlerProxy::~ICloudErrorHandlerProxy() = default;

// Known codes get a fixed line that leaves out `message` and `details`; onError adds these in a
// second line. Any other code gets both in the line itself, such as "Platform Exception: busy;
// Details: null".
QString ICloudErrorHandlerProxy::lineFor(const QString& code, const QString& message,
                                         const QString& details) {
    if (code == QLatin1String("E_CTR"))
        return QStringLiteral(
            "Platform Exception: iCloud container ID is not valid, or user is not signed in for "
            "iCloud, or user denied iCloud permission for this app");
    if (code == QLatin1String("E_FNF"))
        return QStringLiteral("Platform Exception: File not found");
    if (code == QLatin1String("E_NAT"))
        return QStringLiteral("Platform Exception: Other error from native code");
    return QStringLiteral("Platform Exception: ") + message + QStringLiteral("; Details: ") + details;
}

// Message "busy", details "null" and folder "/c" give "Cause: busy; container folder: /c"; with
// details "x" the line starts "Cause: busy (x)". An empty folder leaves out the last part.
QString ICloudErrorHandlerProxy::causeLine(const QString& message, const QString& details,
                                          const QString& folder) {
    QString line = QStringLiteral("Cause: ") + message;
    if (details != QLatin1String("null") && !details.isEmpty())
        line += QStringLiteral(" (") + details + u')';
    if (!folder.isEmpty())
        line += QStringLiteral("; container folder: ") + folder;
    return line;
}

// Logs a platform error in one or two lines and ignores other kinds of exception. It doesn't
// consume the failure: the calling methods rethrow the same exception afterwards, so the layers
// above and the caller still see it.
void ICloudErrorHandlerProxy::onError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::PlatformException& e) {
        // Missing details become the text "null", which causeLine looks for in order to leave them
        // out. A string is used as it is, and other values are written in CBOR diagnostic
        // notation.
        const QString details = e.details.isNull() || e.details.isUndefined() ? QStringLiteral("null")
                                : e.details.isString()                        ? e.details.toString()
                                                       : e.details.toDiagnosticNotation();
        m_logger->info(lineFor(e.code, e.message, details));
        // The fixed lines of the known codes say nothing of the cause or the place.
        const bool known = e.code == QLatin1String("E_CTR") || e.code == QLatin1String("E_FNF") ||
                           e.code == QLatin1String("E_NAT");
        const QString folder = location();
        // An unknown code with no folder needs no second line, as its first one already holds
        // message and details. With a folder the second line is written for the place, even though
        // it repeats the message.
        if (known || !folder.isEmpty())
            m_logger->info(causeLine(e.message, details, folder));
    } catch (...) {
    }
}

// The body of a method that returns a value: passes the inner result through, or logs the failure
// and rethrows the same exception with its type intact. `call` is expanded inside the try, so a
// failure thrown while making the call is treated like one that comes from awaiting it. It
// declares `failure` and ends by throwing, so it has to be the whole body of the method.
#define BACKUP_PASS_ERRORS(call)                                                                             \
    std::exception_ptr failure;                                                                              \
    try {                                                                                                    \
        co_return co_await call;                                                                             \
    } catch (...) {                                                                                          \
        failure = std::current_exception();                                                                  \
    }                                                                                                        \
    onError(failure);                                                                                        \
    std::rethrow_exception(failure);

QCoro::Task<QList<ICloudFile>> ICloudErrorHandlerProxy::getFileList(std::optional<QString> name,
                                                                    std::optional<QString> parent){
    BACKUP_PASS_ERRORS(m_inner->getFileList(std::move(name), std::move(parent)))}

QCoro::Task<QByteArray> ICloudErrorHandlerProxy::getFileBytes(ICloudFile file){
    BACKUP_PASS_ERRORS(m_inner->getFileBytes(std::move(file)))}

QCoro::Task<QString> ICloudErrorHandlerProxy::createFile(QString localFile, QString destination,
                                                         platform::cloud::TransferBatchPtr batch){
    BACKUP_PASS_ERRORS(m_inner->createFile(std::move(localFile), std::move(destination), std::move(batch)))}

QCoro::Task<qint64> ICloudErrorHandlerProxy::createFileFrom(QString destinationFolder,
                                                            platform::cloud::FileProducer produce){
    BACKUP_PASS_ERRORS(m_inner->createFileFrom(std::move(destinationFolder), std::move(produce)))}

QCoro::Task<QString> ICloudErrorHandlerProxy::downloadFile(ICloudFile file, QString localFile,
                                                           platform::cloud::TransferBatchPtr batch){
    BACKUP_PASS_ERRORS(m_inner->downloadFile(std::move(file), std::move(localFile), std::move(batch)))}

// The same steps as the macro, written out because there is no value to return: success leaves
// through co_return, and only a failure gets as far as onError.
QCoro::Task<void> ICloudErrorHandlerProxy::commitBatch(platform::cloud::TransferBatchPtr batch) {
    std::exception_ptr failure;
    try {
        co_await m_inner->commitBatch(std::move(batch));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    onError(failure);
    std::rethrow_exception(failure);
}

QCoro::Task<void> ICloudErrorHandlerProxy::deleteFile(QString relativePath) {
    std::exception_ptr failure;
    try {
        co_await m_inner->deleteFile(std::move(relativePath));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached only after a failure; the delete is not tried again here.
    onError(failure);
    std::rethrow_exception(failure);
}

#undef BACKUP_PASS_ERRORS

// Wraps `plain` in the four proxies and returns the outermost. The order matters: the error layer
// sits next to the container and sees its raw failures, and logging measures the real call, not
// the shortened wait. Time-outs and stops arise outside both, so these two layers don't record
// them as the call's outcome. The interruption layer comes last, so that a stop also ends a wait
// that the time-out layer is still holding.
std::shared_ptr<ICloudApiBase>
buildICloudApiChain(std::shared_ptr<ICloudApiBase> plain, std::shared_ptr<InterruptionController> controller,
                    std::function<std::unique_ptr<BackupOperationLogger>(const QString&)> createLogger,
                    ICloudTimeLimits limits) {
    using Wrap = std::function<std::shared_ptr<ICloudApiBase>(std::shared_ptr<ICloudApiBase>)>;
    // Listed from the inside out. The lambdas capture the parameters by reference, which holds
    // because they are used only within this function; each logging layer gets a logger of its
    // own.
    const std::vector<Wrap> proxies{
        [&](auto inner) {
            return std::make_shared<ICloudErrorHandlerProxy>(
                std::move(inner), createLogger(QStringLiteral("ICloudErrorHandlerProxy")));
        },
        [&](auto inner) {
            return std::make_shared<ICloudApiLoggingProxy>(
                std::move(inner), createLogger(QStringLiteral("ICloudApiLoggingProxy")));
        },
        [&](auto inner) { return std::make_shared<ICloudApiTimeoutProxy>(std::move(inner), limits); },
        [&](auto inner) {
            return std::make_shared<ICloudApiInterruptionProxy>(std::move(inner), controller);
        },
    };
    std::shared_ptr<ICloudApiBase> api = std::move(plain);
    // Each step hands the chain built so far to the next proxy as its `inner`, so the last entry
    // of the list is the first to see a call.
    for (const auto& wrap : proxies)
        api = wrap(std::move(api));
    return api;
}

} // namespace backup
