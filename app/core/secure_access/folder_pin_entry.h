#pragma once
#include <QCoroTask>
#include <QString>
#include <functional>

namespace diary {

class SecureStore;

// Where a data folder keeps its PIN in the keyring: the entry's key carries a random id that
// the folder keeps in a file, so that two data folders never share a PIN. A folder used before
// ids existed takes the one shared entry of that time once, on its first start with an id.
class FolderPinEntry {
public:
    static constexpr const char* legacyKey = "pin";
    static constexpr const char* idFileName = "keyring-id";

    // `idFolder` holds the id file; `usedBefore` says whether the folder already held a diary
    // before it had an id (only such a folder may take the shared entry).
    FolderPinEntry(QString idFolder, std::function<bool()> usedBefore);

    // The data folder of this start: the id in its application-support folder, and a diary
    // from before when its databases folder holds anything.
    static FolderPinEntry forAppData();

    // The key of this folder's entry. The first time, creates the folder's id; for a folder
    // from before, the shared entry moves under the new key first. Fails with SecureStoreError
    // when the keyring or the id file cannot be used; the id is only written once the move is
    // done, so a failed move is tried again at the next start.
    QCoro::Task<QString> key(SecureStore& store);

    // The key for a given folder id.
    static QString keyFor(const QString& id);

private:
    QString m_idPath;
    std::function<bool()> m_usedBefore;
    QString m_key; // once known
};

} // namespace diary
