#pragma once
#include "ads/interstitial_placement.h"

#include <QtQml/qqml.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <channels/method_channel.h>
#include <listeners/listener_list.h>

class QQmlEngine;
class QJSEngine;

namespace platform {
class Messenger;
}

namespace diary {

// The bridge to the host's advertisements: start and stop, consent and privacy,
// interstitials, the photo-picker guard, and the height of the host's banner.
class AdsPlugin : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // The one the app root built; QML never makes a second.
    static AdsPlugin* create(QQmlEngine*, QJSEngine*);
    // The last banner height the host reported, in logical pixels; 0 until it reports one.
    Q_PROPERTY(double bannerHeight READ bannerHeight NOTIFY bannerHeightChanged)
public:
    static constexpr const char* channelName = "com.oakhollow.diary/ads";
    // The host's native view type that holds the banner.
    static constexpr const char* bannerViewType = "ads_container";

    // The first use registers the incoming handler on the app's messenger.
    static AdsPlugin& instance();

    // A platform error is reported (not waited for) and yields the default; a missing
    // handler or a reply of the wrong type reaches the caller.
    QCoro::Task<void> startAds();
    QCoro::Task<void> stopAds();
    QCoro::Task<void> requestConsent();
    QCoro::Task<bool> shouldShowPrivacyMenuItem();
    QCoro::Task<void> showPrivacyDialog();
    QCoro::Task<void> forbidAppShutdown();
    QCoro::Task<void> allowAppShutdown();
    QCoro::Task<void> showInterstitial(InterstitialPlacement placement);

    // Height listeners: an equal listener is added once; removal takes the first equal one.
    template <typename C> void addOnAdsHeightChangedListeners(C* receiver, void (C::*method)(double)) {
        m_heightListeners.add(receiver, method);
    }
    template <typename C> void removeOnAdsHeightChangedListeners(C* receiver, void (C::*method)(double)) {
        m_heightListeners.remove(receiver, method);
    }
    void addOnAdsHeightChangedListeners(platform::ListenerId id, std::function<void(double)> callback);
    void removeOnAdsHeightChangedListeners(const platform::ListenerId& id);

    double bannerHeight() const { return m_bannerHeight; }

Q_SIGNALS:
    void bannerHeightChanged();

private:
    AdsPlugin();
    void ensureHandler();
    QCborValue handle(const platform::MethodCall& call);
    QCoro::Task<QCborValue> call(QString method, QCborValue arguments, QCborValue onPlatformError);

    platform::MethodChannel m_channel;
    QPointer<platform::Messenger> m_handlerOn;
    platform::ListenerList<double> m_heightListeners;
    double m_bannerHeight = 0.0;
};

} // namespace diary
