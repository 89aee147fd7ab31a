// A long entry on the note screen inside the running app root: read, it shows its text wherever it
// is scrolled to, by wheel steps or by jumps, down and back up, at the sizes a diary holds and at
// megabytes; a long paste goes in while the screen says it is busy, holds the taps on the text
// meanwhile, and a Done tapped meanwhile saves all of it.
// Saves long_entry_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "app_models.h"
#include "screen_test.h"
#include "ads/ads_plugin.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "repository/notes_model.h"
#include "screen_items.h"
#include "service/templates/templates_model.h"
#include "note_screen_cubit.h"
#include "rich_text_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>
#include <nlohmann/json.hpp>
#include <testing/fake_host.h>
#include <testing/stepped_animations.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

// `count` sentences of about 60 characters, told apart by their number.
QString sentences(int count, int from = 0)
{
    QString text;
    text.reserve(count * 64);
    for (int i = from; i < from + count; ++i)
        text += QStringLiteral("Sentence %1 tells of herons fishing at dusk by the reeds. ").arg(i);
    return text;
}

// One paragraph of `characters` characters at least.
QString oneLine(int characters)
{
    return sentences(characters / 58 + 1).left(characters).trimmed();
}

// Paragraphs of one or two sentences, one per line, `characters` in all.
QString paragraphs(int characters)
{
    QString text;
    for (int i = 0; text.size() < characters; i += 2)
        text += sentences(1 + i % 2, i).trimmed() + u'\n';
    return text.trimmed();
}

// Long one-line runs between stretches of paragraphs, `characters` in all.
QString mixed(int characters, int run)
{
    QString text;
    for (int i = 0; text.size() < characters; ++i)
        text += (i % 2 ? paragraphs(run / 2) : oneLine(run)) + u'\n';
    return text.trimmed();
}

} // namespace

class TestLongEntryScreen : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void readWholeWhereverScrolled_data();
    void readWholeWhereverScrolled();
    void longPasteShowsBusyAndDoneWaitsForIt();

private:
    void prepareStart() override;
    void started() override;
    void initCase() override;
    void cleanupCase() override;
    QQuickItem* page() const { return currentPage(root()); }
    NoteScreenCubit* cubit() const { return pageCubit<NoteScreenCubit>(); }
    Note storeText(const QString& text);
    // Opens the entry read and waits for all of its `characters` to be in the view's document.
    void openEntry(const Note& note, int characters);
    // The stretches of the body's text in view that show no text, as "from-to" in window pixels.
    QStringList blankStretches(const QImage& shot) const;
    QStringList eventNames() const;
};

void TestLongEntryScreen::prepareStart()
{
    // A saved entry asks for an interstitial.
    const QString ads = QString::fromLatin1(AdsPlugin::channelName);
    m_root.host.serve(ads);
    for (const char* method : {"showInterstitial", "forbidAppShutdown", "allowAppShutdown"})
        m_root.host.script(ads, method, FakeHost::Answer::with(QCborValue(nullptr)));
}

void TestLongEntryScreen::started()
{
    runTask(appModels().get<TemplatesModel>()->setTemplateTutorialMode(TemplateTutorialMode::none));
}

void TestLongEntryScreen::initCase()
{
    runTask(NotesModel::instance().clearDatabase());
}

void TestLongEntryScreen::cleanupCase()
{
    auto& navigator = NavigationService::navigator();
    while (navigator.topRouteName() != QLatin1String("/main") && navigator.canPop())
        navigator.pop();
    QVERIFY(waitUntil([&] { return settled(); }, 20000));
}

Note TestLongEntryScreen::storeText(const QString& text)
{
    const qint64 at = QDateTime(QDate(2024, 3, 4), QTime(9, 30)).toSecsSinceEpoch();
    nlohmann::ordered_json delta = nlohmann::ordered_json::array();
    delta.push_back({{"insert", (text + u'\n').toStdString()}});
    const Note note(NoteFields{.id = -1,
                               .dateTimeKey = at,
                               .creationDateTimeKey = at,
                               .mood = 3,
                               .title = QStringLiteral("Long"),
                               .content = QString::fromStdString(delta.dump()),
                               .shouldUpdateStickerPosition = false});
    const qint64 id = runTask(NotesModel::instance().addNote(note));
    // Opened as after a restart: read back from the file.
    runTask(NotesModel::instance().loadDataFromDatabase());
    for (const Note& stored : NotesModel::instance().notesExpanded())
        if (stored.id() == id)
            return stored;
    return note;
}

void TestLongEntryScreen::openEntry(const Note& note, int characters)
{
    NavigationService::navigator().pushNamed(QStringLiteral("/note"), QVariant::fromValue(NoteScreenArguments::forEntry(note)));
    QVERIFY(waitUntil([&] { return page() && page()->objectName() == QLatin1String("route:/note") && settled() && cubit(); },
                      60000));
    // Read, the lines after the first screens follow the first frame.
    QVERIFY(waitUntil([&] { return cubit()->richText()->document()->characterCount() > characters; }, 60000));
    // The page's column takes the text's new height at its next layout pass.
    QVERIFY(waitUntil([&] {
        return item(QStringLiteral("noteScroll"))->property("contentHeight").toReal() >
               item(QStringLiteral("field:body"))->height();
    }));
}

QStringList TestLongEntryScreen::blankStretches(const QImage& shot) const
{
    QQuickItem* scroll = item(QStringLiteral("noteScroll"));
    QQuickItem* area = item(QStringLiteral("field:body"));
    const QColor pageColor = qvariant_cast<QColor>(page()->property("color"));
    // The text's own box (below the area's top padding), as far as the scroll view shows it;
    // the scroll bar's side left out.
    const qreal top = area->property("topPadding").toReal();
    const QRectF text = area->mapRectToScene(QRectF(0, top, area->width(), area->property("contentHeight").toReal()));
    const QRectF shown = scroll->mapRectToScene(QRectF(0, 0, scroll->width() - 24, scroll->height()));
    const QRect box = text.intersected(shown).toAlignedRect().intersected(shot.rect());
    // A stretch as high as two lines holds some text wherever the text goes on.
    constexpr int stretch = 56;
    QStringList blank;
    for (int y = box.top(); y + stretch <= box.bottom(); y += stretch) {
        bool inked = false;
        for (int row = y; row < y + stretch && !inked; ++row)
            for (int x = box.left(); x < box.right() && !inked; ++x)
                inked = qAbs(shot.pixelColor(x, row).lightness() - pageColor.lightness()) > 100;
        if (!inked)
            blank << QStringLiteral("%1-%2").arg(y).arg(y + stretch);
    }
    return blank;
}

void TestLongEntryScreen::readWholeWhereverScrolled_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("one line of 5,000 characters") << oneLine(5000);
    QTest::newRow("paragraphs, 30 KB") << paragraphs(30000);
    QTest::newRow("mixed, 60 KB") << mixed(60000, 6000);
    QTest::newRow("mixed, 2 MB") << mixed(2 * 1024 * 1024, 100000);
    QTest::newRow("mixed, 4 MB") << mixed(4 * 1024 * 1024, 200000);
}

// Wheel steps down to past the first screens and back, then jumps to far places and back up:
// at every stop, once the page is at rest, each stretch of the text in view shows text.
void TestLongEntryScreen::readWholeWhereverScrolled()
{
    QFETCH(QString, text);
    openEntry(storeText(text), int(text.size()));
    QQuickItem* scroll = item(QStringLiteral("noteScroll"));
    QVERIFY(scroll);
    const qreal bottom = scroll->property("contentHeight").toReal() - scroll->height();
    QVERIFY(bottom > scroll->height());
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').remove(u',');
    int stop = 0;
    const auto checkStop = [&](const QString& how) {
        const QImage shot = saveScreenshot(view(), QStringLiteral("long_entry_%1_%2").arg(tag).arg(stop++, 2, 10, QChar(u'0')));
        const QStringList blank = blankStretches(shot);
        QVERIFY2(blank.isEmpty(), qPrintable(QStringLiteral("%1, at %2 of %3: blank at %4")
                                                 .arg(how)
                                                 .arg(scroll->property("contentY").toReal())
                                                 .arg(bottom)
                                                 .arg(blank.join(u' '))));
    };

    {
        // Wheel notches as a mouse sends them, each left to come to rest on the stepped clock.
        platform::testing::SteppedAnimations clock;
        const QPointF at = scroll->mapToScene(QPointF(scroll->width() / 2, scroll->height() / 2));
        ulong timestamp = 1000;
        const auto wheel = [&](int notches) {
            for (int i = 0; i < std::abs(notches); ++i) {
                QWheelEvent event(at, view()->mapToGlobal(at), QPoint(), QPoint(0, notches < 0 ? -120 : 120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                // A notch every 50 ms, as a wheel turned briskly sends them.
                event.setTimestamp(timestamp += 50);
                QCoreApplication::sendEvent(view(), &event);
                clock.step(std::chrono::milliseconds(50));
            }
            for (int i = 0; i < 100 && scroll->property("moving").toBool(); ++i)
                clock.step(std::chrono::milliseconds(100));
            QVERIFY(!scroll->property("moving").toBool());
        };
        // Down a notch at a time, then faster, then 30 notches at once; back up the same way.
        for (const int notches : {-1, -1, -1, -1, -3, -3, -3, -30, 1, 1, 1, 1, 3, 3, 3, 30}) {
            wheel(notches);
            checkStop(QStringLiteral("wheeled %1").arg(notches));
        }
    }
    // Jumps, as the scroll bar's handle dragged far makes them.
    for (const qreal share : {0.5, 1.0, 0.75, 0.1, 0.9, 0.02, 0.3}) {
        scroll->setProperty("contentY", bottom * share);
        checkStop(QStringLiteral("jumped"));
    }
}

QStringList TestLongEntryScreen::eventNames() const
{
    QStringList names;
    for (const FakeHost::Call& call : m_root.host.calls(AppRootFixture::loggingChannel, QStringLiteral("trackEvent")))
        names << call.arguments.toMap().value(QStringLiteral("name")).toString();
    return names;
}

// A paste of 2 MB into an entry being edited: while it goes in, the screen shows that it is busy
// and the taps on the text are held, so nothing lands inside it; keys typed meanwhile go in after
// it, as typed; a Done tapped meanwhile saves the entry with all of it once it is in.
void TestLongEntryScreen::longPasteShowsBusyAndDoneWaitsForIt()
{
    openEntry(storeText(QStringLiteral("START")), 5);
    tapItem(view(), item(QStringLiteral("btn:edit")));
    QVERIFY(waitUntil([&] { return !cubit()->view().readOnly && item(QStringLiteral("btn:done")) && settled(); }));
    QQuickItem* area = item(QStringLiteral("field:body"));
    QQuickItem* done = item(QStringLiteral("btn:done"));
    RichTextController* text = cubit()->richText();
    area->forceActiveFocus();
    QTest::keyClick(view(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(area->property("cursorPosition").toInt(), 5);
    QVERIFY(waitForStillPicture(view(), 5000));

    const QString pasted = mixed(2 * 1024 * 1024, 50000);
    QGuiApplication::clipboard()->setText(pasted);
    m_root.host.clearCalls();
    {
        // The busy sign fades in on the stepped clock.
        platform::testing::SteppedAnimations clock;
        QTest::keySequence(view(), QKeySequence::Paste);
        QVERIFY(text->property("takingPaste").toBool());
        // A frame starts the fade, the next shows where the clock has taken it.
        view()->grabWindow();
        clock.step(std::chrono::milliseconds(300));
        saveScreenshot(view(), QStringLiteral("long_entry_paste_busy"), ShotMoment::Now);
    }
    QQuickItem* busy = item(QStringLiteral("pasteBusy"));
    QVERIFY(busy && busy->isVisible());

    // A tap on the text and a key: the caret stays where the paste goes in, the key waits.
    QQuickItem* scroll = item(QStringLiteral("noteScroll"));
    const QRectF shown = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()))
                             .intersected(scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height())));
    QVERIFY(!shown.isEmpty());
    QTest::mouseClick(view(), Qt::LeftButton, {}, shown.center().toPoint());
    QTest::keyClick(view(), Qt::Key_X);
    QVERIFY(text->property("takingPaste").toBool());
    // Done, before the paste is in: nothing is saved of half of it.
    tapItem(view(), done);
    QVERIFY(text->property("takingPaste").toBool());
    QVERIFY(!eventNames().contains(QStringLiteral("NoteSaveClick")));

    QVERIFY(waitUntil([&] { return cubit()->view().readOnly; }, 60000));
    QVERIFY(!busy->isVisible());
    // The caret went along to the paste's end and the key went in there; the tap took it nowhere.
    QCOMPARE(area->property("cursorPosition").toInt(), 5 + pasted.size() + 1);
    QVERIFY(waitUntil([&] { return eventNames().contains(QStringLiteral("NoteSaveClick")); }));
    QCOMPARE(eventNames().count(QStringLiteral("NoteSaveClick")), 1);
    const QList<Note> notes = NotesModel::instance().notesExpanded();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().text().size(), pasted.size() + 6);
    QVERIFY(notes.first().text() == QStringLiteral("START") + pasted + u'x');
    saveScreenshot(view(), QStringLiteral("long_entry_paste_saved"));
}

QTEST_MAIN(TestLongEntryScreen)
#include "tst_long_entry_screen.moc"
