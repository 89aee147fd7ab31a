/*
 * Runs one PIN recovery request from start to toast. recoverPin awaits the base address from the
 * replaceable provider, posts the request only if that address is valid, and turns the outcome
 * into two values: a message getter and a success flag. Failures on the way, thrown or answered,
 * end in those two values, which then choose the toast and fill the analytics event. The single
 * shared instance holds no state but the provider.
 */
#include "pin_service.h"

#include "analytics/analytics_events.h"
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "secure_access/custom_error.h"
#include "secure_access/server_request.h"
#include "service/analytics_service.h"

#include <async/spawn.h>
#include <channels/method_channel.h>

namespace diary {

PinService& PinService::instance() {
    static PinService service;
    return service;
}

PinService::PinService()
    : m_baseAddress(baseAddressFromHost) {}

void PinService::setBaseAddressProvider(BaseAddressProvider provider) {
    // An empty provider puts the host lookup back, so m_baseAddress can always be called.
    m_baseAddress = provider ? std::move(provider) : BaseAddressProvider(baseAddressFromHost);
}

QCoro::Task<QString> PinService::baseAddressFromHost() {
    static platform::MethodChannel channel(QString::fromLatin1(hostConfigChannelName));
    try {
        const QCborValue reply = co_await channel.invokeMethod(QStringLiteral("getPinRecoveryServerAddress"));
        // A reply of another type, such as null or a number, counts as no address, just like a
        // missing plugin.
        co_return reply.isString() ? reply.toString() : QString();
    } catch (const platform::MissingPluginException&) {
        co_return QString(); // a host without the setting has no server
    }
}

QCoro::Task<void> PinService::recoverPin(QString email, QString pin,
                                         std::shared_ptr<const gen::AppLocalizations> texts) {
    using Text = QString (gen::AppLocalizations::*)() const;
    // Only the getter is chosen here; it is called once the texts are known to exist. The general
    // failure text stands until a branch replaces it.
    Text text = &gen::AppLocalizations::messagePasswordRecover;
    bool success = false;
    try {
        const QString base = co_await m_baseAddress();
        if (ServerRequest::validBase(base).isEmpty()) {
            // Nothing to ask: the computer has no recovery service, whatever its connection.
            text = &gen::AppLocalizations::messageNoRecoveryService;
        } else {
            ServerRequest request(base);
            const ServerResponse response = co_await request.recoverPinCode(email, pin);
            // The reply body decides, not the absence of an exception: a reply without this word
            // keeps the general text and goes to the failure toast.
            success = response.body.contains(QStringLiteral("emailSent"));
            if (success)
                text = &gen::AppLocalizations::messageSuccessPasswordSentToEmail;
        }
    } catch (const HttpError&) {
        text = &gen::AppLocalizations::messageFailInternet;
    } catch (const OfflineError&) {
        text = &gen::AppLocalizations::messageFailInternet;
    } catch (const HandshakeError&) {
        text = &gen::AppLocalizations::messageHandshakeError;
    } catch (const TimeoutError&) {
        text = &gen::AppLocalizations::messageTimeoutError;
    } catch (...) {
        // Any other failure keeps the general text.
    }

    auto& analytics = AnalyticsService::instance();
    platform::guarded([&] {
        // Callers may pass null texts; the fallback is fetched only now, after the request.
        if (!texts)
            texts = AppLocalizations::externalStrings();
        const QString message = (*texts.*text)();
        if (success) {
            if (analytics.successToastPresenter)
                analytics.successToastPresenter(message, successToastDurationMs);
        } else if (analytics.failToastPresenter) {
            analytics.failToastPresenter(message);
        }
    });
    // Not awaited, so recoverPin finishes without waiting for the event, which is recorded for
    // failures too.
    platform::spawn(analytics.trackEvent(SettingsTabEvents::recoverPasswordCode(success)));
}

} // namespace diary
