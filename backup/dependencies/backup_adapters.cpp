/*
 * Holds the adapters' shared logic: the negated connection check and the lookup of a text by its
 * key's name.
 */
#include "backup_adapters.h"

namespace backup {

QCoro::Task<bool> InternetConnection::isDisconnected() {
    co_return !(co_await isConnected());
}

} // namespace backup

namespace backup {

QString BackupLocalizationStrings::text(const QString& key) const {
#define BACKUP_TEXT_LOOKUP(name)                                                                                       \
    if (key == QLatin1String(#name))                                                                                   \
        return name();
    // Expands to one comparison per listed key; "ok" is not in that list and is matched
    // separately.
    BACKUP_TEXT_KEYS(BACKUP_TEXT_LOOKUP)
#undef BACKUP_TEXT_LOOKUP
    if (key == QLatin1String("ok"))
        return ok();
    return {};
}

} // namespace backup
