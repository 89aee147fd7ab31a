#include "pin_write_failure.h"

#include "common/diary_toast.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "secure_access/secure_store.h"
#include "service/analytics_service.h"

namespace diary {

QCoro::Task<void> reportPinNotStored(std::exception_ptr failure) {
    QString lockedCause;
    try {
        std::rethrow_exception(failure);
    } catch (const SecureStoreError& error) {
        if (error.isKeyringLocked())
            lockedCause = QString::fromStdString(error.what());
    } catch (...) {
    }
    if (lockedCause.isEmpty()) {
        co_await AnalyticsService::instance().logException(failure);
        co_return;
    }
    DiaryToast::showFailToast(AppLocalizations::externalStrings()->pinNotSetKeyringLocked());
    co_await AnalyticsService::instance().log(QStringLiteral("The PIN was not set: ") + lockedCause);
}

} // namespace diary
