#pragma once
#include "adapters/scripted_ad_adapter.h"
#include "console.h"
#include "foundation/clock.h"
#include "settings/application_settings_access.h"
#include "settings/settings_provider.h"
#include "time/clock.h"
#include "units/ad_unit_parameters_native.h"

#include <QStringList>
#include <chrono>
#include <cmath>
#include <memory>

namespace adskit::testing {

// The test clock and the main loop's timers, moved together; the console lines as written.
class AdsTestRig {
public:
    AdsTestRig() {
        platform::TimerSource::install(timers);
        corekit::Clock::install(clock);
        // Far from 0, where the caps' last-shown times start.
        setUnixTime(1'700'000'000);
        setConsoleListener([this](const QString& line) { lines.append(line); });
        auto settings = corekit::SettingsProvider::getAppSettings();
        for (const char* key : {"app_open_numner_shown", "debugMenu.shouldShowFrequencyCapToasts",
                                "debugMenu.interstitialAdsFrequency", "debugMenu.appOpenAdsFrequency",
                                "debugMenu.shouldUseTestIdAds"})
            settings->clearValue(QString::fromLatin1(key));
    }
    ~AdsTestRig() {
        setConsoleListener(nullptr);
        platform::TimerSource::install(nullptr);
        corekit::Clock::install(nullptr);
    }

    // Seconds since 1970 on the test clock.
    void setUnixTime(double seconds) { clock->set(seconds - corekit::Clock::kReferenceDateUnixSeconds); }
    double unixTime() const { return clock->absoluteTime() + corekit::Clock::kReferenceDateUnixSeconds; }

    // Fires every timer due within `seconds`, each with the clock at its own moment.
    void advance(double seconds) {
        const double end = unixTime() + seconds;
        const auto startMs = timers->elapsed();
        const auto byMs = std::chrono::milliseconds(std::llround(seconds * 1000));
        // Step in milliseconds so that a timer's work sees the time it fired at.
        for (auto step = std::chrono::milliseconds(0); step < byMs;) {
            const auto next = std::min(byMs, step + std::chrono::milliseconds(1));
            timers->advance(next - step);
            step = next;
            setUnixTime(end - seconds + std::chrono::duration<double>(timers->elapsed() - startMs).count());
        }
        setUnixTime(end);
    }
    // Runs what is due now (loads reported "after 0 ms").
    void settle() { timers->advance(std::chrono::milliseconds(0)); }

    QStringList takeLines() {
        QStringList taken = lines;
        lines.clear();
        return taken;
    }

    std::shared_ptr<platform::ManualTimerSource> timers = std::make_shared<platform::ManualTimerSource>();
    std::shared_ptr<corekit::TestClock> clock = std::make_shared<corekit::TestClock>();
    QStringList lines;
};

inline std::shared_ptr<AdUnitParametersNative> params(const QString& id, double displayTime = 30.0) {
    return AdUnitParametersNative::parameters(id, displayTime, true);
}

template <typename Unit>
std::shared_ptr<Unit> scripted(const QString& id, QList<ScriptedLoad> steps, double displayTime = 30.0) {
    return std::make_shared<Unit>(params(id, displayTime), std::move(steps));
}

} // namespace adskit::testing
