/*
 * Runs a three-button rating alert: each button stores the user's choice and logs an event, then
 * leads to the store page, a feedback flow or a later reminder. create() builds the alert with its
 * texts and connects the buttons to the controller. shouldShow() only answers whether the alert is
 * due; show() does not consult it. Closing goes through dismissAlert(), which tells the delegate
 * before and after. Callbacks hold a QPointer to the controller, as they can run after it is gone.
 */
#include "alert_rating_controller.h"

#include "app/url_opener.h"
#include "event_trail.h"
#include "feedback_flow.h"
#include "localization.h"
#include "network/ios_network_status.h"
#include "settings/settings_provider.h"
#include "settings/user_experience_settings.h"

#include <QApplication>
#include <QPushButton>

namespace ratingkit {

using localekit::Localization;

namespace {
void recordAlertEvent(const QString& name) {
    eventtrail::EventTrail::getEventTrail()->logEvent(eventtrail::UsageLoggerEvent::event(name));
}
} // namespace

VelmoraAlertRatingController::VelmoraAlertRatingController(std::shared_ptr<VelmoraRatingSettings> settings,
                                                           QWidget* presenter, DialogAppearancePtr dialogAppearance,
                                                           feedbackkit::AppearancePtr feedbackAppearance,
                                                           bool supportsAds, RatingAlertController* alert)
    : m_ratingSettings(std::move(settings))
    , m_presenter(presenter)
    , m_dialogAppearance(std::move(dialogAppearance))
    , m_feedbackAppearance(std::move(feedbackAppearance))
    , m_supportsAds(supportsAds)
    , m_alert(alert) {}

VelmoraAlertRatingController::~VelmoraAlertRatingController() {
    m_feedbackManager.reset();
    delete m_alert.data();
}

std::unique_ptr<VelmoraAlertRatingController> VelmoraAlertRatingController::create() {
    auto settings = std::make_shared<VelmoraRatingSettings>();
    // There is no alert without an active window, so callers must handle null. The check comes
    // before the alert is made, leaving nothing to release.
    QWidget* keyWindow = QApplication::activeWindow();
    if (!keyWindow)
        return nullptr;
    auto* alert = RatingAlertController::create(Localization::text(QStringLiteral("rating_dialog_message")),
                                                Localization::text(QStringLiteral("rating_dialog_message2")));
    // The appearance is kept, not applied: the alert keeps its plain look until the host sets one.
    std::unique_ptr<VelmoraAlertRatingController> controller(new VelmoraAlertRatingController(
        std::move(settings), keyWindow, std::make_shared<VelmoraAlertRatingControllerLightAppearance>(),
        std::make_shared<feedbackkit::UserFeedbackAppearanceLight>(), true, alert));
    // The actions are stored with the alert and may be called after the controller is destroyed;
    // the QPointer is null by then and the tap does nothing.
    QPointer<VelmoraAlertRatingController> self(controller.get());
    alert->addAction(Localization::text(QStringLiteral("rating_like_it")), [self] {
        if (self)
            self->likeItTapped();
    });
    alert->addAction(Localization::text(QStringLiteral("rating_have_problem")), [self] {
        if (self)
            self->haveProblemTapped();
    });
    alert->addAction(Localization::text(QStringLiteral("rating_ask_later")), [self] {
        if (self)
            self->askLaterTapped();
    });
    return controller;
}

void VelmoraAlertRatingController::show() {
    if (m_alert)
        m_alert->presentFrom(m_presenter.data());
    recordAlertEvent(QStringLiteral("RatingShow"));
}

bool VelmoraAlertRatingController::shouldShow() {
    return shouldShowAfter(7);
}

// A check set in m_onlineCheck replaces the real network status. It is only passed on here;
// shouldShowRatingAfter() gets it together with the stored settings and the delay.
bool VelmoraAlertRatingController::shouldShowAfter(qint64 firstDelay) {
    const auto online = m_onlineCheck ? m_onlineCheck : [] { return corekit::IosNetworkStatus().isOnline(); };
    return shouldShowRatingAfter(*m_ratingSettings, firstDelay, online);
}

// A null appearance is stored and the current look stays. The tint is set on the class and not on
// m_alert, so it is applied even when the alert is gone.
void VelmoraAlertRatingController::setDialogAppearance(DialogAppearancePtr appearance) {
    m_dialogAppearance = std::move(appearance);
    if (!m_dialogAppearance)
        return;
    RatingAlertController::setAppearanceTintColor(m_dialogAppearance->accentColor());
    auto picture = m_dialogAppearance->headerImage();
    // An appearance without a picture borrows the light one's; when that has none either, the
    // alert's header is left as it is.
    if (!picture)
        picture = VelmoraAlertRatingControllerLightAppearance().headerImage();
    if (m_alert) {
        if (picture)
            m_alert->applyHeaderImage(*picture);
        m_alert->apply(m_dialogAppearance->isAlertAppearanceDark());
    }
}

// An object that does not implement the delegate interface gives null here, just like no delegate
// at all, so callers have to check.
VelmoraAlertRatingControllerDelegate* VelmoraAlertRatingController::delegate() const {
    return m_delegate ? dynamic_cast<VelmoraAlertRatingControllerDelegate*>(m_delegate.data()) : nullptr;
}

// Kept for the manager that haveProblemTapped() creates later, and handed at once to one that
// already exists.
void VelmoraAlertRatingController::setMailFeedbackDelegate(QObject* delegate) {
    m_mailFeedbackDelegate = delegate;
    if (m_feedbackManager)
        m_feedbackManager->setExternalMailFeedbackDelegate(delegate);
}

std::optional<bool> VelmoraAlertRatingController::isDarkMode() const {
    return m_dialogAppearance && m_dialogAppearance->isAlertAppearanceDark();
}

// The first notice goes out even when there is no alert left to close; the second comes only from
// the alert's dismiss callback. The delegate is looked up again there because it may have changed
// by then.
void VelmoraAlertRatingController::dismissAlert() {
    if (auto* listener = delegate())
        listener->alertRatingControllerWillDismiss(*this);
    if (!m_alert)
        return;
    QPointer<VelmoraAlertRatingController> self(this);
    m_alert->dismiss([self] {
        if (!self)
            return;
        if (auto* listener = self->delegate())
            listener->alertRatingControllerDidDismiss(*self);
    });
}

void VelmoraAlertRatingController::likeItTapped() {
    m_ratingSettings->setRatingScreenUserChoice(VelmoraRatingScreenUserChoice::likeIt);
    recordAlertEvent(QStringLiteral("RatingLikeClick"));
    const auto url = feedbackkit::writeReviewUrl(QStringLiteral("/app/"));
    if (!url)
        return;
    auto opener = corekit::UrlOpener::current();
    if (opener->canOpen(*url)) {
        opener->open(*url);
        recordAlertEvent(QStringLiteral("RatingStoreOpen"));
    }
    dismissAlert();
}

void VelmoraAlertRatingController::haveProblemTapped() {
    m_ratingSettings->setRatingScreenUserChoice(VelmoraRatingScreenUserChoice::haveProblem);
    recordAlertEvent(QStringLiteral("RatingProblemClick"));
    auto reasons = m_supportsAds ? feedbackkit::UserFeedbackReason::allGlobalReasons(m_adsReasonAction)
                                 : feedbackkit::UserFeedbackReason::allGlobalExceptAdsReasons();
    // Replaces and destroys the manager of an earlier tap. The delegates are set before
    // showFeedback() so that they are in place when the feedback starts.
    m_feedbackManager = std::make_unique<VelmoraAlertRatingFeedbackManager>(std::move(reasons), m_feedbackAppearance);
    m_feedbackManager->setFeedbackDelegate(this);
    m_feedbackManager->setExternalMailFeedbackDelegate(m_mailFeedbackDelegate.data());
    m_feedbackManager->showFeedback(m_presenter.data());
    dismissAlert();
}

void VelmoraAlertRatingController::askLaterTapped() {
    m_ratingSettings->setRatingScreenUserChoice(VelmoraRatingScreenUserChoice::askLater);
    recordAlertEvent(QStringLiteral("RatingAskMeLaterClick"));
    const qint64 launch = corekit::SettingsProvider::getUserExperienceSettings()->getLaunchCount();
    // Counts from the current launch: at launch 12 the stored value is 22.
    m_ratingSettings->setNextLaunchWhenRatingShouldShow(launch + 10);
    dismissAlert();
}

} // namespace ratingkit

#include "moc_alert_rating_controller.cpp"
