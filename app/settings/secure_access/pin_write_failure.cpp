#include "pin_write_failure.h"

#include "common/diary_toast.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "secure_access/secure_store.h"
#include "service/analytics_service.h"

namespace diary {

QCoro::Task<void> reportPinNotStored(std::exception_ptr failure) {
    QString message;
    QString cause;
    try {
        std::rethrow_exception(failure);
    } catch (const SecureStoreError& error) {
        const auto& texts = *AppLocalizations::externalStrings();
        if (error.isKeyringLocked())
            message = texts.pinNotSetKeyringLocked();
        else if (error.isKeyringUnavailable())
            message = texts.pinNotSetKeyringUnavailable();
        cause = QString::fromStdString(error.what());
    } catch (...) {
    }
    if (message.isEmpty()) {
        co_await AnalyticsService::instance().logException(failure);
        co_return;
    }
    DiaryToast::showFailToast(message);
    co_await AnalyticsService::instance().log(QStringLiteral("The PIN was not stored: ") + cause);
}

} // namespace diary
