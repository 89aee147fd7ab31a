#pragma once
#include "secure_access/secure_store.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace diary {

// The folder's keyring id file is there but cannot be read as one: which entry holds the
// folder's PIN is unknown.
class FolderIdDamagedError : public SecureStoreError {
public:
    FolderIdDamagedError(const QString& path, const QString& why);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// Where a data folder keeps its PIN in the keyring: the entry's key carries a random id that
// the folder keeps in a file, together with the place the folder had when the id was made, so
// that no two data folders share a PIN. A copy of a folder (or the folder moved, or put back
// from a file backup elsewhere) is told by its new place: it takes the PIN it had into an entry
// of its own and leaves the entry it came with to the folder it came from. A folder used before
// ids existed takes the one shared entry of that time once, on its first start with an id.
class FolderPinEntry {
public:
    static constexpr const char* legacyKey = "pin";
    static constexpr const char* idFileName = "keyring-id";

    // What the keyring holds for the folder: its PIN, or none.
    struct Found {
        std::optional<QString> pin;
    };

    // `idFolder` holds the id file and is the place that tells a copy from its original;
    // `usedBefore` says whether the folder already held a diary before it had an id (only such
    // a folder may take the shared entry).
    FolderPinEntry(QString idFolder, std::function<bool()> usedBefore);

    // The data folder of this start: the id in its application-support folder, and a diary
    // from before when its databases folder holds anything.
    static FolderPinEntry forAppData();

    // Reads the folder's PIN. Fails with SecureStoreError when the keyring does not answer (the
    // folder's id file is then left as it was) and with FolderIdDamagedError when the id file
    // cannot be read. A new id, or the PIN carried into a copy's own entry, is written here;
    // when that cannot be written the read still answers and the next write tries again.
    QCoro::Task<Found> read(SecureStore& store);

    // The key to write the folder's PIN under. Settles first what read() could not write (the
    // id file, a carried PIN), failing with SecureStoreError when it still cannot.
    QCoro::Task<QString> keyForWrite(SecureStore& store);

    // Makes a new id in place of a damaged id file, for a folder without a PIN.
    void replaceDamagedId();

    QString idPath() const { return m_idPath; }

    // The key for a given folder id.
    static QString keyFor(const QString& id);

private:
    struct IdFile {
        QString id;
        QString place; // empty in a file of before places were kept
    };
    std::optional<IdFile> readIdFile() const;
    QString place() const;
    void writeIdFile(const QString& id) const;

    QString m_idPath;
    std::function<bool()> m_usedBefore;
    QString m_id;                      // once known
    bool m_idWritten = false;          // the id file holds m_id and this place
    std::optional<QString> m_carried;  // a PIN still to be written under m_id's key
};

} // namespace diary
