/*
 * Turns a mail draft into a MIME message, writes it to an outbox folder and hands the file to the
 * desktop. Callers fetch the composer in force from a slot guarded by a mutex, which a host can
 * fill with its own. The desktop composer builds the message in memory, writes it in one step and
 * then opens it, reporting the outcome before compose() returns. The recording composer keeps
 * drafts in a list and can hold its answer back until finish().
 */
#include "mail/mail_composer.h"

#include "app/url_opener.h"
#include "paths/app_paths.h"
#include "storage/atomic_file.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <QUrl>
#include <QUuid>

namespace feedbackkit {

namespace {
// A static inside a function is built on first use, and C++ makes that thread-safe, so the slot
// also works when other static objects reach for it during start-up.
std::mutex& composerMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<MailComposer>& installedComposer() {
    static std::shared_ptr<MailComposer> composer;
    return composer;
}

// Header values come from the host and the user: no line breaks may end a header early.
QString oneLine(QString text) {
    // A CR LF pair becomes two spaces: "Hi", CR, LF, "Bcc: x" turns into "Hi  Bcc: x" and stays
    // within one header.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// ASCII stays as it is; anything else becomes an RFC 2047 encoded word.
QByteArray headerText(const QString& text) {
    const QString line = oneLine(text);
    bool ascii = true;
    for (const QChar c : line)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii)
        return line.toLatin1();
    // "Grüße" becomes "=?UTF-8?B?R3LDvMOfZQ==?=".
    return "=?UTF-8?B?" + line.toUtf8().toBase64() + "?=";
}

QByteArray base64Lines(const QByteArray& data) {
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    // 76 characters is the longest base64 line MIME allows. 100 bytes encode to 136 characters,
    // written as one line of 76 and one of 60. Each line ends in CR LF, and empty data gives no
    // line at all.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

QByteArray rfc5322Date(const QDateTime& date) {
    // Works in whole minutes, with the sign split off so that the division and remainder act on a
    // positive number: -12600 seconds is -210 minutes and prints as " -0330". The C locale keeps
    // the day and month names English, as the header format demands.
    const int offset = date.offsetFromUtc() / 60;
    return QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() +
           QStringLiteral(" %1%2%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
               .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'))
               .toLatin1();
}

QByteArray quotedFileName(const QString& name) {
    QString safe = oneLine(name);
    // A quote would end the quoted file name early and a backslash would escape the next
    // character, so both are dropped.
    safe.remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
    return headerText(safe);
}
} // namespace

std::shared_ptr<MailComposer> MailComposer::current() {
    std::lock_guard lock(composerMutex());
    auto& composer = installedComposer();
    if (!composer)
        composer = std::make_shared<DesktopMailComposer>(DesktopMailComposer::defaultOutboxFolder());
    // The caller gets shared ownership, so a composer replaced by install() lives on until those
    // using it let go.
    return composer;
}

void MailComposer::install(std::shared_ptr<MailComposer> composer) {
    std::lock_guard lock(composerMutex());
    installedComposer() = std::move(composer);
}

QByteArray emlMessage(const MailDraft& draft, const QDateTime& date) {
    QStringList recipients;
    // Entries that are blank after trimming are skipped; when none is left, the To header is
    // omitted altogether.
    for (const auto& address : draft.toRecipients)
        if (!oneLine(address).trimmed().isEmpty())
            recipients << oneLine(address).trimmed();
    QByteArray out;
    out += "X-Unsent: 1\r\n";
    if (!recipients.isEmpty())
        out += "To: " + headerText(recipients.join(QStringLiteral(", "))) + "\r\n";
    out += "Subject: " + headerText(draft.subject) + "\r\n";
    out += "Date: " + rfc5322Date(date) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    // Holds its own headers, the blank line and the body. Without attachments those headers simply
    // continue the message's header block; with attachments the same bytes become the first part.
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                                base64Lines(draft.body.toUtf8());
    if (draft.attachments.isEmpty())
        return out + textPart;
    // The underscore is not in the base64 alphabet, so no encoded line can be mistaken for this
    // boundary.
    const QByteArray boundary = "=_feedback_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n" + textPart;
    for (const auto& attachment : draft.attachments) {
        const QByteArray type = attachment.mimeType().isEmpty() ? QByteArray("application/octet-stream")
                                                                : oneLine(attachment.mimeType()).toLatin1();
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + type + "\r\n";
        out += "Content-Disposition: attachment; filename=\"" + quotedFileName(attachment.fileName()) + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n" + base64Lines(attachment.data());
    }
    // The two extra dashes at the end mark the last boundary; a reader would otherwise expect a
    // further part.
    out += "--" + boundary + "--\r\n";
    return out;
}

DesktopMailComposer::DesktopMailComposer(QString outboxFolder, bool openWithDesktop)
    : m_outbox(std::move(outboxFolder)), m_openWithDesktop(openWithDesktop) {}

QString DesktopMailComposer::defaultOutboxFolder() {
    return platform::AppPaths::root() + QStringLiteral("/outbox");
}

bool DesktopMailComposer::canSendMail() const {
    if (m_openWithDesktop && !corekit::DesktopUrlOpener::hasSchemeHandler(QStringLiteral("mailto")))
        return false;
    // This query has a side effect: it creates the folder, which must exist before its write
    // permission can be checked.
    return QDir().mkpath(m_outbox) && QFileInfo(m_outbox).isWritable();
}

void DesktopMailComposer::compose(const MailDraft& draft, std::function<void(MailComposeResult)> finished) {
    // Captures by reference, which holds because report is called only before compose() returns.
    auto report = [&](MailComposeResult result) {
        if (finished)
            finished(result);
    };
    if (!QDir().mkpath(m_outbox)) {
        QTextStream(stdout) << "FeedbackKit: the outbox folder cannot be made: " << m_outbox << Qt::endl;
        report(MailComposeResult::failed);
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The stamp is in UTC down to the millisecond, so names sort by time; the eight random hex
    // digits separate drafts made in the same millisecond.
    const QString name = now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmsszzz")) + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral("-feedback.eml");
    const QString path = QDir(m_outbox).filePath(name);
    // The writer answers with the reason for a failure, and an empty text means success.
    if (const QString why = platform::writeFileAtomically(path, emlMessage(draft, now)); !why.isEmpty()) {
        QTextStream(stdout) << "FeedbackKit: the mail could not be written: " << path << " (" << why << ")" << Qt::endl;
        report(MailComposeResult::failed);
        return;
    }
    // Set before the file is opened, so that lastMessagePath() names the written mail even if no
    // program takes it.
    m_lastPath = path;
    if (m_openWithDesktop && !QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        QTextStream(stdout) << "FeedbackKit: no program opened the mail: " << path << Qt::endl;
        report(MailComposeResult::failed);
        return;
    }
    report(MailComposeResult::saved);
}

void RecordingMailComposer::compose(const MailDraft& draft, std::function<void(MailComposeResult)> finished) {
    drafts << draft;
    if (answer) {
        if (finished)
            finished(*answer);
    } else {
        // Only one callback is held: a second draft before finish() replaces the first one's
        // callback.
        m_pending = std::move(finished);
    }
}

void RecordingMailComposer::finish(MailComposeResult result) {
    // Emptied before the call, so the callback may compose again and leave a new one pending, and
    // a repeated finish() does nothing.
    auto pending = std::move(m_pending);
    m_pending = nullptr;
    if (pending)
        pending(result);
}

} // namespace feedbackkit
