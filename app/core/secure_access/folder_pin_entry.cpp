#include "folder_pin_entry.h"

#include "secure_access/secure_store.h"

#include <QDir>
#include <QFile>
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

void writeId(const QString& path, const QString& id) {
    if (const QString why = platform::writeFileAtomically(path, id.toLatin1(), 0600); !why.isEmpty())
        throw SecureStoreError(
            QStringLiteral("Could not write the data folder's keyring id to %1: %2").arg(path, why));
}

} // namespace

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

QCoro::Task<QString> FolderPinEntry::key(SecureStore& store) {
    if (!m_key.isEmpty())
        co_return m_key;
    QFile file(m_idPath);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw SecureStoreError(QStringLiteral("Could not read the data folder's keyring id %1: %2")
                                       .arg(m_idPath, file.errorString()));
        const QString id = QString::fromLatin1(file.read(64)).trimmed();
        // A damaged id must not quietly become a new one: the PIN under the old one would be
        // left behind while the diary opened without it.
        if (!isId(id))
            throw SecureStoreError(
                QStringLiteral("The data folder's keyring id %1 is damaged").arg(m_idPath));
        m_key = keyFor(id);
        co_return m_key;
    }

    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    const QString key = keyFor(id);
    const QString legacy = QString::fromLatin1(legacyKey);
    const bool fromBefore = m_usedBefore && m_usedBefore();
    std::optional<QString> shared;
    if (fromBefore) {
        shared = co_await store.read(legacy);
        if (shared && !shared->isEmpty())
            co_await store.write(key, *shared);
    }
    writeId(m_idPath, id);
    m_key = key;
    // Only now can no other folder's start take it: the move is complete. A shared entry that
    // stays behind is what every folder had before; the next old folder would take it.
    if (shared) {
        try {
            co_await store.remove(legacy);
        } catch (const SecureStoreError&) {
        }
    }
    co_return m_key;
}

} // namespace diary
