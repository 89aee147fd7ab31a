/*
 * Checks the widget from its mood values and texts up to real clicks and pictures of its windows.
 * A recorder takes the desktop's place for the whole run, and its list is emptied before each
 * test, so a test compares just the links its own clicks opened. Texts follow the process-wide
 * default locale, which one test changes and then sets to US English for those after it. The
 * screenshots are saved, not compared with anything.
 */
#include "glancer/mood_widget_views.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVersionNumber>

using namespace glancer;

namespace {

// Takes the app's links in place of the desktop, so nothing is opened.
class LinkRecorder : public QObject {
    Q_OBJECT
public:
    QStringList links;
public Q_SLOTS:
    void handle(const QUrl& url) { links << url.toString(); }
};

QString outputFolder() {
    const QString root = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::tempPath()) + "/glancer";
    QDir().mkpath(root);
    return root;
}

void setDark(QWidget& widget, bool dark) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, dark ? QColor("#000000") : QColor("#F2F2F7"));
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    widget.setPalette(palette);
}

} // namespace

class TestGlancer : public QObject {
    Q_OBJECT
    LinkRecorder m_recorder;

private Q_SLOTS:
    // Qt looks the slot up by this name at run time, so renaming handle() breaks the recording
    // without a compile error. Qt does not own the recorder, so it has to live until
    // cleanupTestCase() takes it out.
    void initTestCase() { QDesktopServices::setUrlHandler(kScheme, &m_recorder, "handle"); }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(kScheme); }
    void init() { m_recorder.links.clear(); }

    void moods() {
        QStringList raw, pictures, links;
        for (Mood mood : allMoods()) {
            raw << rawValue(mood);
            pictures << pictureName(mood);
            links << link(mood).toString();
            QCOMPARE(moodFromRawValue(rawValue(mood)), std::optional<Mood>(mood));
        }
        QCOMPARE(raw, (QStringList{"mood_1", "mood_2", "mood_3", "mood_4", "mood_5"}));
        QCOMPARE(pictures, (QStringList{"Mood_1", "Mood_2", "Mood_3", "Mood_4", "Mood_5"}));
        QCOMPARE(links.at(2), QString("wrenjot://mood_3"));
        QCOMPARE(addNoteLink().toString(), QString("wrenjot://add_note"));
        // Matching is exact: these try the picture name's capital letter, a number past each end
        // of 1 to 5, a leading space and no text.
        for (const char* other : {"Mood_1", "mood_6", "mood_0", " mood_1", ""})
            QVERIFY2(!moodFromRawValue(QString::fromLatin1(other)), other);
    }

    void galleryAndTimeline() {
        using F = WidgetFamily;
        QCOMPARE(DiaryMoodWidget::supportedFamilies(QVersionNumber(15, 7)), std::vector<F>{F::systemMedium});
        QCOMPARE(DiaryMoodWidget::supportedFamilies(QVersionNumber(16, 0)),
                 (std::vector<F>{F::accessoryCircular, F::systemMedium}));
        QCOMPARE(GlancerBundle::widgets().size(), std::size_t(1));
        QCOMPARE(GlancerBundle::widgets().front().kind, QString("DiaryMoodWidget"));
        int calls = 0;
        // A failed QCOMPARE in here leaves just the lambda, so calls is raised first and the count
        // below still tells whether the callback ran.
        DairyMoodWidgetProvider().getTimeline([&](const Timeline& timeline) {
            ++calls;
            QCOMPARE(timeline.entries.size(), std::size_t(1));
            QCOMPARE(timeline.policy, Timeline::ReloadPolicy::never);
            QVERIFY(qAbs(timeline.entries.front().date.secsTo(QDateTime::currentDateTime())) < 5);
        });
        DairyMoodWidgetProvider().getSnapshot([&](const DiaryMoodWidgetEntry&) { ++calls; });
        QCOMPARE(calls, 2); // at once
    }

    void texts_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("question");
        QTest::newRow("en") << "en_US" << "How are you?";
        QTest::newRow("de") << "de_DE" << "Wie geht es dir?";
        QTest::newRow("zh_CN inherits zh") << "zh_CN" << "你感觉怎么样？";
        QTest::newRow("zh_TW") << "zh_TW" << "你感覺怎麼樣？";
        QTest::newRow("unknown → en") << "fi_FI" << "How are you?";
    }
    void texts() {
        QFETCH(QString, locale);
        QFETCH(QString, question);
        // resources::text() takes no locale, so the row's locale goes in through the default that
        // the whole process shares.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(resources::text("how_are_you"), question);
        QCOMPARE(resources::text("no_such_key"), QString("no_such_key"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Every supported locale has all four texts.
    void everyLocaleHasEveryText() {
        QFile file(":/glancer/texts.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject texts = QJsonDocument::fromJson(file.readAll()).object().value("texts").toObject();
        // The loop below sees just the locales that are present; this count catches one that went
        // missing, and has to change when one is added.
        QCOMPARE(texts.size(), 26);
        for (const QString& locale : texts.keys())
            for (const char* key : {"how_are_you", "mood_tracking", "mood_widget_discription", "Not implemented"})
                QVERIFY2(!texts.value(locale).toObject().value(key).toString().isEmpty(), qPrintable(locale + " " + key));
    }

    void mediumClicks() {
        GlancerWindow window(WidgetFamily::systemMedium);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* medium = qobject_cast<DiaryHomeScreenMoodSystemMediumWidget*>(window.entryView()->content());
        QVERIFY(medium);
        QCOMPARE(medium->question()->text(), QString("How are you?"));
        QCOMPARE(medium->moodButtons().size(), std::size_t(5));
        QTest::mouseClick(medium->moodButtons()[2], Qt::LeftButton);
        QTest::mouseClick(medium->addNoteButton(), Qt::LeftButton);
        // A label without text interaction passes the press on to its parent, so this counts as a
        // click on the surface and opens the bare scheme.
        QTest::mouseClick(medium->question(), Qt::LeftButton);
        // Five pixels in from the left and the bottom misses the buttons: the mood row starts at x
        // = 25.
        QTest::mouseClick(medium, Qt::LeftButton, {}, QPoint(5, medium->height() - 5));
        QCOMPARE(m_recorder.links, (QStringList{"wrenjot://mood_3", "wrenjot://add_note", "wrenjot://", "wrenjot://"}));
        // A drag moves the window and opens nothing.
        m_recorder.links.clear();
        // The pointer travels 55 pixels, far past Qt's usual drag distance of 10, and is let go
        // still inside the surface, so it is the movement that must hold back the link.
        QTest::mousePress(medium, Qt::LeftButton, {}, QPoint(5, 80));
        QTest::mouseMove(medium, QPoint(60, 80));
        QTest::mouseRelease(medium, Qt::LeftButton, {}, QPoint(60, 80));
        QVERIFY(m_recorder.links.isEmpty());

        // The arrangement: 16 in from the top and the sides, 28 by 28, moods 17 apart at their own size.
        const QRect add = medium->addNoteButton()->geometry();
        QCOMPARE(add.size(), QSize(28, 28));
        // QRect::right() is the last pixel inside, hence the 1: at a width of 338 the button
        // covers 294 to 321, and 338 - 321 - 1 = 16.
        QCOMPARE(medium->width() - add.right() - 1, 16);
        QCOMPARE(medium->question()->x(), 16);
        const auto& moods = medium->moodButtons();
        QCOMPARE(moods[0]->size(), QSize(44, 44));
        QCOMPARE(moods[1]->x() - moods[0]->geometry().right() - 1, 17);
        // Five moods of 44 and four gaps of 17 take 288 pixels; of 338 that leaves 50, so 25 on
        // each side.
        QCOMPARE(moods[0]->x(), medium->width() - moods[4]->geometry().right() - 1); // centred
        // Whichever of the button and the question reaches lower sets the limit. It is a lower
        // bound because the question's height can vary with the font.
        QVERIFY(moods[0]->y() >= qMax(add.bottom(), medium->question()->geometry().bottom()) + 24);
    }

    void circularAndOthers() {
        GlancerWindow window(WidgetFamily::accessoryCircular);
        window.show();
        auto* round = window.entryView()->content();
        QVERIFY(qobject_cast<LockScreenAccessoryCircularWidget*>(round));
        QTest::mouseClick(round, Qt::LeftButton, {}, QPoint(38, 38));
        // (10, 60) is about 36 pixels from the centre at (38, 38), just within the circle's radius
        // of 38, so the rim is tried as well as the middle.
        QTest::mouseClick(round, Qt::LeftButton, {}, QPoint(10, 60));
        QCOMPARE(m_recorder.links, (QStringList{"wrenjot://add_note", "wrenjot://add_note"}));

        GlancerWindow large(WidgetFamily::systemLarge);
        auto* label = qobject_cast<QLabel*>(large.entryView()->content());
        QVERIFY(label);
        QCOMPARE(label->text(), QString("Not implemented"));
    }

    void screenshots_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screenshots() {
        QFETCH(bool, dark);
        const QString suffix = dark ? "_dark" : "_light";
        for (WidgetFamily family : {WidgetFamily::systemMedium, WidgetFamily::accessoryCircular}) {
            GlancerWindow window(family);
            // Set on the window before it is shown, so the views inside can inherit the colours
            // for their first painting.
            setDark(window, dark);
            window.show();
            QCoreApplication::processEvents();
            // On a wallpaper-like backdrop, as on the desktop.
            const QSize size = window.size() + QSize(48, 48);
            QImage shot(size, QImage::Format_ARGB32);
            shot.fill(dark ? QColor("#1B2A3A") : QColor("#C9D6E3"));
            QPainter painter(&shot);
            painter.drawPixmap(24, 24, window.grab());
            painter.end();
            const QString name = family == WidgetFamily::systemMedium ? "medium" : "circular";
            QVERIFY(shot.save(outputFolder() + "/" + name + suffix + ".png"));
        }
    }
};

QTEST_MAIN(TestGlancer)
#include "tst_glancer.moc"
