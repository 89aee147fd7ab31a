#pragma once
#include <backup/dependencies/backup_adapters.h>

#include <QByteArray>
#include <async/errors.h>
#include <functional>
#include <string_view>

namespace backup {

// The entries file is not a JSON list of entries.
class BackupFormatError : public platform::Exception {
public:
    using Exception::Exception;
};

// The entries file: the UTF-8 JSON array of the items' maps.
class BackupItemCodec {
public:
    static QByteArray encode(const BackupItemList& items);
    // The same bytes handed to `write` piece by piece, one item at a time: the whole text is
    // never held at once.
    static void encode(const BackupItemList& items, const std::function<void(std::string_view)>& write);
    // Throws BackupFormatError for text that is not a JSON list, and whatever the builder
    // throws for an element it rejects; nothing is returned in part.
    static BackupItemList decode(const QByteArray& bytes, const BackupItemBuilder& builder);
};

} // namespace backup
