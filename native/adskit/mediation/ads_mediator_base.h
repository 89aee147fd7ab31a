#pragma once
#include "adskit_export.h"
#include "one_shot_timer.h"
#include "units/ad_unit_protocols.h"

#include <QObject>
#include <memory>
#include <vector>

namespace adskit {

// The waterfall of one ad format: its units take turns, one load at a time; a failure passes the
// turn on, and when every unit has failed in a row mediation pauses for `retryInterval`.
// Created as a shared object (units refer to it weakly); main thread only.
class ADSKIT_EXPORT AdsMediatorBase : public QObject,
                                      public AdUnitNativeDelegate,
                                      public std::enable_shared_from_this<AdsMediatorBase> {
    Q_OBJECT
public:
    static constexpr double retryInterval = 10.0;

    ~AdsMediatorBase() override;

    // Sets the unit's mediation delegate to this mediator and appends it; starts nothing.
    void addAdUnit(const std::shared_ptr<AdUnitNativeBase>& unit);
    const std::vector<std::shared_ptr<AdUnitNativeBase>>& adUnits() const { return m_adUnits; }
    int nextUnitIndex() const { return m_nextUnitIndex; }
    int unitsDisplayNumber() const { return m_unitsDisplayNumber; }
    int skippedProviders() const { return m_skippedProviders; }
    bool isMediating() const { return m_isMediating; }
    bool isRetryPending() const { return m_retryTimer.isValid(); }

    virtual void start();
    // Also cancels a pending retry: mediation never restarts by itself once stopped.
    virtual void stop();
    virtual void destroy();
    virtual void loadNextUnit();

    void adUnitLoaded(const std::shared_ptr<AdUnitNativeBase>& unit) override;
    void adUnitLoadFailed(const std::shared_ptr<AdUnitNativeBase>& unit, const QString& error) override;
    void adUnitClicked(const std::shared_ptr<AdUnitNativeBase>& unit) override;
    void adUnitExpanded(const std::shared_ptr<AdUnitNativeBase>& unit) override;
    void adUnitCollapsed(const std::shared_ptr<AdUnitNativeBase>& unit) override;

protected:
    AdsMediatorBase() = default;

    // Every format overrides all four.
    virtual void adUnitLoadedInternal(const std::shared_ptr<AdUnitNativeBase>& unit);
    virtual void adUnitClickedInternal(const std::shared_ptr<AdUnitNativeBase>& unit);
    virtual void adUnitExpandedInternal(const std::shared_ptr<AdUnitNativeBase>& unit);
    virtual void adUnitCollapsedInternal(const std::shared_ptr<AdUnitNativeBase>& unit);

    // Seconds since 1970 on CoreKit's clock.
    static double now();

private:
    std::shared_ptr<AdUnitNativeBase> nextUnit();
    void unitLoadingFailed(const std::shared_ptr<AdUnitNativeBase>& unit, const QString& error);
    void noUnitLoaded();

    std::vector<std::shared_ptr<AdUnitNativeBase>> m_adUnits;
    int m_nextUnitIndex = 0;
    int m_unitsDisplayNumber = 0;
    int m_skippedProviders = 0;
    OneShotTimer m_retryTimer;
    bool m_isMediating = false;
};

} // namespace adskit
