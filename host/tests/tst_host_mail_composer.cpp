/*
 * Sends mails from the app's side through a messenger pair to a real host mail composer, then
 * checks the .eml left in the outbox, the programs the composer tried to start and the failure
 * that comes back. init() gives every test a new data root, messenger pair and composer; a test
 * that needs another outbox or other programs calls serve() again before it sends. The launcher
 * passed to the composer only records into m_launches and answers from a fixed list, so no real
 * mail program starts. backup::send() takes no messenger, so it depends on the app default that
 * init() sets and cleanup() clears.
 */
#include "host_config.h"
#include "host_mail_composer.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <backup/logic/mail/backup_mail.h>
#include <channels/messenger.h>
#include <paths/app_paths.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

#include <csignal>
#include <sys/resource.h>

using platform::testing::runTask;

namespace {
// One attempt to start a program, kept whether or not the start succeeded.
struct Launch {
    QString program;
    QStringList arguments;
};

// Fixed device facts, so the report's first line is known.
class FixedDeviceInfo : public backup::DeviceInfoSource {
public:
    QString appVersion() const override { return QStringLiteral("2.4.1"); }
    QString buildNumber() const override { return QStringLiteral("87"); }
    QString model() const override { return QStringLiteral("ThinkPad X1"); }
    QString machine() const override { return QStringLiteral("x86_64"); }
    QString systemVersion() const override { return QStringLiteral("debian system 12"); }
    QString localeName() const override { return QStringLiteral("en_US"); }
    // 9 March at 21:05:07 shows the order of month and day, the zero padding and the 12-hour clock
    // at once: the report has 03.09.2026 9:05:07 PM.
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 9), QTime(21, 5, 7)); }
};

// The decoded text body and the headers of an .eml file.
struct Eml {
    // Keyed by the name as spelled in the file; if a header is repeated, the last one wins.
    QMap<QString, QString> headers;
    QString body;
};

// Gives an empty Eml when the file can't be opened. The body is decoded as base64 whatever the
// headers say, and folded headers are not joined.
Eml readEml(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    // The first blank line ends the headers; the body starts 4 bytes later, after both line ends.
    const qsizetype split = all.indexOf("\r\n\r\n");
    Eml eml;
    for (const QByteArray& line : all.left(split).split('\n')) {
        // Only the first colon separates, so a value may hold more of them. Splitting at \n leaves
        // a \r on each line, which trimmed() removes from the value.
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            eml.headers.insert(QString::fromLatin1(line.left(colon)), QString::fromUtf8(line.mid(colon + 1).trimmed()));
    }
    // fromBase64 skips characters outside its alphabet by default, so line breaks in the encoded
    // text do no harm.
    eml.body = QString::fromUtf8(QByteArray::fromBase64(all.mid(split + 4)));
    return eml;
}
} // namespace

// The problem report goes from the engine's send() through the channel to the host's composer,
// which keeps it as an .eml and hands it to the desktop (recorded here, never run).
class TestHostMailComposer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void problemReportIsWrittenAndHandedToTheMailProgram();
    void subjectWithoutStoredVersion();
    void fallsBackToOpeningTheFile_data();
    void fallsBackToOpeningTheFile();
    void unwritableOutboxFailsWithoutLaunching();
    void mailThatCannotBeHandedOverIsTold_data();
    void mailThatCannotBeHandedOverIsTold();
    void supportAddressIsASetting_data();
    void supportAddressIsASetting();

private:
    // Replaces the composer and its channel; m_launches is kept, only init() clears it.
    void serve(QString outbox, QStringList working);
    QStringList outboxFiles() const;

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<platform::MessengerPair> m_messengers;
    std::unique_ptr<host::HostMailComposer> m_composer;
    // Handed out by m_composer's serve(), and dropped before that composer in both serve() and
    // cleanup().
    std::unique_ptr<platform::MethodChannel> m_channel;
    QList<Launch> m_launches;
    // The folder given to the latest serve(), where outboxFiles() looks.
    QString m_outbox;
};

void TestHostMailComposer::init() {
    // Replacing the old QTemporaryDir deletes its folder, so no mail or host.ini carries over from
    // one test or data row to the next.
    m_root = std::make_unique<QTemporaryDir>();
    platform::AppPaths::setRoot(m_root->path());
    m_messengers = std::make_unique<platform::MessengerPair>();
    platform::Messenger::setAppDefault(m_messengers->app.get());
    m_launches.clear();
    serve(m_root->filePath(QStringLiteral("outbox")), {QStringLiteral("xdg-email"), QStringLiteral("xdg-open")});
}

void TestHostMailComposer::cleanup() {
    // Cleared first, so the default never points to an app end that m_messengers has already
    // destroyed.
    platform::Messenger::setAppDefault(nullptr);
    m_channel.reset();
    m_composer.reset();
    m_messengers.reset();
}

// `working`: the programs that start.
void TestHostMailComposer::serve(QString outbox, QStringList working) {
    m_outbox = outbox;
    m_channel.reset();
    m_composer = std::make_unique<host::HostMailComposer>(
        outbox, QStringLiteral("help@example.org"), [this, working](const QString& program, const QStringList& arguments) {
            // Recorded before the answer is given, so a program that fails to start is listed too.
            m_launches << Launch{program, arguments};
            return working.contains(program);
        });
    m_channel = m_composer->serve(m_messengers->host.get());
}

QStringList TestHostMailComposer::outboxFiles() const {
    // Hidden files count as well, so a leftover temporary with a leading dot would show up.
    return QDir(m_outbox).entryList(QDir::Files | QDir::Hidden);
}

void TestHostMailComposer::problemReportIsWrittenAndHandedToTheMailProgram() {
    backup::EmailBody emailBody(std::make_shared<FixedDeviceInfo>());
    // Has to run first: the subject's version is read from the store afterwards, and the body uses
    // the device info it filled.
    runTask(emailBody.fill());
    QCOMPARE(platform::KeyValueStore::shared()->getString(QStringLiteral("versionApp")), QStringLiteral("2.4.1"));
    const QString version = platform::KeyValueStore::shared()->getString(QStringLiteral("versionApp")).value_or(QString());
    const QString error = QStringLiteral("Exception: quota\n#0 backupData");
    runTask(backup::send(backup::backupReportBody(emailBody.deviceInfo(), error), backup::backupReportSubject(version)));

    const QStringList files = outboxFiles();
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().endsWith(QLatin1String(".eml")));
    const QString path = QDir(m_outbox).filePath(files.first());
    // Only the read bits of group and others are looked at; the mask must leave neither.
    QCOMPARE(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    const Eml eml = readEml(path);
    QCOMPARE(eml.headers.value(QStringLiteral("To")), QStringLiteral("help@example.org"));
    QVERIFY(!eml.headers.contains(QStringLiteral("Cc")));
    QCOMPARE(eml.headers.value(QStringLiteral("Subject")), QStringLiteral("Penwick-2.4.1 (Backup issue)"));
    // Some locale data puts a narrow no-break space (U+202F) before PM, so it is made a plain
    // space for this comparison only. The body check below uses the text unchanged.
    QCOMPARE(QString(emailBody.deviceInfo().dateTime).replace(QChar(0x202F), u' '), QStringLiteral("03.09.2026 9:05:07 PM"));
    QCOMPARE(eml.body, QStringLiteral("PLEASE DON\u2019T REMOVE - [2.4.1,87][x86_64][ThinkPad X1][debian system 12][") +
                           emailBody.deviceInfo().dateTime + QStringLiteral("][en_US]\n\nException: quota\n#0 backupData"));

    QCOMPARE(m_launches.size(), 1);
    QCOMPARE(m_launches[0].program, QStringLiteral("xdg-email"));
    QCOMPARE(m_launches[0].arguments,
             (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Penwick-2.4.1 (Backup issue)"),
                          QStringLiteral("--body"), backup::backupReportBody(emailBody.deviceInfo(), error),
                          QStringLiteral("help@example.org")}));
}

// Missing values leave their separators standing: the dash after the name, the comma and the empty
// brackets.
void TestHostMailComposer::subjectWithoutStoredVersion() {
    QCOMPARE(backup::backupReportSubject(QString()), QStringLiteral("Penwick- (Backup issue)"));
    QCOMPARE(backup::DeviceInfo().toString(), QStringLiteral("PLEASE DON\u2019T REMOVE - [,][][][][][]"));
}

void TestHostMailComposer::fallsBackToOpeningTheFile_data() {
    QTest::addColumn<QStringList>("working");
    QTest::addColumn<QStringList>("launched");
    QTest::addColumn<bool>("sent");
    QTest::newRow("xdg-email") << QStringList{"xdg-email", "xdg-open"} << QStringList{"xdg-email"} << true;
    // xdg-email is tried and refused, then xdg-open starts: two launches recorded, and the send
    // succeeds.
    QTest::newRow("only xdg-open") << QStringList{"xdg-open"} << QStringList{"xdg-email", "xdg-open"} << true;
    QTest::newRow("neither") << QStringList{} << QStringList{"xdg-email", "xdg-open"} << false;
}

void TestHostMailComposer::fallsBackToOpeningTheFile() {
    QFETCH(QStringList, working);
    QFETCH(QStringList, launched);
    QFETCH(bool, sent);
    serve(m_outbox, working);
    QString failure;
    try {
        runTask(backup::send(QStringLiteral("body"), QStringLiteral("subject")));
    } catch (const std::exception& e) {
        // An empty string afterwards means that send() threw nothing.
        failure = QString::fromUtf8(e.what());
    }
    QCOMPARE(failure, sent ? QString() : QStringLiteral("Sending email was failed"));
    QStringList programs;
    for (const Launch& launch : std::as_const(m_launches))
        programs << launch.program;
    QCOMPARE(programs, launched);
    // The mail stays in the outbox either way; xdg-open is given that file.
    QCOMPARE(outboxFiles().size(), 1);
    // Two launches mean xdg-open was reached, whether it started or not.
    if (launched.size() == 2)
        QCOMPARE(m_launches[1].arguments, QStringList{QDir(m_outbox).filePath(outboxFiles().first())});
}

void TestHostMailComposer::unwritableOutboxFailsWithoutLaunching() {
    // A plain file stands where the outbox's parent folder should be, so the folder can't be
    // created even by root, whom permission bits would not stop.
    const QString blocked = m_root->filePath(QStringLiteral("blocked"));
    QFile file(blocked);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    serve(blocked + QStringLiteral("/outbox"), {QStringLiteral("xdg-email")});
    // Nobody was told: the failure is the app's to show.
    try {
        runTask(backup::send(QStringLiteral("b"), QStringLiteral("s")));
        QFAIL("the mail was sent");
    } catch (const backup::SendEmailError& e) {
        // The exception's dynamic type tells whether the user has already seen a message; the
        // catch type alone does not.
        QVERIFY(!dynamic_cast<const platform::ShownFailure*>(&e));
    }
    QVERIFY(m_launches.isEmpty());
}

void TestHostMailComposer::mailThatCannotBeHandedOverIsTold_data() {
    QTest::addColumn<bool>("diskFull"); // writes stop after 4 KiB
    QTest::addColumn<bool>("mailProgram");
    QTest::addColumn<QString>("told");
    QTest::newRow("no mail program") << false << false << "No mail program was found. The mail is saved as <path>.";
    // Only the start of the text is compared, as the reason follows it. A mail program is reported
    // as present here, so the write is what fails.
    QTest::newRow("disk full") << true << true << "The mail could not be written to <outbox>: ";
}

void TestHostMailComposer::mailThatCannotBeHandedOverIsTold() {
    QFETCH(bool, diskFull);
    QFETCH(bool, mailProgram);
    QFETCH(QString, told);
    QStringList notices;
    m_composer->setMailProgramCheck([mailProgram] { return mailProgram; });
    m_composer->setNotice([&notices](const QString&, const QString& text) { notices << text; });
    // About 26 KB once in base64, well past the 4096-byte limit.
    const QString body = QString(20000, u'x');

    // A limit on the size of written files stands in for a full disk: writes past it fail.
    rlimit before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, the write
    // just returns an error.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (diskFull) {
        rlimit limited = before;
        // Only the soft limit is lowered, so it can be raised again without privileges.
        limited.rlim_cur = 4096;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    // Noted now and checked after the limit is restored: a failing QVERIFY returns at once and
    // would leave the limit on for the rest of the process.
    bool failed = false;
    bool shown = false;
    try {
        runTask(backup::send(body, QStringLiteral("s")));
    } catch (const backup::SendEmailError& e) {
        failed = true;
        // Told here: the app adds no message of its own.
        shown = dynamic_cast<const platform::ShownFailure*>(&e) != nullptr;
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(failed);
    QVERIFY(shown);
    QVERIFY(m_launches.isEmpty());
    QCOMPARE(notices.size(), 1);
    if (diskFull) {
        QCOMPARE(outboxFiles(), QStringList()); // nothing half-written, no temporary left
        told.replace(QStringLiteral("<outbox>"), m_outbox);
        QVERIFY2(notices[0].startsWith(told), qPrintable(notices[0]));
    } else {
        QCOMPARE(outboxFiles().size(), 1);
        const QString path = QDir(m_outbox).filePath(outboxFiles().first());
        QCOMPARE(readEml(path).body, body);
        QCOMPARE(notices[0], told.replace(QStringLiteral("<path>"), path));
    }
}

void TestHostMailComposer::supportAddressIsASetting_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("address");
    QTest::newRow("no host.ini") << QByteArray() << host::HostMailComposer::defaultSupportAddress();
    QTest::newRow("set") << QByteArray("[backup]\nsupportAddress=team@example.net\n") << QStringLiteral("team@example.net");
    // A value of spaces only counts as unset and gives the default address.
    QTest::newRow("blank") << QByteArray("[backup]\nsupportAddress=  \n") << host::HostMailComposer::defaultSupportAddress();
}

void TestHostMailComposer::supportAddressIsASetting() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, address);
    if (!ini.isEmpty()) {
        // Local to this block, so the file is flushed and closed before fromFile() reads it. The
        // empty row writes no file at all.
        QFile file(m_root->filePath(QStringLiteral("host.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    const auto config = host::HostConfig::fromFile(m_root->filePath(QStringLiteral("host.ini")));
    // Only the address is passed in; the outbox comes from the data root that init() set.
    const auto composer = host::HostMailComposer::fromDataRoot(config.supportAddress);
    QCOMPARE(composer->supportAddress(), address);
    QCOMPARE(composer->outboxFolder(), m_root->filePath(QStringLiteral("outbox")));
}

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestHostMailComposer)
#include "tst_host_mail_composer.moc"
