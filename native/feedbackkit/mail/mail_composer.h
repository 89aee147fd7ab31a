#pragma once
#include "mail/mail_configuration.h"

#include <QDir>
#include <functional>
#include <mutex>

namespace feedbackkit {

// A mail ready for the user's mail program.
struct FEEDBACKKIT_EXPORT MailDraft {
    QStringList toRecipients;
    QString subject;
    QString body; // plain text
    QList<MailAttachment> attachments;
};

enum class MailComposeResult { cancelled, saved, sent, failed };

// The mail composer FeedbackKit hands its mails to. The host's composer serves it in the app;
// DesktopMailComposer below is the stand-alone one; RecordingMailComposer the test double.
class FEEDBACKKIT_EXPORT MailComposer {
public:
    virtual ~MailComposer() = default;
    // Whether a mail program can be started at all.
    virtual bool canSendMail() const = 0;
    // Shows the draft to the user; `finished` is called once, with the outcome.
    virtual void compose(const MailDraft& draft, std::function<void(MailComposeResult)> finished) = 0;
    // Closes a composer still on screen; nothing when there is none.
    virtual void close() {}

    // The composer installed by the host, else the desktop composer over the data folder's outbox.
    static std::shared_ptr<MailComposer> current();
    static void install(std::shared_ptr<MailComposer> composer); // none restores the desktop's
};

// The draft as a standard message (RFC 5322 with MIME): UTF-8 headers as encoded words, the body
// and the attachments in base64, "X-Unsent: 1" so that mail programs open it as a draft.
FEEDBACKKIT_EXPORT QByteArray emlMessage(const MailDraft& draft, const QDateTime& date = QDateTime::currentDateTime());

// Writes each draft as "<stamp>-feedback.eml" into the outbox folder (atomically: a temporary
// file in the same folder, then a rename) and, unless told not to, opens it with the desktop's
// mail program. The outcome is "saved" once the file is written and handed over: whether the user
// then sends it is not known here; "failed" when the file cannot be written or opened.
class FEEDBACKKIT_EXPORT DesktopMailComposer : public MailComposer {
public:
    explicit DesktopMailComposer(QString outboxFolder, bool openWithDesktop = true);
    // "<data root>/outbox".
    static QString defaultOutboxFolder();

    bool canSendMail() const override;
    void compose(const MailDraft& draft, std::function<void(MailComposeResult)> finished) override;
    const QString& outboxFolder() const { return m_outbox; }
    // The file the last draft went to; empty before the first.
    QString lastMessagePath() const { return m_lastPath; }

private:
    QString m_outbox;
    bool m_openWithDesktop;
    QString m_lastPath;
};

// Test double: records every draft and answers with the result it is given, at once or when
// finish() is called.
class FEEDBACKKIT_EXPORT RecordingMailComposer : public MailComposer {
public:
    bool canSend = true;
    std::optional<MailComposeResult> answer = MailComposeResult::sent; // none: wait for finish()
    QList<MailDraft> drafts;
    int closed = 0;

    bool canSendMail() const override { return canSend; }
    void compose(const MailDraft& draft, std::function<void(MailComposeResult)> finished) override;
    void close() override { ++closed; }
    void finish(MailComposeResult result);

private:
    std::function<void(MailComposeResult)> m_pending;
};

} // namespace feedbackkit
