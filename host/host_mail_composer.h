#pragma once
#include <QString>
#include <QStringList>
#include <channels/method_channel.h>
#include <functional>
#include <memory>

namespace platform {
class Messenger;
}
namespace feedbackkit {
class MailComposer;
struct MailDraft;
} // namespace feedbackkit

namespace host {

// Writes the app's mails into the user's own mail program: each mail is first kept as an .eml
// file in "<data root>/outbox" (written atomically), then handed to the desktop's mail handler
// with xdg-email; when that cannot start, the .eml file itself is opened with xdg-open. With no
// mail program, or a mail that cannot be written, the user is told (and where the mail is).
//
// Serves "com.oakhollow.diary/mail": "compose" with {"to": [addresses] (optional: the support
// address when missing or empty), "subject", "body", "attachments": [file paths] (optional)}.
// Answers the path of the .eml file; a mail that cannot be written or opened answers the
// platform error "MAIL_FAILED", whose details hold "shown": true when the user was told why, so
// that the app does not say it once more. The native kits' mails (feedback, the rating's
// feedback) take the same way through kitComposer().
class HostMailComposer {
public:
    // Starts a program detached; false when it could not be started. Tests record instead.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    HostMailComposer(QString outboxFolder, QString supportAddress, Launcher launcher);
    // Over "<data root>/outbox" and the real programs; an empty `supportAddress` takes the default.
    static std::unique_ptr<HostMailComposer> fromDataRoot(const QString& supportAddress);

    // Whether the desktop has a mail program (a handler of mailto links, asked of the URL
    // opener); asked before each hand-over. Without one the mail stays in the outbox and the
    // user is told where.
    void setMailProgramCheck(std::function<bool()> check) { m_hasMailProgram = std::move(check); }
    // What the user is told when a mail cannot be written or handed to a mail program.
    using Notice = std::function<void(const QString& title, const QString& text)>;
    void setNotice(Notice notice) { m_notice = std::move(notice); }
    static Launcher detachedLauncher();
    // Used when the settings name no support address.
    static QString defaultSupportAddress();

    struct Mail {
        QStringList to;
        QString subject;
        QString body;
        QStringList attachments;
    };
    // The path of the written .eml file; throws platform::PlatformException ("MAIL_FAILED").
    QString compose(Mail mail);
    // As compose, for a draft whose attachments are data: the mail program is then given the
    // .eml file itself, which holds them.
    QString compose(feedbackkit::MailDraft draft);
    // FeedbackKit's composer over this one, for MailComposer::install. It must not outlive
    // this object.
    std::shared_ptr<feedbackkit::MailComposer> kitComposer();

    std::unique_ptr<platform::MethodChannel> serve(platform::Messenger* hostEnd);

    const QString& outboxFolder() const { return m_outbox; }
    const QString& supportAddress() const { return m_supportAddress; }

private:
    // Writes the draft, then hands it over: with xdg-email when `attachmentFiles` are the
    // draft's attachments, else (and when that fails) by opening the .eml file.
    QString deliver(feedbackkit::MailDraft draft, const QStringList& attachmentFiles);
    // Whether there was anyone to tell.
    bool tell(const QString& title, const QString& text) const;

    QString m_outbox;
    QString m_supportAddress;
    Launcher m_launcher;
    std::function<bool()> m_hasMailProgram;
    Notice m_notice;
};

} // namespace host
