#pragma once
#include "rating_alert_controller.h"
#include "rating_feedback_manager.h"
#include "rating_settings.h"
#include "user_feedback_reason.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace ratingkit {

// What the host programs against.
class RATINGKITVIEWS_EXPORT IRatingController {
public:
    virtual ~IRatingController() = default;
    virtual void show() = 0;
    virtual bool shouldShow() = 0;
    virtual bool shouldShowAfter(qint64 firstDelay) = 0;
};

class VelmoraAlertRatingController;

// The host's listener; both members are optional.
class RATINGKITVIEWS_EXPORT VelmoraAlertRatingControllerDelegate {
public:
    virtual ~VelmoraAlertRatingControllerDelegate() = default;
    virtual void alertRatingControllerWillDismiss(VelmoraAlertRatingController&) {}
    virtual void alertRatingControllerDidDismiss(VelmoraAlertRatingController&) {}
};

// The rate-the-app prompt: an alert with "like it" (the store's review page), "have a problem"
// (the feedback flow) and "ask later". Made only by create(); the host owns it.
class RATINGKITVIEWS_EXPORT VelmoraAlertRatingController : public QObject,
                                                           public IRatingController,
                                                           public VelmoraAlertRatingFeedbackManagerDelegate {
    Q_OBJECT
public:
    // None without an active window to present from.
    static std::unique_ptr<VelmoraAlertRatingController> create();
    ~VelmoraAlertRatingController() override;

    void show() override;
    bool shouldShow() override;
    bool shouldShowAfter(qint64 firstDelay) override;

    std::shared_ptr<VelmoraRatingSettings> ratingSettings() const { return m_ratingSettings; }
    void setRatingSettings(std::shared_ptr<VelmoraRatingSettings> settings) { m_ratingSettings = std::move(settings); }
    QWidget* presenterViewController() const { return m_presenter.data(); }
    void setPresenterViewController(QWidget* presenter) { m_presenter = presenter; }
    DialogAppearancePtr dialogAppearance() const { return m_dialogAppearance; }
    // Applies it to the alert at once.
    void setDialogAppearance(DialogAppearancePtr appearance);
    feedbackkit::AppearancePtr feedbackAppearance() const { return m_feedbackAppearance; }
    void setFeedbackAppearance(feedbackkit::AppearancePtr appearance) { m_feedbackAppearance = std::move(appearance); }
    bool supportsAds() const { return m_supportsAds; }
    void setSupportsAds(bool supportsAds) { m_supportsAds = supportsAds; }
    feedbackkit::ReasonAction userFeedbackAdsReasonAction() const { return m_adsReasonAction; }
    void setUserFeedbackAdsReasonAction(feedbackkit::ReasonAction action) { m_adsReasonAction = std::move(action); }
    VelmoraAlertRatingControllerDelegate* delegate() const;
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    QObject* mailFeedbackDelegate() const { return m_mailFeedbackDelegate.data(); }
    // Reaches the open feedback flow too.
    void setMailFeedbackDelegate(QObject* delegate);

    // The dialog appearance's style; the feedback screens follow it.
    std::optional<bool> isDarkMode() const override;

    RatingAlertController* ratingAlert() const { return m_alert.data(); }
    VelmoraAlertRatingFeedbackManager* feedbackManager() const { return m_feedbackManager.get(); }

    // The three buttons.
    void likeItTapped();
    void haveProblemTapped();
    void askLaterTapped();

    // Whether the device is online; a new network-status object is asked unless a test sets one.
    void setOnlineCheck(std::function<bool()> check) { m_onlineCheck = std::move(check); }

private:
    VelmoraAlertRatingController(std::shared_ptr<VelmoraRatingSettings> settings, QWidget* presenter,
                                 DialogAppearancePtr dialogAppearance, feedbackkit::AppearancePtr feedbackAppearance,
                                 bool supportsAds, RatingAlertController* alert);
    void dismissAlert();

    std::shared_ptr<VelmoraRatingSettings> m_ratingSettings;
    QPointer<QWidget> m_presenter;
    DialogAppearancePtr m_dialogAppearance;
    feedbackkit::AppearancePtr m_feedbackAppearance;
    bool m_supportsAds = true;
    feedbackkit::ReasonAction m_adsReasonAction;
    QPointer<QObject> m_delegate;
    QPointer<QObject> m_mailFeedbackDelegate;
    std::unique_ptr<VelmoraAlertRatingFeedbackManager> m_feedbackManager;
    QPointer<RatingAlertController> m_alert;
    std::function<bool()> m_onlineCheck;
};

} // namespace ratingkit
