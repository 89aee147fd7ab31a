#pragma once
#include "mail/mail_composer.h"

#include <QObject>
#include <QPointer>
#include <optional>

namespace feedbackkit {

class MailFeedback;

// Every member is optional: the defaults stand for "not implemented" (false or none).
class FEEDBACKKIT_EXPORT MailFeedbackDelegate {
public:
    virtual ~MailFeedbackDelegate() = default;
    // Return true when handled; the delegate then closes the screens itself.
    virtual bool mailFeedbackDidCancel(MailFeedback&) { return false; }
    virtual bool mailFeedbackDidComplete(MailFeedback&) { return false; }
    virtual std::optional<bool> isDarkMode() const { return std::nullopt; }
    virtual std::optional<int> supportedInterfaceOrientations() const { return std::nullopt; }
};

class FEEDBACKKIT_EXPORT AdditionalMailFeedbackDelegate {
public:
    virtual ~AdditionalMailFeedbackDelegate() = default;
    virtual std::optional<QStringList> additionalMailToRecipients() const { return std::nullopt; }
    virtual std::optional<QString> additionalMailSubjectContent() const { return std::nullopt; }
    virtual std::optional<QString> additionalMailBodyContent() const { return std::nullopt; }
    virtual std::optional<QList<MailAttachment>> mailAttachments() const { return std::nullopt; }
};

// Shows the alert that no mail can be sent, over a screen; FeedbackKit's views install a message
// box, tests a recorder.
class FEEDBACKKIT_EXPORT MailUnavailableAlertPresenter {
public:
    virtual ~MailUnavailableAlertPresenter() = default;
    virtual void present(QObject* presenter, const QString& title, const QString& message, const QString& buttonTitle,
                         std::function<void()> dismissed) = 0;
    static std::shared_ptr<MailUnavailableAlertPresenter> current();
    static void install(std::shared_ptr<MailUnavailableAlertPresenter> presenter);
    // Installs `presenter` unless one was installed already.
    static void installIfNone(std::shared_ptr<MailUnavailableAlertPresenter> presenter);
};

// What a mail is shown as: the filled draft for the composer, or the cannot-send alert.
struct FEEDBACKKIT_EXPORT MailController {
    enum class Kind { composer, unavailableAlert } kind = Kind::unavailableAlert;
    MailDraft draft;
};

// Prepares a feedback mail from a configuration plus what the additional delegate adds, hands it
// to the mail composer (or shows the cannot-send alert) and reports the outcome to its delegate.
// Make it with create(); while its composer is open it keeps itself alive.
class FEEDBACKKIT_EXPORT MailFeedback : public std::enable_shared_from_this<MailFeedback> {
public:
    static std::shared_ptr<MailFeedback> create(QObject* delegate, QObject* additionalDelegate);
    MailFeedback(QObject* delegate, QObject* additionalDelegate);
    virtual ~MailFeedback() = default;

    static bool canSendEmail();
    static QString unavailableTitle() { return QStringLiteral("Can't send mail"); }
    static QString unavailableMessage() {
        return QStringLiteral("Set up a mail program on this computer to send mail.");
    }

    MailFeedbackDelegate* delegate() const;
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    AdditionalMailFeedbackDelegate* additionalDelegate() const;
    void setAdditionalDelegate(QObject* delegate) { m_additionalDelegate = delegate; }
    // The object itself while its composer or alert is open.
    std::shared_ptr<MailFeedback> mailFeedback() const { return m_mailFeedback; }
    const std::optional<MailConfiguration>& mailConfiguration() const { return m_mailConfiguration; }
    const std::optional<MailDraft>& mailComposeController() const { return m_composed; }

    virtual void show(QObject* presenter);
    virtual void show(const MailConfiguration& configuration, QObject* presenter);
    virtual MailController createMailController();
    virtual MailController createMailController(const MailConfiguration& configuration);
    // Closes the composer built last and runs `completion`; nothing when none was built.
    virtual void closeMailController(std::function<void()> completion);

    // The composer finished.
    void mailComposeFinished(MailComposeResult result);

private:
    MailController configurePresentedController();

    QPointer<QObject> m_delegate;
    QPointer<QObject> m_additionalDelegate;
    std::shared_ptr<MailFeedback> m_mailFeedback;
    std::optional<MailConfiguration> m_mailConfiguration;
    std::optional<MailDraft> m_composed;
};

} // namespace feedbackkit
