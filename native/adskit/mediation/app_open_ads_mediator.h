#pragma once
#include "mediation/ads_mediator_base.h"

#include <QString>

class QWidget;

namespace adskit {

class AppOpenAdUnitNativeBase;

// App-open ads: one regular unit kept ready like an interstitial, its own frequency cap, a show
// on every return from the background, the host's veto, and a fallback unit outside the
// waterfall shown at most once for every two regular ads (counted across launches).
class ADSKIT_EXPORT AppOpenAdsMediator : public AdsMediatorBase {
    Q_OBJECT
public:
    static inline const QString shownCounterKey = QStringLiteral("app_open_numner_shown");

    // Listens to the default notification centre from now on.
    static std::shared_ptr<AppOpenAdsMediator> create(double waitTime,
                                                      std::weak_ptr<AppOpenAdsDelegate> delegate);
    ~AppOpenAdsMediator() override;

    void show(QWidget* from);

    std::shared_ptr<AppOpenAdsDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AppOpenAdsDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<AppOpenAdUnitNativeBase>& loadedAdUnit() const { return m_loadedAdUnit; }
    const std::shared_ptr<AppOpenAdUnitNativeBase>& fallbackAdUnit() const { return m_fallbackAdUnit; }
    void setFallbackAdUnit(std::shared_ptr<AppOpenAdUnitNativeBase> unit) {
        m_fallbackAdUnit = std::move(unit);
    }
    bool wasMovedToBackground() const { return m_wasMovedToBackground; }
    bool wasFallbackProviderJustShownAndClicked() const { return m_wasFallbackProviderJustShownAndClicked; }
    double lastShownTimeInterval() const { return m_lastShownTimeInterval; }
    double waitTime() const { return m_waitTime; }
    void setWaitTime(double seconds) { m_waitTime = seconds; }
    // Whether a return from the background runs the show rule; the manager turns it off while
    // the host has ads stopped. Explicit show() calls are not affected.
    bool showsOnReturn() const { return m_showsOnReturn; }
    void setShowsOnReturn(bool shows) { m_showsOnReturn = shows; }

    void applicationDidEnterBackground(QWidget* window);
    void applicationDidBecomeActive(QWidget* window);

protected:
    AppOpenAdsMediator(double waitTime, std::weak_ptr<AppOpenAdsDelegate> delegate);
    void adUnitLoadedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) override;
    void adUnitClickedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) override;
    void adUnitExpandedInternal(const std::shared_ptr<AdUnitNativeBase>&) override {}
    void adUnitCollapsedInternal(const std::shared_ptr<AdUnitNativeBase>& unit) override;

private:
    bool isFallback(const std::shared_ptr<AdUnitNativeBase>& unit) const;
    static qint64 shownCounter();
    void showFallback(QWidget* from);

    std::weak_ptr<AppOpenAdsDelegate> m_delegate;
    std::shared_ptr<AppOpenAdUnitNativeBase> m_loadedAdUnit;
    std::shared_ptr<AppOpenAdUnitNativeBase> m_fallbackAdUnit;
    bool m_wasMovedToBackground = true;
    bool m_wasFallbackProviderJustShownAndClicked = false;
    bool m_showsOnReturn = true;
    double m_lastShownTimeInterval = 0;
    double m_waitTime;
};

} // namespace adskit
