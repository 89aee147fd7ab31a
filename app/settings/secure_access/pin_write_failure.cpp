/*
 * Turns a failed write of the PIN into one outcome for the user. Both public functions hand the
 * exception to report together with their own pair of texts; report shows a toast for a keyring
 * that is locked or unavailable, and passes other failures to the analytics service's
 * logException.
 */
#include "pin_write_failure.h"

#include "common/diary_toast.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "secure_access/secure_store.h"
#include "service/analytics_service.h"

namespace diary {

namespace {

using Text = QString (gen::AppLocalizations::*)() const;

// The texts come as pointers to member functions, so they are looked up in the current language
// only when needed. The exception must not be null, since rethrow_exception requires one.
QCoro::Task<void> report(std::exception_ptr failure, Text locked, Text unavailable) {
    QString message;
    QString cause;
    try {
        std::rethrow_exception(failure);
    } catch (const SecureStoreError& error) {
        const auto& texts = *AppLocalizations::externalStrings();
        if (error.isKeyringLocked())
            message = (texts.*locked)();
        else if (error.isKeyringUnavailable())
            message = (texts.*unavailable)();
        cause = QString::fromStdString(error.what());
    } catch (...) {
    }
    // Still empty for any other exception type, and for a SecureStoreError that is neither locked
    // nor unavailable.
    if (message.isEmpty()) {
        co_await AnalyticsService::instance().logException(failure);
        co_return;
    }
    // The toast comes before the wait for the log, so the user is told at once.
    DiaryToast::showFailToast(message);
    co_await AnalyticsService::instance().log(QStringLiteral("The keyring refused: ") + cause);
}

} // namespace

QCoro::Task<void> reportPinNotStored(std::exception_ptr failure) {
    return report(std::move(failure), &gen::AppLocalizations::pinNotSetKeyringLocked,
                  &gen::AppLocalizations::pinNotSetKeyringUnavailable);
}

QCoro::Task<void> reportNothingChanged(std::exception_ptr failure) {
    return report(std::move(failure), &gen::AppLocalizations::keyringLockedNothingChanged,
                  &gen::AppLocalizations::keyringUnavailableNothingChanged);
}

} // namespace diary
