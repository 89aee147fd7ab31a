/*
 * Runs one feedback mail from configuration to outcome. show() stores the configuration, merges in
 * what the additional delegate supplies and passes the draft to the current composer, or presents
 * an alert when mail is unavailable. While either is open the object holds a reference to itself,
 * which the answer or closeMailController() releases. The delegate hears the outcome first and may
 * take over closing the composer. Objects must be owned by a shared_ptr, as create() arranges,
 * because show() and the closing paths call shared_from_this().
 */
#include "mail/mail_feedback.h"

#include "localization.h"

#include <QTextStream>

namespace feedbackkit {

namespace {
std::mutex& alertMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<MailUnavailableAlertPresenter>& installedAlert() {
    static std::shared_ptr<MailUnavailableAlertPresenter> presenter;
    return presenter;
}

// Without a presenter installed the alert can only be told on the console.
class ConsoleAlert : public MailUnavailableAlertPresenter {
public:
    void present(QObject*, const QString& title, const QString& message, const QString&,
                 std::function<void()> dismissed) override {
        QTextStream(stdout) << "FeedbackKit: " << title << ": " << message << Qt::endl;
        // Answers within present(), as there is nothing to wait for; the caller must therefore
        // have its state ready before it presents.
        if (dismissed)
            dismissed();
    }
};
} // namespace

std::shared_ptr<MailUnavailableAlertPresenter> MailUnavailableAlertPresenter::current() {
    std::lock_guard lock(alertMutex());
    // The console alert is stored in the slot, so from then on installIfNone() finds it taken,
    // while install() still replaces it.
    if (!installedAlert())
        installedAlert() = std::make_shared<ConsoleAlert>();
    return installedAlert();
}

void MailUnavailableAlertPresenter::install(std::shared_ptr<MailUnavailableAlertPresenter> presenter) {
    std::lock_guard lock(alertMutex());
    installedAlert() = std::move(presenter);
}

void MailUnavailableAlertPresenter::installIfNone(std::shared_ptr<MailUnavailableAlertPresenter> presenter) {
    std::lock_guard lock(alertMutex());
    if (!installedAlert())
        installedAlert() = std::move(presenter);
}

std::shared_ptr<MailFeedback> MailFeedback::create(QObject* delegate, QObject* additionalDelegate) {
    return std::make_shared<MailFeedback>(delegate, additionalDelegate);
}

MailFeedback::MailFeedback(QObject* delegate, QObject* additionalDelegate)
    : m_delegate(delegate), m_additionalDelegate(additionalDelegate) {}

bool MailFeedback::canSendEmail() {
    return MailComposer::current()->canSendMail();
}

MailFeedbackDelegate* MailFeedback::delegate() const {
    // The cast goes sideways from QObject to the interface. An object that does not implement it
    // gives null, just like having no delegate.
    return m_delegate ? dynamic_cast<MailFeedbackDelegate*>(m_delegate.data()) : nullptr;
}

AdditionalMailFeedbackDelegate* MailFeedback::additionalDelegate() const {
    return m_additionalDelegate ? dynamic_cast<AdditionalMailFeedbackDelegate*>(m_additionalDelegate.data()) : nullptr;
}

MailController MailFeedback::configurePresentedController() {
    // Checked before anything is assembled: when mail is unavailable the additional delegate is
    // not asked for content and m_composed stays as it was.
    if (!canSendEmail())
        return {MailController::Kind::unavailableAlert, {}};
    MailDraft draft;
    const auto* extra = additionalDelegate();
    if (m_mailConfiguration) {
        draft.subject = m_mailConfiguration->subject;
        draft.body = m_mailConfiguration->body;
        draft.toRecipients = m_mailConfiguration->toRecipients;
        draft.attachments = m_mailConfiguration->attachments;
    }
    if (extra) {
        // The extra content is appended to the configuration's, not put in its place: "App-2.1"
        // with " (beta)" gives "App-2.1 (beta)". An answer of none adds nothing.
        draft.subject += extra->additionalMailSubjectContent().value_or(QString());
        draft.body += extra->additionalMailBodyContent().value_or(QString());
        draft.toRecipients += extra->additionalMailToRecipients().value_or(QStringList());
        // Without a configuration no attachment is added at all.
        if (m_mailConfiguration)
            draft.attachments += extra->mailAttachments().value_or(QList<MailAttachment>());
    }
    // Records that a draft was handed out; closeMailController() and mailComposeFinished() close
    // the composer only if this is set.
    m_composed = draft;
    return {MailController::Kind::composer, draft};
}

MailController MailFeedback::createMailController() {
    return createMailController(MailConfiguration::defaultConfiguration());
}

MailController MailFeedback::createMailController(const MailConfiguration& configuration) {
    // Stored first, because configurePresentedController() reads the configuration from the
    // member.
    m_mailConfiguration = configuration;
    return configurePresentedController();
}

void MailFeedback::show(QObject* presenter) {
    // Fetched at the moment of showing, so the standard mail's diagnostic line carries the current
    // time.
    show(MailConfiguration::defaultConfiguration(), presenter);
}

void MailFeedback::show(const MailConfiguration& configuration, QObject* presenter) {
    // Holds the object until show() returns. An alert or composer that answers at once clears
    // m_mailFeedback while this function is still running, which could otherwise drop the last
    // reference.
    auto keep = shared_from_this();
    const MailController controller = createMailController(configuration);
    // The composer or alert keeps this object alive while it is open.
    m_mailFeedback = keep;
    if (controller.kind == MailController::Kind::unavailableAlert) {
        const QString ok = localekit::Localization::textWithDefault(QStringLiteral("ok"), QStringLiteral("OK"));
        // The callback holds a weak reference, so a presenter that stores it does not prolong this
        // object's life; m_mailFeedback alone does that.
        std::weak_ptr<MailFeedback> weak = keep;
        MailUnavailableAlertPresenter::current()->present(presenter, unavailableTitle(), unavailableMessage(), ok, [weak] {
            if (auto self = weak.lock())
                self->m_mailFeedback = nullptr;
        });
        return;
    }
    std::weak_ptr<MailFeedback> weak = keep;
    // The desktop composer calls back before compose() returns, which is why m_mailFeedback is set
    // above: set afterwards, it would keep the object alive with no answer left to release it.
    MailComposer::current()->compose(controller.draft, [weak](MailComposeResult result) {
        if (auto self = weak.lock())
            self->mailComposeFinished(result);
    });
}

void MailFeedback::closeMailController(std::function<void()> completion) {
    // Before a draft was composed there is nothing to close, and the completion is not called
    // either.
    if (!m_composed)
        return;
    // Clearing m_mailFeedback below may release the last other reference, and the completion
    // should still run with this object alive.
    auto keep = shared_from_this();
    MailComposer::current()->close();
    m_mailFeedback = nullptr;
    if (completion)
        completion();
}

void MailFeedback::mailComposeFinished(MailComposeResult result) {
    auto keep = shared_from_this();
    // Cancelled goes to mailFeedbackDidCancel(); saved, sent and failed all go to
    // mailFeedbackDidComplete().
    const bool cancelled = result == MailComposeResult::cancelled;
    if (auto* listener = delegate()) {
        // The return value decides who closes: true means the delegate does it, while false, like
        // having no delegate, leads to the close below.
        const bool handled = cancelled ? listener->mailFeedbackDidCancel(*this) : listener->mailFeedbackDidComplete(*this);
        // The delegate closes the screens; the composer has already answered, so nothing holds
        // this object open any more.
        if (handled) {
            m_mailFeedback = nullptr;
            return;
        }
    }
    if (m_composed) {
        MailComposer::current()->close();
        m_mailFeedback = nullptr;
    }
}

} // namespace feedbackkit
