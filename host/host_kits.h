#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

namespace adskit {
class AdsManager;
class DebugMenuSectionsBuilder;
class InterstitialAdsDelegate;
} // namespace adskit
namespace feedbackkit {
class UserFeedbackManager;
}
namespace ratingkit {
class VelmoraAlertRatingController;
}

namespace host {

class AdArea;

// The native screens and the ads behind the app's calls, shown over the host window.
class HostKits {
public:
    // Sets the run configuration and counts this start's launch.
    HostKits(const QString& flavor, std::optional<QString> debugAccessCode);
    ~HostKits();

    // The window the screens open over and whose ad area holds the banner.
    void attachWindow(QWidget* window, AdArea* adArea);
    bool hasWindow() const { return !m_window.isNull(); }

    // True when the rating alert was shown.
    bool showRating(bool force);
    void showFeedback();
    void showDebugMenu();
    void startAds();
    void stopAds();
    void showInterstitial(const QString& context);

    // None until the first rating call.
    ratingkit::VelmoraAlertRatingController* rating() const { return m_rating.get(); }
    feedbackkit::UserFeedbackManager& feedback() const { return *m_feedback; }
    adskit::AdsManager* ads() const { return m_ads.get(); }
    bool adsRunning() const { return m_adsRunning; }

private:
    QPointer<QWidget> m_window;
    QPointer<AdArea> m_adArea;
    QPointer<QWidget> m_bannerContainer;
    std::unique_ptr<ratingkit::VelmoraAlertRatingController> m_rating;
    std::unique_ptr<feedbackkit::UserFeedbackManager> m_feedback;
    std::shared_ptr<adskit::AdsManager> m_ads;
    std::shared_ptr<adskit::DebugMenuSectionsBuilder> m_adsSections;
    std::shared_ptr<adskit::InterstitialAdsDelegate> m_interstitialDelegate;
    bool m_adsRunning = false;
};

} // namespace host
