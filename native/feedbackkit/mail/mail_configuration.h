#pragma once
#include "feedbackkit_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace feedbackkit {

class FEEDBACKKIT_EXPORT MailAttachment {
public:
    MailAttachment() = default;
    MailAttachment(QByteArray data, QString mimeType, QString fileName)
        : m_data(std::move(data)), m_mimeType(std::move(mimeType)), m_fileName(std::move(fileName)) {}
    const QByteArray& data() const { return m_data; }
    const QString& mimeType() const { return m_mimeType; }
    const QString& fileName() const { return m_fileName; }

    static MailAttachment binaryAttachment(const QByteArray& data, const QString& fileName);
    // The text's UTF-8 bytes, sent as "application/octet-stream" as well.
    static MailAttachment textAttachment(const QString& text, const QString& fileName);

private:
    QByteArray m_data;
    QString m_mimeType;
    QString m_fileName;
};

// A mail's recipients, subject, plain-text body and attachments. A value: copied on assignment.
class FEEDBACKKIT_EXPORT MailConfiguration {
public:
    MailConfiguration(QStringList toRecipients, QString subject, QString body, QList<MailAttachment> attachments = {})
        : toRecipients(std::move(toRecipients)), subject(std::move(subject)), body(std::move(body)),
          attachments(std::move(attachments)) {}

    QStringList toRecipients;
    QString subject;
    QString body;
    QList<MailAttachment> attachments;

    // The host's configuration when it assigned one; otherwise the standard feedback mail, built
    // anew for every mail so that its diagnostic line carries the moment the mail is composed.
    static MailConfiguration defaultConfiguration();
    static void setDefaultConfiguration(std::optional<MailConfiguration> configuration);
    // To the running app's support address, "<app name>-<version>", the diagnostic line.
    static MailConfiguration standard(const QDateTime& now = QDateTime::currentDateTime());
    // "\nPLEASE DON'T REMOVE - [version, build][system version][device][date][locale][edition]"
    static QString diagnosticLine(const QDateTime& now);
};

} // namespace feedbackkit
