/*
 * Implements the single ending of a transfer stream, along with checks for paths and full-disk
 * errors. A producer reports progress and then calls `finish` or `fail`; the first of these emits
 * its signal and completes what `untilEnd` waits on, and later reports are ignored.
 */
#include "cloud_container.h"

#include <channels/method_codec.h>

#include <cerrno>
#include <system_error>

namespace platform::cloud {

TransferStream::TransferStream() = default;
TransferStream::~TransferStream() = default;

QCoro::Task<void> TransferStream::untilEnd() {
    auto end = m_end; // the stream may go before its waiter resumes
    co_await end;
}

void TransferStream::reportProgress(qint64 done, qint64 total) {
    if (!m_ended)
        Q_EMIT progress(done, total);
}

void TransferStream::finish() {
    if (m_ended)
        return;
    // Set before the signal goes out, so a slot that calls `finish` or `fail` again returns at
    // once.
    m_ended = true;
    Q_EMIT finished();
    m_end.complete(Done{});
}

void TransferStream::fail(const QString& code, const QString& message, const QString& details) {
    if (m_ended)
        return;
    m_ended = true;
    Q_EMIT failed(code, message, details);
    m_end.fail(std::make_exception_ptr(
        PlatformException(code, message, details.isEmpty() ? QCborValue(nullptr) : QCborValue(details))));
}

// deleteLater leaves the deletion to the event loop of the stream's thread, so the last reference
// may be dropped even inside one of the stream's own slots.
TransferStreamPtr makeTransferStream() {
    return TransferStreamPtr(new TransferStream, [](TransferStream* s) { s->deleteLater(); });
}

TransferBatch::~TransferBatch() = default;
CloudContainer::~CloudContainer() = default;
FileSink::~FileSink() = default;

QString noSpaceDetails() {
    return QString::fromStdString(std::generic_category().message(ENOSPC));
}

bool isNoSpaceError(const PlatformException& error) {
    if (error.code != QLatin1String(nativeError))
        return false;
    // Details that are not text become an empty string here and match neither message.
    const QString details = error.details.toString();
    return details == noSpaceDetails() ||
           details == QString::fromStdString(std::generic_category().message(EDQUOT));
}

bool isValidRelativePath(const QString& path) {
    if (path.isEmpty() || path.startsWith(u'/') || path.contains(QChar(u'\0')))
        return false;
    // Splitting keeps empty segments, so "a//b" and "a/" are refused; "a/..b" passes, since only a
    // whole ".." segment counts.
    for (const QStringView segment : QStringView(path).split(u'/')) {
        if (segment.isEmpty() || segment == u"." || segment == u"..")
            return false;
    }
    return true;
}

} // namespace platform::cloud

#include "moc_cloud_container.cpp"
