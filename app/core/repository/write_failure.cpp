/*
 * Sorts a caught failure by rethrowing it and matching its type, then words it for the user,
 * putting the disk-full text ahead of the exception's own.
 */
#include "write_failure.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"

#include <SQLiteCpp/Exception.h>
#include <channels/method_codec.h>
#include <sqlite3.h>
#include <storage/key_value_store.h>

namespace diary {

bool WriteFailure::isDiskFull(const std::exception_ptr& error) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const SQLite::Exception& e) {
        // The low byte of an SQLite result code is its primary code: 266 (SQLITE_IOERR_READ) masks
        // to 10, not to SQLITE_FULL, which is 13.
        return (e.getErrorCode() & 0xff) == SQLITE_FULL;
    } catch (const platform::StoreWriteError& e) {
        return e.diskFull();
    } catch (const platform::PlatformException& e) {
        return e.code == QLatin1String("no_space");
    } catch (...) {
    }
    return false;
}

QString WriteFailure::cause(const std::exception_ptr& error) {
    QString said;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        said = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // For an exception not derived from std::exception this returns an empty string.
    if (!isDiskFull(error))
        return said;
    // The fixed English text serves failures that come before the localizations are loaded.
    const QString full = AppLocalizations::isLoaded() ? AppLocalizations::externalStrings()->diskFull()
                                                      : QStringLiteral("the disk is full");
    return said.isEmpty() ? full : full + QStringLiteral(" (") + said + u')';
}

} // namespace diary
