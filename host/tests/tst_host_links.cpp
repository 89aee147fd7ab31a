// The widget's links: which ones the host takes, how they reach the app, and the desktop's
// handler of the app's scheme (written into the test's private XDG folders).
#include "host_app_links.h"
#include "host_channels.h"
#include "host_options.h"
#include "widget_links.h"

#include "base_usage_event_trail.h"
#include "event_trail.h"
#include "foundation/main_bundle.h"

#include <app/url_opener.h>
#include <logic/cross_promotion.h>
#include <QCborArray>
#include <QCborMap>
#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>
#include <channels/messenger.h>
#include <channels/method_channel.h>
#include <testing/fake_host.h>

using platform::testing::runTask;

class TestHostLinks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parsesTheWidgetsLinks_data();
    void parsesTheWidgetsLinks();
    void helpNamesTheProgram();
    void linkReachesTheAppOnceItListens();
    void launchLinksPassTheChainWidgetFirst();
    void appReportsReachTheUsageLogger();
    void registersTheSchemeHandler();
    void desktopEntryKeepsTheDataFolderForEveryOpener_data();
    void desktopEntryKeepsTheDataFolderForEveryOpener();
    void crossPromotionLinksGoToTheUrlOpener_data();
    void crossPromotionLinksGoToTheUrlOpener();
};

void TestHostLinks::parsesTheWidgetsLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("expected"); // "none", "raise", "new", "mood N"
    QTest::newRow("mood 1") << "wrenjot://mood_1" << "mood 1";
    QTest::newRow("mood 5") << "wrenjot://mood_5" << "mood 5";
    QTest::newRow("add note") << "wrenjot://add_note" << "new";
    QTest::newRow("bare scheme") << "wrenjot://" << "raise";
    QTest::newRow("mood 6") << "wrenjot://mood_6" << "none";
    QTest::newRow("mood 0") << "wrenjot://mood_0" << "none";
    QTest::newRow("other host") << "wrenjot://settings" << "none";
    QTest::newRow("other scheme") << "https://mood_3" << "none";
    QTest::newRow("scheme in capitals") << "WRENJOT://mood_3" << "mood 3";
    QTest::newRow("scheme capitalised") << "Wrenjot://add_note" << "new";
}

void TestHostLinks::parsesTheWidgetsLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, expected);
    const auto parsed = host::parseWidgetLink(QUrl(link));
    QString got = QStringLiteral("none");
    if (parsed && parsed->kind == host::WidgetLink::Kind::raise)
        got = QStringLiteral("raise");
    else if (parsed && parsed->mood)
        got = QStringLiteral("mood %1").arg(*parsed->mood);
    else if (parsed)
        got = QStringLiteral("new");
    QCOMPARE(got, expected);
    // The command line takes the app's links and nothing else.
    const auto options = host::parseOptions({QStringLiteral("diary"), link});
    QCOMPARE(options.options.link.isEmpty(), !link.startsWith(QLatin1String("wrenjot://"), Qt::CaseInsensitive));
}

void TestHostLinks::helpNamesTheProgram()
{
    const auto help = host::parseOptions({QStringLiteral("/opt/penwick/bin/diary"), QStringLiteral("--help")});
    QVERIFY(help.answer.value_or(QString()).startsWith(QStringLiteral("Usage: diary [options] [link]")));
    const auto wrong = host::parseOptions({QStringLiteral("diary"), QStringLiteral("--colour")});
    QCOMPARE(wrong.error.value_or(QString()), QStringLiteral("Unknown option 'colour'. (see --help)"));
}

namespace {

// The app's end of its native channel, keeping what each mood widget click carried.
struct WidgetClicks {
    explicit WidgetClicks(platform::Messenger* app)
        : channel(QStringLiteral("com.oakhollow.diary/native_interaction"), app) {
        channel.setSyncMethodCallHandler([this](const platform::MethodCall& call) {
            if (call.method == QLatin1String("onMoodAppWidgetClicked"))
                received << call.arguments;
            return QCborValue(nullptr);
        });
    }
    platform::MethodChannel channel;
    QList<QCborValue> received;
};

} // namespace

void TestHostLinks::linkReachesTheAppOnceItListens()
{
    platform::MessengerPair messengers;
    host::HostOptions options;
    host::HostChannels channels(messengers.host.get(), options);

    // Given before the app listens (a start by link): it arrives once a screen of the app shows
    // (the app asks to hide the launch screen), not while the splash still runs.
    QVERIFY(channels.openLink(QUrl(QStringLiteral("wrenjot://mood_3"))));
    QTest::qWait(300); // real time: the app starts listening later
    WidgetClicks clicks(messengers.app.get());
    const QList<QCborValue>& received = clicks.received;
    QTest::qWait(400); // a while with nothing to wait for: the splash hears no link in it
    QCOMPARE(received.size(), 0);
    platform::testing::runTask(clicks.channel.invokeMethod(QStringLiteral("hideSplashScreen")));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.first(), QCborValue(3));

    QVERIFY(channels.openLink(QUrl(QStringLiteral("wrenjot://add_note"))));
    QTRY_COMPARE(received.size(), 2);
    QVERIFY(received.last().isNull());
    // Only bringing the window forward tells the app nothing; a foreign link is refused.
    QVERIFY(channels.openLink(QUrl(QStringLiteral("wrenjot://"))));
    QVERIFY(!channels.openLink(QUrl(QStringLiteral("wrenjot://settings"))));
    QTest::qWait(100); // a while with nothing to wait for: no click may come in it
    QCOMPARE(received.size(), 2);
}

namespace {

// Every event and report the process's usage logger receives, as text.
class RecordingTrail : public eventtrail::BaseUsageEventTrail {
public:
    QStringList lines;
    void logUserActivity(const QString& activity) override { lines << QStringLiteral("activity ") + activity; }

protected:
    void logEventInternal(const eventtrail::UsageLoggerEventPtr& event) override { lines << event->description(); }
    void logExceptionInternal(const eventtrail::UsageException& exception) override {
        lines << QStringLiteral("exception ") + exception.description();
    }
};

} // namespace

void TestHostLinks::launchLinksPassTheChainWidgetFirst()
{
    // The program's information dictionary names the app's scheme.
    corekit::MainBundle::setInfoDictionary(
        {{QStringLiteral("CFBundleURLTypes"),
          QVariantList{QVariantMap{{QStringLiteral("CFBundleURLSchemes"), QStringList{QStringLiteral("wrenjot")}}}}}});
    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), host::HostOptions{});
    auto trail = std::make_shared<RecordingTrail>();
    eventtrail::EventTrail::setEventTrail(trail);
    WidgetClicks clicks(messengers.app.get());
    const QList<QCborValue>& received = clicks.received;
    platform::testing::runTask(clicks.channel.invokeMethod(QStringLiteral("hideSplashScreen"))); // a screen shows

    // The widget's handler comes first: the icon handler, which takes any link with a host, never sees it.
    QVERIFY(channels.openLaunchLink(QStringLiteral("wrenjot://mood_2")));
    QTRY_COMPARE(received, QList<QCborValue>{QCborValue(2)});
    // A store-campaign link is recorded as a usage event and goes no further.
    QVERIFY(channels.openLaunchLink(QStringLiteral("wrenjot://log.campaign.iap-event?campaign=spring")));
    QCOMPARE(trail->lines, QStringList{QStringLiteral("UsageLoggerEvent: name = AppStoreEventLinkOpen, campaign = spring")});
    // Only the host exactly as the campaign writes it: another letter case is no campaign link.
    QVERIFY(channels.openLaunchLink(QStringLiteral("wrenjot://Log.Campaign.IAP-Event?campaign=autumn")));
    QCOMPARE(trail->lines.size(), 1);
    // Any other host of the scheme ends at the icon handler; the app hears nothing of it.
    QVERIFY(channels.openLaunchLink(QStringLiteral("WRENJOT://settings")));
    // Another scheme is not the app's.
    QVERIFY(!channels.openLaunchLink(QStringLiteral("https://mood_1")));
    QTest::qWait(100); // a while with nothing to wait for: no click may come in it
    QCOMPARE(received.size(), 1);
    corekit::MainBundle::reset();
}

void TestHostLinks::appReportsReachTheUsageLogger()
{
    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), host::HostOptions{});
    auto trail = std::make_shared<RecordingTrail>();
    eventtrail::EventTrail::setEventTrail(trail);
    platform::MethodChannel logging(QStringLiteral("com.oakhollow.diary/logging"), messengers.app.get());
    platform::MethodChannel kit(QStringLiteral("plinth_analytics"), messengers.app.get());

    QCborMap params;
    params.insert(QStringLiteral("from"), QStringLiteral("diary"));
    runTask(logging.invokeMethod(QStringLiteral("trackEvent"),
                                 QCborMap{{QStringLiteral("name"), QStringLiteral("NoteOpen")},
                                          {QStringLiteral("params"), params}}));
    runTask(kit.invokeMethod(QStringLiteral("trackEvent"), QCborMap{{QStringLiteral("name"), QStringLiteral("PromoShown")},
                                                                    {QStringLiteral("params"), QCborMap()}}));
    runTask(logging.invokeMethod(QStringLiteral("log"),
                                 QCborMap{{QStringLiteral("message"), QStringLiteral("Current date: 2024-01-02 03:04:05")}}));
    runTask(logging.invokeMethod(QStringLiteral("logException"),
                                 QCborMap{{QStringLiteral("message"), QStringLiteral("QX-1812")},
                                          {QStringLiteral("unhandled"), false},
                                          {QStringLiteral("cause"), QStringLiteral("notes_model 12 in load")},
                                          {QStringLiteral("trace"), QCborArray()},
                                          {QStringLiteral("errorId"), QStringLiteral("QX-1812")}}));
    runTask(logging.invokeMethod(QStringLiteral("logException"),
                                 QCborMap{{QStringLiteral("message"), QStringLiteral("boom")},
                                          {QStringLiteral("unhandled"), true},
                                          {QStringLiteral("cause"), QStringLiteral("unknown")},
                                          {QStringLiteral("trace"), QCborArray()}}));
    QCOMPARE(trail->lines,
             (QStringList{QStringLiteral("UsageLoggerEvent: name = NoteOpen, from = diary"),
                          QStringLiteral("UsageLoggerEvent: name = PromoShown"),
                          QStringLiteral("activity Current date: 2024-01-02 03:04:05"),
                          QStringLiteral("exception Failure: QX-1812 (QX-1812) at notes_model 12 in load"),
                          QStringLiteral("exception Unhandled failure: boom at unknown")}));
}

namespace {

QString desktopEntryText()
{
    QFile entry(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
                QStringLiteral("/penwick-diary.desktop"));
    return entry.open(QIODevice::ReadOnly) ? QString::fromUtf8(entry.readAll()) : QString();
}

// The command of the entry's Exec line for `link`, as the generic xdg-open builds it: split on
// blanks, quotes and escapes taken literally, %u replaced.
QStringList splitOnBlanks(const QString& exec, const QString& link)
{
    QStringList out = exec.split(u' ', Qt::SkipEmptyParts);
    out.replaceInStrings(QRegularExpression(QStringLiteral("^%u$")), link);
    return out;
}

// ... and as a desktop that reads the entry by the book builds it: the string's escapes, then
// quoted arguments with their own escapes, %% for a percent sign.
QStringList splitAsWritten(QString exec, const QString& link)
{
    exec.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    QStringList out;
    QString word;
    bool inWord = false;
    bool inQuotes = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (inQuotes && c == u'\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == u'"') {
            inQuotes = !inQuotes;
            inWord = true;
        } else if (c == u'%' && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            word += code == u'u' ? link : QString(code);
            inWord = true;
        } else if (c == u' ' && !inQuotes) {
            if (inWord)
                out << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        out << word;
    return out;
}

} // namespace

void TestHostLinks::desktopEntryKeepsTheDataFolderForEveryOpener_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "/srv/diaries/anna";
    QTest::newRow("blank") << "/home/anna/My Diary";
    QTest::newRow("two blanks in a row") << "/home/anna/a  b";
    QTest::newRow("quotes, percent, dollar") << "/srv/diaries/anna's 100% \"best\" $HOME";
    QTest::newRow("backslash and star") << "/srv/diaries/a\\b*";
    QTest::newRow("not ASCII") << "/home/jürgen/Tagebuch ✓";
}

void TestHostLinks::desktopEntryKeepsTheDataFolderForEveryOpener()
{
    QFETCH(QString, folder);
    QCOMPARE(host::registerSchemeHandler(QStringLiteral("/opt/penwick/diary"), folder), QString());
    const QString text = desktopEntryText();
    static const QRegularExpression execLine(QStringLiteral("^Exec=(.*)$"), QRegularExpression::MultilineOption);
    const QString exec = execLine.match(text).captured(1);
    QVERIFY2(!exec.isEmpty(), qPrintable(text));
    const QString link = QStringLiteral("wrenjot://add_note");
    for (const QStringList& command : {splitOnBlanks(exec, link), splitAsWritten(exec, link)}) {
        QCOMPARE(command.first(), QStringLiteral("/opt/penwick/diary"));
        const auto parsed = host::parseOptions(command);
        QVERIFY2(!parsed.error, qPrintable(parsed.error.value_or(QString())));
        QCOMPARE(parsed.options.dataDir, folder);
        QCOMPARE(parsed.options.link, link);
    }
}

void TestHostLinks::registersTheSchemeHandler()
{
    const QString data = QStringLiteral("/srv/diaries/anna");
    QCOMPARE(host::registerSchemeHandler(QStringLiteral("/opt/penwick/diary"), data), QString());
    const QString text = desktopEntryText();
    // A plain path stays as it is.
    QVERIFY2(text.contains(QStringLiteral("Exec=/opt/penwick/diary --data-dir /srv/diaries/anna %u")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("MimeType=x-scheme-handler/wrenjot;")));

    // A second registration replaces the default and keeps the user's other lines.
    const QString listPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/mimeapps.list");
    {
        QFile list(listPath);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("[Default Applications]\ntext/html=firefox.desktop\nx-scheme-handler/wrenjot=old.desktop\n");
    }
    QCOMPARE(host::registerSchemeHandler(QStringLiteral("/opt/penwick/diary"), data), QString());
    QFile list(listPath);
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(list.readAll()),
             QStringLiteral("[Default Applications]\ntext/html=firefox.desktop\n"
                            "x-scheme-handler/wrenjot=penwick-diary.desktop;\n"));
}

void TestHostLinks::crossPromotionLinksGoToTheUrlOpener_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("canLaunch");
    QTest::addColumn<bool>("opened");
    QTest::newRow("installed app") << "sunquill://" << true << true;
    QTest::newRow("app not installed") << "otherapp://" << false << true; // the desktop decides
    QTest::newRow("store page") << "https://apps.apple.com/app/id6443000002" << true << true;
    QTest::newRow("app link with a path") << "sunquill://settings/reset" << false << false;
    QTest::newRow("plain http") << "http://apps.apple.com/app/id1" << false << false;
    QTest::newRow("local file") << "file:///etc/passwd" << false << false;
    QTest::newRow("script") << "javascript:alert(1)" << false << false;
    QTest::newRow("not a link") << "" << false << false;
}

// The cross-promotion banner's channel answers through the desktop's URL opener, recorded here.
void TestHostLinks::crossPromotionLinksGoToTheUrlOpener()
{
    QFETCH(QString, url);
    QFETCH(bool, canLaunch);
    QFETCH(bool, opened);
    auto recorder = std::make_shared<corekit::RecordingUrlOpener>(QSet<QString>{"sunquill", "https", "http", "file"});
    corekit::UrlOpener::install(recorder);
    platform::MessengerPair messengers;
    host::HostChannels channels(messengers.host.get(), host::HostOptions{});
    platform::MethodChannel app(QString::fromLatin1(plinth::CrossPromotionUrls::channelName), messengers.app.get());
    const QCborMap args{{QStringLiteral("url"), url}};
    const bool answered = runTask(app.invokeMethod(QStringLiteral("canLaunch"), args)).toBool();
    const bool launched = runTask(app.invokeMethod(QStringLiteral("launch"), args)).toBool();
    corekit::UrlOpener::install(nullptr);
    QCOMPARE(answered, canLaunch);
    QCOMPARE(launched, opened);
    QCOMPARE(recorder->opened(), opened ? QList<QUrl>{QUrl(url)} : QList<QUrl>{});
}

QTEST_MAIN(TestHostLinks)
#include "tst_host_links.moc"
