/*
 * Saves a mail as an .eml file in the outbox, then starts a mail program for it. Both compose
 * overloads, and through them the kit's composer and the channel, end in deliver, which saves
 * before it launches, so a failed launch still leaves the mail on disk. Failures travel as a
 * PlatformException that says whether the user was already told; the channel handler lets it pass,
 * while the kit's composer turns it into a result.
 */
#include "host_mail_composer.h"

#include <QCborArray>
#include <QCborMap>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUuid>
#include <channels/method_codec.h>
#include <app/url_opener.h>
#include <mail/mail_composer.h>
#include <paths/app_paths.h>
#include <storage/atomic_file.h>

namespace host {

namespace {
constexpr auto failedCode = "MAIL_FAILED";

// Does not return, so callers need no return after it. The default of false suits failures raised
// before anyone was told, such as an unreadable attachment.
[[noreturn]] void fail(const QString& message, bool shown = false) {
    QCborMap details;
    details.insert(QStringLiteral("shown"), shown);
    throw platform::PlatformException(QString::fromLatin1(failedCode), message, details);
}

// Entries that are not strings are skipped, and a missing or non-array value gives an empty list.
// For "to" that leads to the support address, for "attachments" to a mail without files.
QStringList textList(const QCborValue& value) {
    QStringList out;
    for (const QCborValue& item : value.toArray())
        if (item.isString())
            out << item.toString();
    return out;
}
} // namespace

HostMailComposer::HostMailComposer(QString outboxFolder, QString supportAddress, Launcher launcher)
    : m_outbox(std::move(outboxFolder)), m_supportAddress(std::move(supportAddress)), m_launcher(std::move(launcher)) {}

QString HostMailComposer::defaultSupportAddress() {
    return QStringLiteral("support@oakhollow.com");
}

std::unique_ptr<HostMailComposer> HostMailComposer::fromDataRoot(const QString& supportAddress) {
    const QString root = platform::AppPaths::root();
    const QString address = supportAddress.trimmed().isEmpty() ? defaultSupportAddress() : supportAddress.trimmed();
    auto composer = std::make_unique<HostMailComposer>(QDir(root).filePath(QStringLiteral("outbox")), address,
                                                       detachedLauncher());
    composer->setMailProgramCheck([] { return corekit::UrlOpener::current()->canOpen(QUrl(QStringLiteral("mailto:"))); });
    return composer;
}

HostMailComposer::Launcher HostMailComposer::detachedLauncher() {
    return [](const QString& program, const QStringList& arguments) {
        // True means that the program started, not that the mail was sent: the detached process
        // runs on its own and its exit code is not seen.
        return QProcess::startDetached(program, arguments);
    };
}

QString HostMailComposer::compose(Mail mail) {
    feedbackkit::MailDraft draft;
    draft.toRecipients = mail.to;
    draft.subject = mail.subject;
    draft.body = mail.body;
    const QMimeDatabase mimes;
    // The attachments are read before deliver writes anything, so an unreadable one fails the call
    // without leaving an .eml file behind.
    for (const QString& path : mail.attachments) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("The attachment cannot be read: %1").arg(path));
        draft.attachments << feedbackkit::MailAttachment(file.readAll(), mimes.mimeTypeForFile(path).name(),
                                                         QFileInfo(path).fileName());
    }
    // The paths go along with the data read from them, one for one, so that deliver can hand them
    // to xdg-email.
    return deliver(std::move(draft), mail.attachments);
}

QString HostMailComposer::compose(feedbackkit::MailDraft draft) {
    // With no paths, a draft that has attachments does not match in count and goes to xdg-open;
    // one without attachments matches, 0 to 0, and still takes xdg-email.
    return deliver(std::move(draft), {});
}

QString HostMailComposer::deliver(feedbackkit::MailDraft draft, const QStringList& attachmentFiles) {
    // Empty strings compare equal to a null QString and go too, so a list of only blank entries
    // falls back to the support address.
    draft.toRecipients.removeAll(QString());
    if (draft.toRecipients.isEmpty())
        draft.toRecipients << m_supportAddress;

    if (!QDir().mkpath(m_outbox))
        fail(QStringLiteral("The outbox folder cannot be made: %1").arg(m_outbox));
    // Set on each delivery, so a folder that already existed with wider access is narrowed to its
    // owner as well.
    QFile::setPermissions(m_outbox, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QDateTime now = QDateTime::currentDateTime();
    // A UTC stamp to the millisecond, then eight hex digits of a random UUID: names sort by time,
    // and two mails of the same millisecond still get different files.
    const QString name = now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".eml");
    const QString path = QDir(m_outbox).filePath(name);
    // An empty answer means the file was written; otherwise it is the reason.
    if (const QString why = platform::writeFileAtomically(path, feedbackkit::emlMessage(draft, now)); !why.isEmpty()) {
        // Told before fail is called, because fail throws and its details carry the answer.
        const bool shown = tell(QStringLiteral("Mail not saved"),
                                QStringLiteral("The mail could not be written to %1: %2.").arg(QDir::toNativeSeparators(m_outbox), why));
        fail(QStringLiteral("The mail cannot be written: %1 (%2)").arg(path, why), shown);
    }
    // Without a check installed the launch is simply tried. By now the mail is saved, yet the
    // caller still gets an exception, whose message names the file.
    if (m_hasMailProgram && !m_hasMailProgram()) {
        const bool shown = tell(QStringLiteral("No mail program"),
                                QStringLiteral("No mail program was found. The mail is saved as %1.").arg(QDir::toNativeSeparators(path)));
        fail(QStringLiteral("No mail program was found; the mail is saved as %1").arg(path), shown);
    }

    // xdg-email attaches files only; attachments held as data are in the .eml file alone.
    if (attachmentFiles.size() == draft.attachments.size()) {
        // Each value is its own argument: nothing of the mail reaches a shell.
        QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), draft.subject,
                              QStringLiteral("--body"), draft.body};
        // Two files a and b become --attach a --attach b; the recipients follow last, as plain
        // arguments.
        for (const QString& attachment : attachmentFiles)
            arguments << QStringLiteral("--attach") << attachment;
        arguments << draft.toRecipients;
        // A failed start is not an error yet: control falls through to xdg-open.
        if (m_launcher(QStringLiteral("xdg-email"), arguments))
            return path;
    }
    if (m_launcher(QStringLiteral("xdg-open"), {path}))
        return path;
    const bool shown = tell(QStringLiteral("No mail program"),
                            QStringLiteral("No mail program could be started. The mail is saved as %1.").arg(QDir::toNativeSeparators(path)));
    fail(QStringLiteral("No mail program could be started; the mail is kept in %1").arg(path), shown);
}

namespace {
// FeedbackKit's mails through the host's composer: kept in the outbox, handed to the mail
// program, and what goes wrong told in the window, as for the app's own mails.
class KitMailComposer : public feedbackkit::MailComposer {
public:
    explicit KitMailComposer(HostMailComposer& host) : m_host(host) {}
    // The mail is always kept; what cannot be handed over is told, not refused up front.
    bool canSendMail() const override { return true; }
    void compose(const feedbackkit::MailDraft& draft,
                 std::function<void(feedbackkit::MailComposeResult)> finished) override {
        // "Saved" rather than sent: nothing here learns whether the user sends the mail from the
        // program. The exception is caught so that the kit receives a result instead.
        auto result = feedbackkit::MailComposeResult::saved;
        try {
            m_host.compose(draft);
        } catch (const platform::PlatformException&) {
            result = feedbackkit::MailComposeResult::failed;
        }
        // Called before compose returns, on success and on failure alike; the callback may be
        // empty.
        if (finished)
            finished(result);
    }

private:
    HostMailComposer& m_host;
};
} // namespace

std::shared_ptr<feedbackkit::MailComposer> HostMailComposer::kitComposer() {
    return std::make_shared<KitMailComposer>(*this);
}

bool HostMailComposer::tell(const QString& title, const QString& text) const {
    // Without a notice the answer is false, which reaches the app as "shown": false and leaves the
    // telling to it.
    if (!m_notice)
        return false;
    m_notice(title, text);
    return true;
}

std::unique_ptr<platform::MethodChannel> HostMailComposer::serve(platform::Messenger* hostEnd) {
    auto channel = std::make_unique<platform::MethodChannel>(QStringLiteral("com.oakhollow.diary/mail"), hostEnd);
    // The handler captures `this`, so the returned channel, owned by the caller, must not be used
    // after this object is gone.
    channel->setSyncMethodCallHandler([this](const platform::MethodCall& call) -> QCborValue {
        if (call.method != QLatin1String("compose"))
            throw platform::MissingPluginException(call.method);
        Mail mail;
        mail.to = textList(call.argument(QStringLiteral("to")));
        mail.subject = call.argument(QStringLiteral("subject")).toString();
        mail.body = call.argument(QStringLiteral("body")).toString();
        mail.attachments = textList(call.argument(QStringLiteral("attachments")));
        return compose(std::move(mail));
    });
    return channel;
}

} // namespace host
