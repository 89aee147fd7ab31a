/*
 * Runs the have-a-problem flow and stands as delegate to each of its steps. showFeedback opens the
 * reasons screen in a navigation window; a picked reason runs its own action or leads to the text
 * screen, whose text goes out by mail. The chosen log name and the entered text are kept in
 * members until the mail's body is asked for. The mail's outcome closes the window and is then
 * passed to the listener.
 */
#include "rating_feedback_manager.h"

#include "event_trail.h"
#include "localization.h"
#include "rating_settings.h"
#include "user_feedback_manager.h"

namespace ratingkit {

using namespace feedbackkit;

namespace {
void record(const QString& name, const QVariantMap& params = {}) {
    eventtrail::EventTrail::getEventTrail()->logEvent(
        params.isEmpty() ? eventtrail::UsageLoggerEvent::event(name) : eventtrail::UsageLoggerEvent::event(name, params));
}
} // namespace

VelmoraAlertRatingFeedbackManager::VelmoraAlertRatingFeedbackManager()
    : VelmoraAlertRatingFeedbackManager({}, std::make_shared<UserFeedbackAppearanceLight>()) {}

VelmoraAlertRatingFeedbackManager::VelmoraAlertRatingFeedbackManager(std::vector<UserFeedbackReasonPtr> reasons,
                                                                     AppearancePtr appearance)
    : m_reasons(std::move(reasons)), m_appearance(std::move(appearance)) {
    MailUnavailableAlertPresenter::installIfNone(std::make_shared<MessageBoxMailAlert>());
}

VelmoraAlertRatingFeedbackManager::~VelmoraAlertRatingFeedbackManager() {
    // If the navigation window is gone already, the weak pointer is null and delete does nothing.
    delete m_navigation.data();
}

AdditionalMailFeedbackDelegate* VelmoraAlertRatingFeedbackManager::externalMailFeedbackDelegate() const {
    // The host may hand in any QObject; one that does not implement the interface counts as no
    // delegate.
    return m_external ? dynamic_cast<AdditionalMailFeedbackDelegate*>(m_external.data()) : nullptr;
}

VelmoraAlertRatingFeedbackManagerDelegate* VelmoraAlertRatingFeedbackManager::feedbackDelegate() const {
    return m_feedbackDelegate ? dynamic_cast<VelmoraAlertRatingFeedbackManagerDelegate*>(m_feedbackDelegate.data())
                              : nullptr;
}

void VelmoraAlertRatingFeedbackManager::showFeedback(QWidget* presenter) {
    auto* screen = FeedbackReasonsViewController::create();
    m_reasonsScreen = screen;
    const QString title = localekit::Localization::text(QStringLiteral("rating_issue_title"));
    if (!screen)
        return;
    screen->setDelegate(this);
    screen->configure(m_appearance, title, m_reasons);
    // Deferred deletion lets code still running in the old window finish before it goes.
    if (m_navigation)
        m_navigation->deleteLater();
    m_navigation = new FeedbackNavigationController(screen, presenter ? presenter->window() : nullptr);
    m_navigation->apply(m_appearance);
    m_navigation->presentFrom(presenter);
    record(QStringLiteral("Rating2SelectIssueShow"));
}

void VelmoraAlertRatingFeedbackManager::feedbackController(FeedbackReasonsViewController&,
                                                           const UserFeedbackReasonPtr& reason, int) {
    if (!m_navigation || !reason)
        return;
    // A reason with its own action ends here: no text screen opens and the stored log name stays
    // as it was.
    if (reason->action()) {
        reason->invokeAction(m_navigation.data());
        return;
    }
    // Must be stored before the mail is made, since the body tag and the click event read it.
    m_selectedReasonLogName = reason->logReason();
    showComposeController(reason->composeTitle());
    record(QStringLiteral("Rating2WriteFeedbackShow"));
}

void VelmoraAlertRatingFeedbackManager::showComposeController(const QString& title) {
    auto* compose = FeedbackComposeViewController::create();
    if (!compose)
        return;
    compose->setDelegate(this);
    compose->configure(m_appearance, title);
    // Without a navigation window nobody takes the new screen, so it is deleted.
    if (m_navigation)
        m_navigation->pushViewController(compose);
    else
        compose->deleteLater();
}

void VelmoraAlertRatingFeedbackManager::feedbackComposeController(FeedbackComposeViewController&, const QString& text) {
    m_enteredText = text;
    // The manager takes both roles: it hears the outcome and supplies recipients, subject,
    // attachments and body. The text is stored first because the body is built from it.
    auto mail = MailFeedback::create(this, this);
    if (!m_navigation)
        return;
    mail->show(m_navigation.data());
    if (MailFeedback::canSendEmail())
        record(QStringLiteral("Rating2SendFeedbackClick"), {{QStringLiteral("Issue"), m_selectedReasonLogName}});
}

std::optional<QStringList> VelmoraAlertRatingFeedbackManager::additionalMailToRecipients() const {
    const auto* external = externalMailFeedbackDelegate();
    // The optional is filled either way: no host, or a host that answers nullopt, gives an empty
    // list.
    return external ? external->additionalMailToRecipients().value_or(QStringList()) : QStringList();
}

std::optional<QString> VelmoraAlertRatingFeedbackManager::additionalMailSubjectContent() const {
    const auto* external = externalMailFeedbackDelegate();
    return external ? external->additionalMailSubjectContent().value_or(QString()) : QString();
}

std::optional<QList<MailAttachment>> VelmoraAlertRatingFeedbackManager::mailAttachments() const {
    const auto* external = externalMailFeedbackDelegate();
    return external ? external->mailAttachments().value_or(QList<MailAttachment>()) : QList<MailAttachment>();
}

std::optional<QString> VelmoraAlertRatingFeedbackManager::additionalMailBodyContent() const {
    const auto* external = externalMailFeedbackDelegate();
    const QString hostBody = external ? external->additionalMailBodyContent().value_or(QString()) : QString();
    return ratingFeedbackBodyContent(m_selectedReasonLogName, hostBody, m_enteredText);
}

// An outcome that arrives when the window is gone or not presented is dropped, and the listener
// hears nothing of it.
void VelmoraAlertRatingFeedbackManager::finishMail(bool completed) {
    if (!m_navigation || !m_navigation->isPresented())
        return;
    // Closing the window may destroy this manager, so the guard is checked before a member is read
    // again. The listener is looked up after that, so one that went away meanwhile is null.
    QPointer<VelmoraAlertRatingFeedbackManager> self(this);
    m_navigation->dismiss();
    if (!self)
        return;
    if (auto* listener = feedbackDelegate()) {
        if (completed)
            listener->feedbackManagerDidComplete(*this);
        else
            listener->feedbackManagerDidCancel(*this);
    }
}

bool VelmoraAlertRatingFeedbackManager::mailFeedbackDidCancel(MailFeedback&) {
    finishMail(false);
    return true;
}

bool VelmoraAlertRatingFeedbackManager::mailFeedbackDidComplete(MailFeedback&) {
    finishMail(true);
    return true;
}

std::optional<int> VelmoraAlertRatingFeedbackManager::supportedInterfaceOrientations() const {
    const auto* listener = feedbackDelegate();
    return listener ? listener->supportedInterfaceOrientations().value_or(kPortraitMask) : kPortraitMask;
}

std::optional<bool> VelmoraAlertRatingFeedbackManager::isDarkMode() const {
    // An absent listener and one with no opinion both mean light.
    const auto* listener = feedbackDelegate();
    return listener ? listener->isDarkMode().value_or(false) : false;
}

} // namespace ratingkit

#include "moc_rating_feedback_manager.cpp"
