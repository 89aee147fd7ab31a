#include "folder_pin_entry.h"

#include "secure_access/secure_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <paths/app_paths.h>
#include <storage/atomic_file.h>

namespace diary {
namespace {

bool isId(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(text).hasMatch();
}

QString newId() {
    return QUuid::createUuid().toString(QUuid::Id128);
}

// Ids and places are a few hundred bytes; anything much longer is not an id file.
constexpr qint64 maxIdFileSize = 64 * 1024;

} // namespace

FolderIdDamagedError::FolderIdDamagedError(const QString& path, const QString& why)
    : SecureStoreError(QStringLiteral("The data folder's keyring id %1 %2").arg(QDir::toNativeSeparators(path), why))
    , m_path(path) {}

FolderPinEntry::FolderPinEntry(QString idFolder, std::function<bool()> usedBefore)
    : m_idPath(QDir(idFolder).filePath(QString::fromLatin1(idFileName)))
    , m_usedBefore(std::move(usedBefore)) {}

FolderPinEntry FolderPinEntry::forAppData() {
    return FolderPinEntry(platform::AppPaths::applicationSupport(), [] {
        return !QDir(platform::AppPaths::databases()).isEmpty(QDir::Files | QDir::NoDotAndDotDot);
    });
}

QString FolderPinEntry::keyFor(const QString& id) {
    return QString::fromLatin1(legacyKey) + u'-' + id;
}

QString FolderPinEntry::place() const {
    const QFileInfo folder(QFileInfo(m_idPath).absolutePath());
    const QString canonical = folder.canonicalFilePath();
    return canonical.isEmpty() ? folder.absoluteFilePath() : canonical;
}

// The id on the first line; the place, percent-encoded, on the second (absent in files of before).
std::optional<FolderPinEntry::IdFile> FolderPinEntry::readIdFile() const {
    QFile file(m_idPath);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw FolderIdDamagedError(m_idPath, QStringLiteral("cannot be read: %1").arg(file.errorString()));
    const QByteArray bytes = file.read(maxIdFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        throw FolderIdDamagedError(m_idPath, QStringLiteral("cannot be read: %1").arg(file.errorString()));
    QList<QByteArray> lines = bytes.split('\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    IdFile read;
    if (!lines.isEmpty())
        read.id = QString::fromLatin1(lines.at(0).trimmed());
    if (lines.size() == 2)
        read.place = QString::fromUtf8(QByteArray::fromPercentEncoding(lines.at(1).trimmed()));
    // A damaged id must not quietly become a new one: the PIN under the old one would be left
    // behind while the diary opened without it.
    if (bytes.size() > maxIdFileSize || lines.size() > 2 || !isId(read.id) || (lines.size() == 2 && read.place.isEmpty()))
        throw FolderIdDamagedError(m_idPath, QStringLiteral("is damaged"));
    return read;
}

void FolderPinEntry::writeIdFile(const QString& id) const {
    const QByteArray bytes = id.toLatin1() + '\n' + place().toUtf8().toPercentEncoding("/") + '\n';
    if (const QString why = platform::writeFileAtomically(m_idPath, bytes, 0600); !why.isEmpty())
        throw SecureStoreError(QStringLiteral("Could not write the data folder's keyring id to %1: %2")
                                   .arg(QDir::toNativeSeparators(m_idPath), why));
}

QCoro::Task<FolderPinEntry::Found> FolderPinEntry::read(SecureStore& store) {
    if (!m_id.isEmpty()) {
        if (m_carried)
            co_return Found{m_carried};
        const QString key = keyFor(m_id);
        std::optional<QString> pin = co_await store.read(key);
        co_return Found{pin};
    }
    const std::optional<IdFile> file = readIdFile();
    if (file && (file->place.isEmpty() || file->place == place())) {
        const QString key = keyFor(file->id);
        const std::optional<QString> pin = co_await store.read(key);
        m_id = file->id;
        // A file of before learns its place; until it has, its copies are not told apart.
        m_idWritten = !file->place.isEmpty();
        if (!m_idWritten) {
            try {
                writeIdFile(m_id);
                m_idWritten = true;
            } catch (const SecureStoreError&) {
            }
        }
        co_return Found{pin};
    }

    // A copy, a moved folder or a folder from before ids: what it had comes along into an entry
    // of its own. What it came with stays where it was, for the folder it came from.
    const QString from = file ? keyFor(file->id) : QString::fromLatin1(legacyKey);
    std::optional<QString> pin;
    if (file || (m_usedBefore && m_usedBefore()))
        pin = co_await store.read(from);
    if (pin && pin->isEmpty())
        pin.reset();
    m_id = newId();
    m_idWritten = false;
    m_carried = pin;
    try {
        const QString key = co_await keyForWrite(store);
        Q_UNUSED(key);
        // The shared entry of before goes once a folder has taken it: no later folder may.
        if (!file && pin)
            co_await store.remove(from);
    } catch (const SecureStoreError&) {
        // Settled at the next write, or at the next start.
    }
    co_return Found{pin};
}

QCoro::Task<QString> FolderPinEntry::keyForWrite(SecureStore& store) {
    if (m_id.isEmpty()) {
        const Found found = co_await read(store);
        Q_UNUSED(found);
    }
    const QString key = keyFor(m_id);
    // The carried PIN first: an id file naming an entry that does not hold it yet would read as
    // a folder without a PIN.
    if (m_carried) {
        co_await store.write(key, *m_carried);
        m_carried.reset();
    }
    if (!m_idWritten) {
        writeIdFile(m_id);
        m_idWritten = true;
    }
    co_return key;
}

void FolderPinEntry::replaceDamagedId() {
    m_id = newId();
    m_carried.reset();
    m_idWritten = false;
    try {
        writeIdFile(m_id);
        m_idWritten = true;
    } catch (const SecureStoreError&) {
    }
}

} // namespace diary
