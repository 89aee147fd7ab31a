/*
 * Puts configurable faults in front of a folder container. Listings, reads, removals and commits
 * first await `before`, which counts the operation and applies delay, hang, hold and failure in
 * that order. Transfers do the same inside `transfer`, which hands out an outer stream at once and
 * later relays the inner stream's signals to it. Operations are bit flags, so one setting can
 * cover several kinds.
 */
#include "fault_injecting_container.h"

#include <QFile>
#include <QTimer>
#include <channels/method_codec.h>

#include <bit>

namespace platform::cloud {
namespace {
// Turns a flag into its index in the counters: Download = 4 gives 2, Publish = 16 gives 4, the
// last of the five. It takes a single flag; All = 31 would give 0, the slot of List.
int slot(FaultInjectingContainer::Operation operation) {
    return std::countr_zero(unsigned(operation));
}

// A task that never completes.
QCoro::Task<void> never() {
    // Nothing else holds this completer, so nothing can complete it.
    Completer<Done> forever;
    co_await forever;
}
} // namespace

// `m_context` is the receiver of the timers. It is the last member and so is destroyed first,
// which drops pending callbacks before the members they use are gone.
FaultInjectingContainer::FaultInjectingContainer(std::shared_ptr<FolderContainer> inner)
    : m_inner(std::move(inner))
    , m_context(std::make_unique<QObject>()) {}

FaultInjectingContainer::~FaultInjectingContainer() = default;

// The failure stays until `reset` or another `failWith` replaces it, so it hits each matching
// operation and not just the next one.
void FaultInjectingContainer::failWith(QString code, QString message, QString details, int operations) {
    m_failure = Failure{std::move(code), std::move(message), std::move(details)};
    m_failOperations = operations;
}

void FaultInjectingContainer::failAfterBytes(qint64 bytes) {
    // The inner container keeps this limit, so it acts during a transfer, whereas `before` acts
    // ahead of it.
    m_inner->setFailAfterBytes(bytes);
}

void FaultInjectingContainer::setDelay(std::chrono::milliseconds delay, int operations) {
    m_delay = delay;
    m_delayOperations = operations;
}

void FaultInjectingContainer::hang(int operations) {
    m_hang = operations;
}

void FaultInjectingContainer::releaseHeld() {
    // The list is moved out first because a resumed waiter may start another operation that is
    // held and appends to `m_held`. The loop then runs over a list that does not change, and the
    // new waiter stays held.
    auto held = std::move(m_held);
    m_held.clear();
    for (auto& waiter : held)
        waiter.complete(Done{});
}

// `m_hold` is cleared before the release so that operations started by released waiters are not
// held again. Hung operations stay hung, and the counters and the last listing are kept.
void FaultInjectingContainer::reset() {
    m_failure.reset();
    m_failOperations = 0;
    m_delay = {};
    m_delayOperations = 0;
    m_hang = 0;
    m_hold = 0;
    releaseHeld();
    m_vanish = false;
    m_inner->setFailAfterBytes(-1);
}

int FaultInjectingContainer::started(Operation operation) const {
    return m_started[slot(operation)];
}

std::optional<FaultInjectingContainer::Failure>
FaultInjectingContainer::failureFor(Operation operation) const {
    if (m_failure && (m_failOperations & operation))
        return m_failure;
    return std::nullopt;
}

std::chrono::milliseconds FaultInjectingContainer::delayFor(Operation operation) const {
    return (m_delayOperations & operation) ? m_delay : std::chrono::milliseconds(0);
}

QCoro::Task<void> FaultInjectingContainer::before(Operation operation) {
    // Counted ahead of the faults, so operations that fail or hang are included.
    ++m_started[slot(operation)];
    // The settings are read once, before the first suspension, and later changes do not reach an
    // operation already under way. For example, one that is held with a failure set still throws
    // after `reset` releases it.
    const auto delay = delayFor(operation);
    const bool hangHere = hangs(operation);
    const bool holdHere = m_hold & operation;
    const auto failure = failureFor(operation);
    if (delay.count() > 0) {
        Completer<Done> elapsed;
        QTimer::singleShot(delay, m_context.get(), [elapsed]() mutable { elapsed.complete(Done{}); });
        co_await elapsed;
    }
    if (hangHere)
        co_await never();
    if (holdHere) {
        Completer<Done> released;
        m_held.push_back(released);
        co_await released;
    }
    if (failure)
        throw PlatformException(failure->code, failure->message,
                                failure->details.isEmpty() ? QCborValue(nullptr)
                                                           : QCborValue(failure->details));
}

QCoro::Task<QList<CloudFileEntry>> FaultInjectingContainer::gather() {
    co_await before(List);
    QList<CloudFileEntry> entries = co_await m_inner->gather();
    // Reached only when the listing succeeded; after a failed one the previous paths remain.
    m_listed.clear();
    for (const auto& entry : entries)
        m_listed << entry.relativePath;
    co_return entries;
}

// The work starts from a timer, which gives the caller a turn to connect to the returned stream
// before even an immediate failure is emitted.
TransferStreamPtr FaultInjectingContainer::transfer(Operation operation,
                                                    std::function<TransferStreamPtr()> start) {
    TransferStreamPtr outer = makeTransferStream();
    // The lambda captures nothing and takes all it needs as parameters. Those are copied into the
    // coroutine's frame and survive a suspension, while captures would live in the lambda object,
    // which is gone once `transfer` returns.
    auto run = [](FaultInjectingContainer* self, Operation operation,
                  std::function<TransferStreamPtr()> start, TransferStreamPtr outer) -> QCoro::Task<void> {
        try {
            co_await self->before(operation);
        } catch (const PlatformException& e) {
            // A stream carries its details as text, so null becomes an empty string, which `fail`
            // turns back into null for `untilEnd`.
            outer->fail(e.code, e.message, e.details.isString() ? e.details.toString() : QString());
            co_return;
        }
        // Called only once the faults have passed, so an operation that fails or hangs there never
        // reaches the inner container.
        TransferStreamPtr inner = start();
        // The outer stream keeps the inner one alive through its connections, not the reverse.
        TransferStream* o = outer.get();
        QObject::connect(inner.get(), &TransferStream::progress, o, &TransferStream::reportProgress);
        // With `o` as the receiver, deleting the outer stream removes this connection and with it
        // the captured reference to the inner one.
        QObject::connect(inner.get(), &TransferStream::finished, o, [o, inner] { o->finish(); });
        QObject::connect(inner.get(), &TransferStream::failed, o,
                         [o](const QString& code, const QString& message, const QString& details) {
                             o->fail(code, message, details);
                         });
    };
    // Started on the next turn, as a real request would answer.
    QTimer::singleShot(0, m_context.get(), [=, this] { run(this, operation, start, outer); });
    return outer;
}

TransferStreamPtr FaultInjectingContainer::upload(const QString& localPath, const QString& relativePath) {
    return transfer(Upload,
                    [this, localPath, relativePath] { return m_inner->upload(localPath, relativePath); });
}

TransferStreamPtr FaultInjectingContainer::uploadFrom(const QString& relativeFolder, FileProducer produce) {
    return transfer(Upload, [this, relativeFolder, produce = std::move(produce)] {
        return m_inner->uploadFrom(relativeFolder, produce);
    });
}

TransferStreamPtr FaultInjectingContainer::download(const QString& relativePath, const QString& localPath) {
    return transfer(Download, [this, localPath, relativePath] {
        // Removed just before the inner download starts, after any delay or hold, so the inner
        // container is the one to meet the missing file.
        vanishIfListed(relativePath);
        return m_inner->download(relativePath, localPath);
    });
}

// Deletes the real file under the inner root, and only if the last successful `gather` returned
// its path.
void FaultInjectingContainer::vanishIfListed(const QString& relativePath) {
    if (m_vanish && m_listed.contains(relativePath))
        QFile::remove(m_inner->root() + u'/' + relativePath);
}

QCoro::Task<QByteArray> FaultInjectingContainer::read(QString relativePath) {
    co_await before(Download);
    vanishIfListed(relativePath);
    co_return co_await m_inner->read(relativePath);
}

// The inner container's batch, its transfers and commits through the container's faults.
class FaultInjectingBatch : public TransferBatch {
public:
    // Keeps a plain reference to the container, which therefore has to outlive the batch.
    FaultInjectingBatch(FaultInjectingContainer& container, TransferBatchPtr inner)
        : m_container(container)
        , m_inner(std::move(inner)) {}

    TransferStreamPtr upload(const QString& localPath, const QString& relativePath) override {
        // The callback shares ownership of the inner batch, so that batch is still there when a
        // delayed transfer starts, even if this wrapper has gone.
        return m_container.transfer(FaultInjectingContainer::Upload, [inner = m_inner, localPath, relativePath] {
            return inner->upload(localPath, relativePath);
        });
    }
    TransferStreamPtr download(const QString& relativePath, const QString& localPath) override {
        return m_container.transfer(FaultInjectingContainer::Download,
                                    [container = &m_container, inner = m_inner, localPath, relativePath] {
                                        container->vanishIfListed(relativePath);
                                        return inner->download(relativePath, localPath);
                                    });
    }
    QCoro::Task<void> commit() override {
        // An injected failure is thrown before the inner commit begins, so nothing is published by
        // that call.
        co_await m_container.before(FaultInjectingContainer::Publish);
        co_await m_inner->commit();
    }

private:
    FaultInjectingContainer& m_container;
    TransferBatchPtr m_inner;
};

// Starting a batch is neither counted nor subject to faults; only its transfers and commits are.
TransferBatchPtr FaultInjectingContainer::startBatch() {
    return std::make_shared<FaultInjectingBatch>(*this, m_inner->startBatch());
}

QCoro::Task<void> FaultInjectingContainer::remove(QString relativePath) {
    // A failure thrown here leaves the file in place, as the inner removal has not begun.
    co_await before(Delete);
    co_await m_inner->remove(relativePath);
}

} // namespace platform::cloud
