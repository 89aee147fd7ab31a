/*
 * Runs a feedback session as a stack of screens. showFeedback puts the topic list in a navigation
 * controller, and a choice comes back through feedbackController, which pushes the issue list or
 * the compose screen, or opens the review page. Submitted text is stored before the mail is shown,
 * so the getters that supply the mail can read it. The mail's outcome goes through finishMail,
 * which dismisses the screens and then tells the host.
 */
#include "user_feedback_manager.h"

#include "app/url_opener.h"
#include "event_trail.h"
#include "feedback_flow.h"
#include "localization.h"

#include <QMessageBox>

namespace feedbackkit {

using localekit::Localization;

UserFeedbackManager::UserFeedbackManager()
    : UserFeedbackManager({}, std::make_shared<UserFeedbackAppearanceLight>()) {}

UserFeedbackManager::UserFeedbackManager(std::vector<UserFeedbackReasonPtr> reasons, AppearancePtr appearance)
    : m_reasons(std::move(reasons)), m_appearance(std::move(appearance)) {
    // Both constructors reach this line, since the default one delegates here, so the alert is
    // offered before this object can show any mail.
    MailUnavailableAlertPresenter::installIfNone(std::make_shared<MessageBoxMailAlert>());
}

UserFeedbackManager::~UserFeedbackManager() {
    // The controller reports to this object, so it is deleted at once and not with deleteLater. If
    // it is already gone the pointer is null and the delete does nothing.
    delete m_navigation.data();
}

AdditionalMailFeedbackDelegate* UserFeedbackManager::externalMailFeedbackDelegate() const {
    // The stored QObject and the interface are unrelated types, so this is a cross-cast; it yields
    // null if the object does not implement the interface or has been destroyed.
    return m_external ? dynamic_cast<AdditionalMailFeedbackDelegate*>(m_external.data()) : nullptr;
}

UserFeedbackManagerDelegate* UserFeedbackManager::delegate() const {
    return m_delegate ? dynamic_cast<UserFeedbackManagerDelegate*>(m_delegate.data()) : nullptr;
}

void UserFeedbackManager::showFeedback(QWidget* presenter) {
    auto* top = FeedbackReasonsViewController::create();
    // Returning here leaves a flow that is already open untouched, as no member has changed yet.
    if (!top)
        return;
    // A repeated call replaces the earlier flow. Deletion is deferred because the call may come
    // from a handler of the old controller.
    if (m_navigation)
        m_navigation->deleteLater();
    m_topLevel = top;
    top->setDelegate(this);
    top->configure(m_appearance, Localization::text(QStringLiteral("feedback_how_can_we_help_you")),
                   UserFeedbackReason::allTopLevelReasons());
    m_navigation = new FeedbackNavigationController(top, presenter ? presenter->window() : nullptr);
    m_navigation->setFeedbackNavigationControllerDelegate(this);
    m_navigation->apply(m_appearance);
    m_navigation->presentFrom(presenter);
    eventtrail::EventTrail::getEventTrail()->logEvent(eventtrail::UsageLoggerEvent::event(QStringLiteral("FeedbackScreenOpen")));
}

void UserFeedbackManager::feedbackController(FeedbackReasonsViewController& sender, const UserFeedbackReasonPtr& reason,
                                             int index) {
    // Each pick overwrites the last: "IEAI" from the topic list followed by the bad-design issue
    // leaves "TDLM", and the mail body gets only that code.
    m_selectedReasonLogName = reason->logReason();
    // Both lists report to this method, so the sender's address tells which level the index and
    // reason belong to.
    if (&sender == m_topLevel.data()) {
        // The index is a position in allTopLevelReasons, for example 2 for the "ILYA" topic. The
        // flag says whether there are any issues to list.
        const TopLevelStep step = topLevelStep(index, !m_reasons.empty());
        switch (step.kind) {
        case TopLevelStep::Kind::compose:
            showComposeController(Localization::text(step.composeTitleKey));
            break;
        case TopLevelStep::Kind::issues:
            showIssuesFeedbackController();
            break;
        case TopLevelStep::Kind::writeReview:
            showRating();
            break;
        case TopLevelStep::Kind::nothing:
            break;
        }
        return;
    }
    if (&sender == m_issues.data()) {
        // An action takes the place of the compose screen; it is not run once the navigation
        // controller is gone.
        if (reason->action()) {
            if (m_navigation)
                reason->invokeAction(m_navigation.data());
        } else {
            showComposeController(reason->composeTitle());
        }
    }
}

void UserFeedbackManager::showIssuesFeedbackController() {
    auto* issues = FeedbackReasonsViewController::create();
    // Stored before the null check, so after a failed create an older issue list no longer matches
    // as a sender.
    m_issues = issues;
    if (!issues)
        return;
    issues->setDelegate(this);
    issues->configure(m_appearance, Localization::text(QStringLiteral("feedback_what_is_the_issue")), m_reasons);
    // Without a navigation controller nothing would take the new screen, so it is disposed of
    // here.
    if (m_navigation)
        m_navigation->pushViewController(issues);
    else
        issues->deleteLater();
}

void UserFeedbackManager::showComposeController(const QString& title) {
    auto* compose = FeedbackComposeViewController::create();
    if (!compose)
        return;
    compose->setDelegate(this);
    compose->setAppearance(m_appearance);
    compose->setTitleText(title);
    compose->applyAppearance();
    if (m_navigation)
        m_navigation->pushViewController(compose);
    else
        compose->deleteLater();
}

void UserFeedbackManager::showRating() {
    const auto url = writeReviewUrl();
    // With no review address the screens stay open and nothing else happens.
    if (!url)
        return;
    auto opener = corekit::UrlOpener::current();
    if (opener->canOpen(*url))
        opener->open(*url);
    // The screens close even when the address could not be opened.
    if (m_navigation)
        m_navigation->dismiss();
}

void UserFeedbackManager::feedbackComposeController(FeedbackComposeViewController&, const QString& text) {
    // Must come before show, because additionalMailBodyContent builds the body from this member.
    m_enteredText = text;
    auto mail = MailFeedback::create(this, this);
    if (!m_navigation)
        return;
    mail->show(MailConfiguration::defaultConfiguration(), m_navigation.data());
}

void UserFeedbackManager::feedbackNavigationControllerDidCancel(FeedbackNavigationController&) {
    if (auto* listener = delegate())
        listener->userFeedbackManagerDidCancel(*this);
}

void UserFeedbackManager::finishMail(bool completed) {
    // An outcome that arrives after the screens have closed is dropped, and the host hears nothing
    // of it.
    if (!m_navigation || !m_navigation->isPresented())
        return;
    // Dismissing can run code that destroys this manager. The guard turns null in that case, and
    // no member may be touched afterwards.
    QPointer<UserFeedbackManager> self(this);
    m_navigation->dismiss();
    if (!self)
        return;
    if (auto* listener = delegate()) {
        if (completed)
            listener->userFeedbackManagerDidComplete(*this);
        else
            listener->userFeedbackManagerDidCancel(*this);
    }
}

bool UserFeedbackManager::mailFeedbackDidCancel(MailFeedback&) {
    finishMail(false);
    return true;
}

bool UserFeedbackManager::mailFeedbackDidComplete(MailFeedback&) {
    finishMail(true);
    return true;
}

std::optional<QStringList> UserFeedbackManager::additionalMailToRecipients() const {
    const auto* external = externalMailFeedbackDelegate();
    // A missing delegate and one without an answer both give an empty list, not nullopt.
    // mailAttachments differs: it passes nullopt through.
    return external ? external->additionalMailToRecipients().value_or(QStringList()) : QStringList();
}

std::optional<QString> UserFeedbackManager::additionalMailSubjectContent() const {
    const auto* external = externalMailFeedbackDelegate();
    return external ? external->additionalMailSubjectContent().value_or(QString()) : QString();
}

std::optional<QList<MailAttachment>> UserFeedbackManager::mailAttachments() const {
    const auto* external = externalMailFeedbackDelegate();
    return external ? external->mailAttachments() : std::nullopt;
}

std::optional<QString> UserFeedbackManager::additionalMailBodyContent() const {
    const auto* external = externalMailFeedbackDelegate();
    const QString hostBody = external ? external->additionalMailBodyContent().value_or(QString()) : QString();
    // Built afresh on each call from the latest reason code, the host's text and the user's text.
    return feedbackBodyContent(m_selectedReasonLogName, hostBody, m_enteredText);
}

std::optional<bool> UserFeedbackManager::isDarkMode() const {
    const auto* listener = delegate();
    return listener ? listener->isDarkMode().value_or(false) : false;
}

std::optional<int> UserFeedbackManager::supportedInterfaceOrientations() const {
    const auto* listener = delegate();
    return listener ? listener->supportedInterfaceOrientations().value_or(kPortraitMask) : kPortraitMask;
}

void MessageBoxMailAlert::present(QObject* presenter, const QString& title, const QString& message,
                                  const QString& buttonTitle, std::function<void()> dismissed) {
    // A presenter that is null or not a widget gives a box without a parent.
    auto* parent = qobject_cast<QWidget*>(presenter);
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::NoButton, parent);
    box->addButton(buttonTitle, QMessageBox::AcceptRole);
    // Nobody keeps a pointer to the box, so it has to delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The box is also the connection's context, so the handler goes away with it. The callback is
    // captured by copy because it runs after present has returned.
    QObject::connect(box, &QMessageBox::finished, box, [dismissed](int) {
        if (dismissed)
            dismissed();
    });
    box->open();
}

} // namespace feedbackkit

#include "moc_user_feedback_manager.cpp"
