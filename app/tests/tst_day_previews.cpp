// The day cards, the diary feed and the search results inside the running app root: the
// list models (checked by QAbstractItemModelTester), the promotion slot, what a card shows,
// its long-press menu and deletion, and the first-frame and keystroke figures.
// Saves day_previews_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "app_models.h"
#include "screen_test.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "repository/notes_model.h"
#include "repository/note_text_style.h"
#include "repository/sqlite_database_provider.h"
#include "screen_items.h"
#include "common/toast_host.h"
#include "day_preview/note_day_preview_list_model.h"
#include "day_preview/note_day_preview_state.h"
#include "day_preview/painted_text.h"
#include "models/settings_model.h"
#include "util/image_helper.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QSignalSpy>
#include <QTimer>
#include <font_loader.h>
#include <nlohmann/json.hpp>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::FakeHost;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

qint64 keyOf(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 9, day), QTime(hour, minute)).toSecsSinceEpoch();
}

QString contentOf(const QString& text)
{
    nlohmann::ordered_json delta = nlohmann::ordered_json::array();
    delta.push_back({{"insert", (text + u'\n').toStdString()}});
    return QString::fromStdString(delta.dump());
}

Note entry(qint64 key, const QString& title, const QString& text, int mood = 0, const QString& images = {},
           const QString& style = {})
{
    return Note(NoteFields{.id = -1,
                           .dateTimeKey = key,
                           .creationDateTimeKey = key,
                           .mood = mood,
                           .title = title,
                           .content = text.isEmpty() ? QStringLiteral("[]") : contentOf(text),
                           .images = images,
                           .style = style});
}

// A small photo file under the diary's photo folder.
QString writePhoto(const QString& name, QColor color)
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(color);
    const QString path = ImageHelper::getImagePath(name);
    image.save(path, "JPG");
    return path;
}

const QString loggingChannel = AppRootFixture::loggingChannel;

// The preview's repeating timer that lays the rest of a long text out a slice at a time: running
// while some is left.
QTimer* layoutRunOf(QQuickItem* body) {
    for (QTimer* timer : body->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        if (!timer->isSingleShot() && timer->interval() == 0)
            return timer;
    return nullptr;
}

} // namespace

class TestDayPreviews : public ScreenTest {
    Q_OBJECT
public:
    TestDayPreviews() : ScreenTest(QStringLiteral("/main"), 20000) {}

private Q_SLOTS:

    void promotionPosition_data();
    void promotionPosition();
    void feedRows();
    void feedRenewsOnlyTheChangedDay();
    void searchResults();
    void cardShows_data();
    void cardShows();
    void cardPutsBackTheDeletedEntry();
    void emptyCardIsReported();
    void timeOfDayHasAPlainSpace();
    void feedAndSearchOnScreen_data();
    void feedAndSearchOnScreen();
    void longPressMenu_data();
    void longPressMenu();
    void extractShowsAtMostThreeLines_data();
    void extractShowsAtMostThreeLines();
    void extractInTheEntrysFontStyle_data();
    void extractInTheEntrysFontStyle();
    void feedInFontStylesOnScreen();
    void longExtractExpandsLegibly();
    void longTitleOrParagraphShowsAtOnce_data();
    void longTitleOrParagraphShowsAtOnce();
    void scrollThumbOfALongFeedCanBeSeen();
    void pictureCornersAreRound();
    void emojiOnCardsInColour();
    void paragraphReadsAsInTheEditor_data();
    void paragraphReadsAsInTheEditor();
    void firstFrameAndKeystroke();

private:
    void prepareStart() override;
    void started() override;
    void stopping() override;
    void initCase() override;
    // The diary becomes exactly these entries (ids 1, 2, …).
    void seed(const QList<Note>& notes)
    {
        QList<Note> numbered;
        for (qsizetype i = 0; i < notes.size(); ++i)
            numbered << notes[i].copyWith({.id = i + 1});
        runTask(NotesModel::instance().replaceWith(numbered));
    }
    // The 1, 1 and 5 entries of three days, with photos, moods and stickers-free text.
    void seedThreeDays();
    // A QML item over the current page of the root view.
    QQuickItem* place(const QByteArray& qml);
    QStringList logExceptionIds() const;
    QStringList events() const;
    QImage shoot(const QString& name);
    // Scrolls `list` to `contentY` and tells whether the preview `body` in it shows dark glyphs
    // over the middle of `page`, painted no taller than the window.
    bool legibleAt(QQuickItem* page, QQuickItem* list, QQuickItem* body, qreal contentY);
    // A preview in a flickable over the current page.
    QQuickItem* placeLongPreview();
    QQuickWindow* window() const { return m_root.view.get(); }
    QQuickItem* rootItem() const { return m_root.view->rootObject(); }

    std::unique_ptr<QQuickItem> m_placed;
};

void TestDayPreviews::prepareStart()
{
    // The offscreen platform holds every frame it is asked for 5 ms (its default idle time), a
    // wait a phone's display does not add: the figures time the frames' own work.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
}

void TestDayPreviews::started()
{
    ImageHelper::initialize();
}

void TestDayPreviews::stopping()
{
    m_placed.reset();
}

void TestDayPreviews::initCase()
{
    m_placed.reset();
    NotesModel::instance().clearLastModifiedNoteInfo();
}

void TestDayPreviews::seedThreeDays()
{
    writePhoto("a.jpg", Qt::red);
    writePhoto("b.jpg", Qt::green);
    writePhoto("c.jpg", Qt::blue);
    writePhoto("d.jpg", Qt::yellow);
    writePhoto("e.jpg", Qt::magenta);
    writePhoto("f.jpg", Qt::cyan);
    seed({entry(keyOf(20, 21, 5), "Evening walk", "The river was calm and the air smelled of rain.", 4),
          entry(keyOf(19, 8, 30), {}, {}, 2),
          entry(keyOf(18, 22), "Six photos", "A long day out.", 5, "a.jpg,b.jpg,c.jpg,d.jpg,e.jpg,f.jpg"),
          entry(keyOf(18, 18), "Dinner", "Pasta with friends.", 3),
          entry(keyOf(18, 14), {}, "Only some text here, nothing else.", 0),
          entry(keyOf(18, 11), "Coffee", {}, 1),
          entry(keyOf(18, 9), "Morning", "Woke up early. " + QString("Lots to say. ").repeated(20), 3)});
}

QQuickItem* TestDayPreviews::place(const QByteArray& qml)
{
    QQmlComponent component(m_root.view->engine());
    component.setData("import QtQuick\nimport Diary.Feed\n" + qml, QUrl(QStringLiteral("qrc:/test/Placed.qml")));
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    QQuickItem* page = currentPage(rootItem());
    item->setParentItem(page ? page : rootItem());
    item->setWidth(item->parentItem()->width());
    item->setHeight(item->parentItem()->height());
    m_placed.reset(item);
    return item;
}

QStringList TestDayPreviews::logExceptionIds() const
{
    QStringList ids;
    for (const auto& call : m_root.host.calls(loggingChannel, "logException"))
        ids << call.arguments.toMap().value(QStringLiteral("errorId")).toString();
    return ids;
}

QStringList TestDayPreviews::events() const
{
    return m_root.trackedEvents();
}

QImage TestDayPreviews::shoot(const QString& name)
{
    return saveScreenshot(window(), "day_previews_" + name);
}

void TestDayPreviews::promotionPosition_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<int>("position"); // -1: no slot
    QTest::newRow("2 entries in all") << QList<int>{1, 1} << -1;
    QTest::newRow("1, 1, 5") << QList<int>{1, 1, 5} << 3;
    QTest::newRow("first day holds 3") << QList<int>{3, 1} << 1;
    QTest::newRow("one day of 4") << QList<int>{4} << 1;
    QTest::newRow("1, 2") << QList<int>{1, 2, 6} << 2;
    QTest::newRow("empty") << QList<int>{} << -1;
}

void TestDayPreviews::promotionPosition()
{
    QFETCH(QList<int>, counts);
    QFETCH(int, position);
    std::vector<qsizetype> c(counts.begin(), counts.end());
    QCOMPARE(NoteDayPreviewListModel::promotionPositionFor(c).value_or(-1), position);
}

void TestDayPreviews::feedRows()
{
    seedThreeDays();
    NoteDayPreviewListModel feed;
    QAbstractItemModelTester tester(&feed, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto at = [&](int row, NoteDayPreviewListModel::Role role) { return feed.index(row).data(role); };

    // Days of 1, 1 and 5 entries: the slot is the fourth item and the last.
    QCOMPARE(feed.rowCount(), 4);
    QCOMPARE(feed.promotionPositionOrNone(), 3);
    const QStringList kinds{"day", "day", "day", "promotion"};
    for (int row = 0; row < 4; ++row)
        QCOMPARE(at(row, NoteDayPreviewListModel::KindRole).toString(), kinds[row]);
    QCOMPARE(at(1, NoteDayPreviewListModel::HasBottomBorderRole).toBool(), true);
    QCOMPARE(at(2, NoteDayPreviewListModel::HasBottomBorderRole).toBool(), false); // the slot follows
    QCOMPARE(at(2, NoteDayPreviewListModel::BottomPaddingRole).toInt(), 16);
    QCOMPARE(at(2, NoteDayPreviewListModel::NotesRole).value<QList<Note>>().size(), 5);
    QCOMPARE(at(3, NoteDayPreviewListModel::BottomPaddingRole).toInt(), 24);
    QCOMPARE(at(3, NoteDayPreviewListModel::DayIndexRole).toInt(), -1);

    // Search mode with an empty query: the feed without the slot; its last card has 44 below.
    feed.setSearchMode(true);
    QCOMPARE(feed.rowCount(), 3);
    QCOMPARE(at(2, NoteDayPreviewListModel::BottomPaddingRole).toInt(), 44);
    QCOMPARE(at(2, NoteDayPreviewListModel::IsLastItemRole).toBool(), true);
    feed.setSearchMode(false);
    QCOMPARE(feed.rowCount(), 4);

    // Two entries in all: no slot; the third one brings it after the day that completes 3.
    seed({entry(keyOf(5, 9), "a", {}), entry(keyOf(4, 9), "b", {})});
    QCOMPARE(feed.rowCount(), 2);
    QCOMPARE(feed.promotionPositionOrNone(), -1);
    runTask(NotesModel::instance().addNote(entry(keyOf(4, 10), "c", {})));
    QCOMPARE(feed.rowCount(), 3);
    QCOMPARE(feed.promotionPositionOrNone(), 2);
    QCOMPARE(at(2, NoteDayPreviewListModel::KindRole).toString(), "promotion");
}

void TestDayPreviews::feedRenewsOnlyTheChangedDay()
{
    seedThreeDays();
    NoteDayPreviewListModel feed;
    QAbstractItemModelTester tester(&feed, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QString olderKey = feed.index(2).data(NoteDayPreviewListModel::CardKeyRole).toString();
    QSignalSpy removed(&feed, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&feed, &QAbstractItemModel::rowsInserted);

    // A new entry on the third day: that card alone is made again, and it animates the entry.
    const QString newestKey = feed.index(0).data(NoteDayPreviewListModel::CardKeyRole).toString();
    runTask(NotesModel::instance().addNote(entry(keyOf(18, 23), "Late", "Night thoughts.")));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(removed[0][1].toInt(), 2);
    QCOMPARE(removed[0][2].toInt(), 2);
    QCOMPARE(inserted[0][1].toInt(), 2);
    QCOMPARE(feed.index(0).data(NoteDayPreviewListModel::CardKeyRole).toString(), newestKey);
    QVERIFY(feed.index(2).data(NoteDayPreviewListModel::CardKeyRole).toString() != olderKey);
    QVERIFY(feed.index(2).data(NoteDayPreviewListModel::LastInsertedNoteRole).isValid());
    QVERIFY(!feed.index(0).data(NoteDayPreviewListModel::LastInsertedNoteRole).isValid());
    NotesModel::instance().clearLastModifiedNoteInfo();

    // Deleting the only entry of a day keeps the day until its card has played the
    // disappearance, then the day goes.
    const Note only = NotesModel::instance().getNotes(1).first();
    runTask(NotesModel::instance().deleteNote(only));
    QCOMPARE(feed.rowCount(), 4);
    QCOMPARE(feed.index(1).data(NoteDayPreviewListModel::NotesRole).value<QList<Note>>().size(), 0);
    QVERIFY(feed.index(1).data(NoteDayPreviewListModel::LastDeletedNoteRole).isValid());
    feed.cardAnimationEnded();
    QCOMPARE(feed.rowCount(), 3);
    QCOMPARE(feed.index(1).data(NoteDayPreviewListModel::NotesRole).value<QList<Note>>().size(), 6);

    // The calendar's card may be the one that plays it (the feed's card was never made, out of
    // view): the feed lists the days anew all the same, with no empty day left.
    NoteDayPreviewDay calendarCard;
    calendarCard.setDate(NotesModel::instance().getNotes(0).first().dateTime());
    runTask(NotesModel::instance().deleteNote(NotesModel::instance().getNotes(0).first()));
    QCOMPARE(feed.rowCount(), 3);
    QVERIFY(calendarCard.lastDeletedNote().isValid());
    calendarCard.cardAnimationEnded();
    QCOMPARE(feed.rowCount(), 2);
    QCOMPARE(feed.index(0).data(NoteDayPreviewListModel::KindRole).toString(), "day");
    QCOMPARE(feed.index(0).data(NoteDayPreviewListModel::NotesRole).value<QList<Note>>().size(), 6);
    QCOMPARE(feed.index(1).data(NoteDayPreviewListModel::KindRole).toString(), "promotion");
}

void TestDayPreviews::searchResults()
{
    seedThreeDays();
    NoteDayPreviewSearchListModel results;
    QAbstractItemModelTester tester(&results, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const auto titles = [&] {
        QStringList out;
        for (const Note& note : results.results())
            out << note.title();
        return out;
    };
    results.setQuery("a");
    QCOMPARE(results.results(), NotesModel::instance().search("a"));
    QVERIFY(results.rowCount() >= 4);
    // Two results of one day are two cards, each of one entry.
    QCOMPARE(results.index(0).data(NoteDayPreviewSearchListModel::NotesRole).value<QList<Note>>().size(), 1);

    // Typing on keeps the cards still found: rows go, nothing is reset.
    QSignalSpy reset(&results, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&results, &QAbstractItemModel::rowsRemoved);
    results.setQuery("as");
    QCOMPARE(reset.size(), 0);
    QVERIFY(removed.size() >= 1);
    QCOMPARE(results.results(), NotesModel::instance().search("as"));
    QCOMPARE(titles(), (QStringList{"Evening walk", "Dinner"}));
    QCOMPARE(results.index(0).data(NoteDayPreviewSearchListModel::HasBottomBorderRole).toBool(), true);
    QCOMPARE(results.index(1).data(NoteDayPreviewSearchListModel::HasBottomBorderRole).toBool(), false);

    // Erasing a letter finds more: rows come, the cards still found stay.
    QSignalSpy inserted(&results, &QAbstractItemModel::rowsInserted);
    results.setQuery("a");
    QCOMPARE(reset.size(), 0);
    QVERIFY(inserted.size() >= 1);
    QCOMPARE(results.results(), NotesModel::instance().search("a"));
    QCOMPARE(results.index(results.rowCount() - 1).data(NoteDayPreviewSearchListModel::IsLastItemRole).toBool(), true);
    // Neither more nor fewer of the same: the list is made again.
    results.setQuery("pasta");
    QCOMPARE(reset.size(), 0);
    results.setQuery("walk");
    QCOMPARE(reset.size(), 1);
    QCOMPARE(titles(), (QStringList{"Evening walk"}));
    results.setQuery("");
    QCOMPARE(results.rowCount(), 0);

    // Many scattered rows going and coming (every other entry): the first runs go one by one,
    // the rest as one block; the rows stay the search's, and the first cards keep their rows.
    QList<Note> alternating;
    for (int i = 0; i < 60; ++i)
        alternating << entry(keyOf(1 + i / 3, 8 + i % 3 * 4), (i % 2 ? "Alpha " : "Beta ") + QString::number(i), {});
    seed(alternating);
    results.setQuery("a");
    QCOMPARE(results.rowCount(), 60);
    const QPersistentModelIndex first = results.index(0);
    const QString firstTitle = first.data(NoteDayPreviewSearchListModel::NotesRole).value<QList<Note>>().first().title();
    QSignalSpy signalsRemoved(&results, &QAbstractItemModel::rowsRemoved);
    results.setQuery("al");
    QCOMPARE(results.results(), NotesModel::instance().search("al"));
    QCOMPARE(results.rowCount(), 30);
    QVERIFY(signalsRemoved.size() <= 18);
    QVERIFY(first.isValid());
    QCOMPARE(first.data(NoteDayPreviewSearchListModel::NotesRole).value<QList<Note>>().first().title(), firstTitle);
    results.setQuery("a");
    QCOMPARE(results.results(), NotesModel::instance().search("a"));
    QCOMPARE(reset.size(), 1);
}

void TestDayPreviews::cardShows_data()
{
    QTest::addColumn<Note>("note");
    QTest::addColumn<qreal>("rowWidth");
    QTest::addColumn<QStringList>("shows"); // title, text, mood, "...", tiles
    QTest::newRow("only a mood") << entry(keyOf(3, 9, 5), {}, {}, 4) << 300.0
                                 << QStringList{"", "", "4", "", ""};
    QTest::newRow("title and text")
        << entry(keyOf(3, 9), "Title", "Text", 0) << 300.0 << QStringList{"Title", "Text", "0", "", ""};
    QTest::newRow("5 photos, room for 4")
        << entry(keyOf(3, 9), {}, {}, 0, "a.jpg,b.jpg,c.jpg,d.jpg,e.jpg") << 230.0
        << QStringList{"", "", "0", "", "0,0,0,1"};
    QTest::newRow("3 photos, room for 4")
        << entry(keyOf(3, 9), {}, {}, 0, "a.jpg,b.jpg,c.jpg") << 230.0 << QStringList{"", "", "0", "", "0,0,0"};
    const Note withSticker = entry(keyOf(3, 9), {}, {}, 0).copyWith(
        {.stickers = makeStickerList({StickerData{1, 1, StickerType::corgi}})});
    QTest::newRow("only stickers") << withSticker << 300.0 << QStringList{"", "", "0", "...", ""};
}

void TestDayPreviews::cardShows()
{
    QFETCH(Note, note);
    QFETCH(qreal, rowWidth);
    QFETCH(QStringList, shows);
    writePhoto("a.jpg", Qt::red);
    NoteDayPreviewState card;
    card.setInputs({note}, std::nullopt, std::nullopt, "diary");
    QAbstractItemModelTester tester(card.entries(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex row = card.entries()->index(0, 0);
    QVERIFY(!row.data(NotePreviewEntriesModel::TimeRole).toString().isEmpty());
    QCOMPARE(row.data(NotePreviewEntriesModel::TitleRole).toString(), shows[0]);
    QCOMPARE(row.data(NotePreviewEntriesModel::TextRole).toString(), shows[1]);
    QCOMPARE(row.data(NotePreviewEntriesModel::MoodRole).toString(), shows[2]);
    QCOMPARE(row.data(NotePreviewEntriesModel::StickersOnlyRole).toBool() ? "..." : "", shows[3]);
    QStringList more;
    for (const QVariant& tile : card.photoTiles(0, rowWidth))
        more << tile.toMap().value("more").toString();
    QCOMPARE(more.join(','), shows[4]);
    QCOMPARE(card.animation(), NoteDayPreviewState::Animation::None);
}

void TestDayPreviews::cardPutsBackTheDeletedEntry()
{
    const Note kept = entry(keyOf(7, 9), "kept", {}).copyWith({.id = 1});
    const Note gone = entry(keyOf(7, 12), "gone", {}).copyWith({.id = 2});
    NoteDayPreviewState card;
    QSignalSpy ended(&card, &NoteDayPreviewState::animationEnded);
    card.setInputs({kept}, std::nullopt, gone, "diary");
    QCOMPARE(card.notesToDisplay(), (QList<Note>{gone, kept}));
    QCOMPARE(card.animation(), NoteDayPreviewState::Animation::EntryDisappear);
    QCOMPARE(card.animatedRow(), 0);
    card.animationFinished();
    QCOMPARE(card.notesToDisplay(), QList<Note>{kept});
    QCOMPARE(ended.size(), 1);
    // The diary tells its views again: the entry stays gone, its disappearance is not replayed.
    card.setLastDeletedVariant(QVariant::fromValue(gone));
    card.setNotesVariant(QVariant::fromValue(QList<Note>{kept}));
    QCOMPARE(card.notesToDisplay(), QList<Note>{kept});
    QCOMPARE(card.animation(), NoteDayPreviewState::Animation::None);
    // Another deletion plays its own.
    const Note other = entry(keyOf(7, 15), "other", {}).copyWith({.id = 3});
    card.setLastDeletedVariant(QVariant::fromValue(other));
    card.setNotesVariant(QVariant::fromValue(QList<Note>{kept}));
    QCOMPARE(card.notesToDisplay(), (QList<Note>{other, kept}));
    QCOMPARE(card.animation(), NoteDayPreviewState::Animation::EntryDisappear);

    NoteDayPreviewState single;
    single.setInputs({}, std::nullopt, gone, "diary");
    QCOMPARE(single.animation(), NoteDayPreviewState::Animation::CardDisappear);
    single.animationFinished();
    QVERIFY(single.isEmpty());

    NoteDayPreviewState added;
    added.setInputs({gone, kept}, gone, std::nullopt, "calendar");
    QCOMPARE(added.animation(), NoteDayPreviewState::Animation::EntryAppear);
    QCOMPARE(added.dayText(), "07");
    QCOMPARE(added.monthText(), "Sep");
    QCOMPARE(added.yearText(), "2024");
}

void TestDayPreviews::emptyCardIsReported()
{
    NoteDayPreviewState card;
    card.setInputs({}, std::nullopt, std::nullopt, "calendar");
    QVERIFY(waitUntil([&] { return logExceptionIds().contains("QX-1816"); }));
    for (const auto& call : m_root.host.calls(loggingChannel, "logException")) {
        const QCborMap report = call.arguments.toMap();
        if (report.value("errorId").toString() == "QX-1816")
            QCOMPARE(report.value("message").toString(), "QX-1816");
    }
    QCOMPARE(platform::ServiceLocator::instance().get<ToastHost>()->count(), 0);
}

void TestDayPreviews::timeOfDayHasAPlainSpace()
{
    NoteDayPreviewState card;
    card.setInputs({entry(keyOf(3, 21, 5), "t", {})}, std::nullopt, std::nullopt, "diary");
    QCOMPARE(card.entries()->index(0, 0).data(NotePreviewEntriesModel::TimeRole).toString(), "9:05 PM");
}

void TestDayPreviews::feedAndSearchOnScreen_data()
{
    QTest::addColumn<QString>("themeName");
    QTest::newRow("light") << "pink";
    QTest::newRow("dark") << "pink_dark";
}

void TestDayPreviews::feedAndSearchOnScreen()
{
    QFETCH(QString, themeName);
    runTask(appModels().get<SettingsModel>()->setTheme(themeNamed(themeName)));
    seedThreeDays();
    QQuickItem* feed = place("NoteDayPreviewList {}");
    QVERIFY(feed);
    // The first frame builds the rows in view only; the rows just past them follow.
    QCOMPARE(feed->property("cacheBuffer").toInt(), 0);
    QVERIFY(waitUntil([&] { return feed->property("cacheBuffer").toInt() == 200; }));
    QVERIFY(waitUntil([&] { return findItems(feed, "dayCard").size() >= 2; }));
    // Five tiles fit the row: the fifth counts the sixth photo.
    QVERIFY(waitUntil([&] { return findItem(feed, "moreCount") != nullptr; }));
    QCOMPARE(findItem(feed, "moreCount")->property("text").toString(), "+1");
    shoot("feed_" + themeName);

    QQuickItem* search = place("NoteDayPreviewSearchList { query: \"pasta\" }");
    QVERIFY(search);
    QVERIFY(waitUntil([&] { return findItems(search, "dayCard").size() == 1; }));
    QVERIFY(waitUntil([&] { return findItem(search, "dateColumn") != nullptr; }));
    QCOMPARE(findItem(search, "dateColumn")->property("dayText").toString(), "18");
    shoot("search_" + themeName);
    // A text past three lines ends in "… more".
    search->setProperty("query", "woke");
    QVERIFY(waitUntil([&] { return findItems(search, "dayCard").size() == 1; }));
    shoot("search_more_" + themeName);
    // A tap on "… more" shows the whole text, the card grows and the tap is counted; the
    // preview's own tap area (which opens the entry) does not get it.
    QQuickItem* body = findItem(search, "notePreviewTouch");
    QVERIFY(body && body->property("showsLink").toBool());
    QQuickItem* card = findItem(search, "dayCard");
    const qreal collapsedHeight = card->height();
    const QRectF link = body->property("linkArea").toRectF();
    QTest::mouseClick(window(), Qt::LeftButton, {}, body->mapToScene(link.center()).toPoint());
    QVERIFY(waitUntil([&] { return !body->property("collapsed").toBool(); }));
    QVERIFY(!body->property("showsLink").toBool());
    QVERIFY(waitUntil([&] { return card->height() > collapsedHeight + 20; }));
    QVERIFY(waitUntil([&] { return events().contains("DiaryNoteMoreClick"); }));
    QCOMPARE(NavigationService::navigator().topRouteName(), "/main");
    shoot("search_expanded_" + themeName);
    search->setProperty("query", "nothing like this");
    QVERIFY(waitUntil([&] { return findItem(search, "noResultsText") != nullptr; }));
    QCOMPARE(findItem(search, "noResultsText")->property("text").toString(), "No results");
    shoot("no_results_" + themeName);
    runTask(appModels().get<SettingsModel>()->setTheme(themeNamed("pink")));
}

void TestDayPreviews::longPressMenu_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("route"); // what is on top afterwards
    QTest::addColumn<int>("entriesLeft");
    QTest::newRow("a tap opens") << "tap" << "/note" << 2;
    QTest::newRow("open") << "open" << "/note" << 2;
    QTest::newRow("edit") << "edit" << "/note" << 2;
    QTest::newRow("delete") << "delete" << "/" << 1;
}

void TestDayPreviews::longPressMenu()
{
    QFETCH(QString, action);
    QFETCH(QString, route);
    QFETCH(int, entriesLeft);
    seed({entry(keyOf(12, 20), "Second", "b"), entry(keyOf(12, 9), "First", "a")});
    QQuickItem* stack = findItem(rootItem(), "pageStack");
    QVERIFY(waitUntil([&] { return !stack->property("busy").toBool(); }));
    QQuickItem* feed = place("NoteDayPreviewList {}");
    QVERIFY(waitUntil([&] { return findItems(feed, "notePreview").size() == 2; }));
    QVERIFY(waitForStillPicture(window()));
    const QString home = NavigationService::navigator().topRouteName();

    if (action == "tap") {
        tapItem(window(), findItems(feed, "notePreviewTouch").first());
    } else {
        holdItem(window(), findItems(feed, "notePreviewTouch").first(), 900);
        QVERIFY(waitUntil([&] { return findItem(rootItem(), "menu:" + action) != nullptr; }));
        if (action == "open")
            shoot("menu");
        tapItem(window(), findItem(rootItem(), "menu:" + action));
    }
    if (action == "delete") {
        QVERIFY(waitUntil([&] { return topDialog(rootItem()) != nullptr; }));
        QVERIFY(waitUntil([&] { return findItem(topDialog(rootItem()), "btn:action") != nullptr; }));
        shoot("delete_dialog");
        tapItem(window(), findItem(topDialog(rootItem()), "btn:action"));
        QVERIFY(waitUntil([&] { return NotesModel::instance().notesExpanded().size() == entriesLeft; }));
        QCOMPARE(NavigationService::navigator().topRouteName(), home);
    } else {
        QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == route; }));
        const QStringList sent = events();
        QVERIFY2(sent.contains("CalendarNoteClick") && sent.contains("NoteOpen from=diary"), qPrintable(sent.join('|')));
        QVERIFY(sent.indexOf("CalendarNoteClick") < sent.indexOf("NoteOpen from=diary"));
        // A result that asks for the PIN: the lock screen comes next.
        NavigationService::navigator().pop(QVariant::fromValue(MainScreenResults{QDateTime::currentDateTime(), true}));
        QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/pin"; }));
        NavigationService::navigator().pop();
        QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == home; }));
        QCOMPARE(NotesModel::instance().notesExpanded().size(), entriesLeft);
    }
}

namespace {

qint64 medianOf(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

QList<Note> benchmarkDiary(int count)
{
    const QStringList words{"walk", "rain", "coffee", "friends", "work", "sea", "book", "music"};
    QList<Note> notes;
    for (int i = 0; i < count; ++i) {
        const QDateTime at = QDateTime(QDate(2024, 12, 31), QTime(12, 0)).addSecs(-qint64(i) * 7 * 3600);
        notes << entry(at.toSecsSinceEpoch(), "Entry " + QString::number(i),
                       "A day with " + words[i % words.size()] + " and " + words[(i / 8) % words.size()] + ".",
                       i % 6);
    }
    return notes;
}

} // namespace

// The extract: at most three lines, and "… more" only when some of the text is left out.
void TestDayPreviews::extractShowsAtMostThreeLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<int>("lines");
    const QString words = QStringLiteral("Walked along the river after work and watched the herons fish. ").repeated(6);
    QTest::newRow("one line") << "Short" << false << 1;
    QTest::newRow("three lines") << "one\ntwo\nthree" << false << 3;
    QTest::newRow("four lines") << "one\ntwo\nthree\nfour" << true << 3;
    QTest::newRow("two lines, then a long one") << "one\ntwo\n" + words << true << 3;
    QTest::newRow("one long paragraph") << words << true << 3;
}

void TestDayPreviews::extractShowsAtMostThreeLines()
{
    QFETCH(QString, text);
    QFETCH(bool, cut);
    QFETCH(int, lines);
    QQuickItem* list = place(R"(
        Column {
            NotePreviewBody { objectName: "body"; width: parent.width; height: implicitHeight; moreText: "more" }
            NotePreviewBody { objectName: "lines"; width: parent.width; height: implicitHeight; moreText: "more" }
        })");
    QVERIFY(list);
    QQuickItem* body = findItem(list, "body");
    body->setProperty("note", QVariant::fromValue(entry(keyOf(3, 9), {}, text)));
    QCOMPARE(body->property("showsLink").toBool(), cut);
    // As tall as an extract of that many short lines.
    QQuickItem* reference = findItem(list, "lines");
    reference->setProperty("note", QVariant::fromValue(entry(keyOf(3, 9), {}, QStringLiteral("x\n").repeated(lines).chopped(1))));
    QCOMPARE(body->property("contentHeight").toReal(), reference->property("contentHeight").toReal());
}

// The title and the extract draw in the entry's own font style, as the note screen does, and
// the extract's cut is measured in that face: still three lines at most, also in a wide one.
void TestDayPreviews::extractInTheEntrysFontStyle_data()
{
    QTest::addColumn<FontStyleType>("style");
    QTest::addColumn<QString>("family"); // the bundled file's family
    QTest::addColumn<int>("weight");
    QTest::addColumn<bool>("italic");
    QTest::newRow("base") << FontStyleType::base << "Nunito" << 400 << false;
    QTest::newRow("bold") << FontStyleType::bold << "Nunito" << 700 << false;
    QTest::newRow("italic") << FontStyleType::italic << "Nunito" << 400 << true;
    QTest::newRow("dmSerif") << FontStyleType::dmSerif << "DM Serif Display" << 400 << false;
    QTest::newRow("lora") << FontStyleType::lora << "Lora" << 400 << false;
    QTest::newRow("merienda") << FontStyleType::merienda << "Merienda" << 400 << false;
    QTest::newRow("special") << FontStyleType::special << "Special Elite" << 400 << false;
    QTest::newRow("gloria") << FontStyleType::gloria << "Gloria Hallelujah" << 400 << false;
    QTest::newRow("berkshire") << FontStyleType::berkshire << "Berkshire Swash" << 400 << false;
    QTest::newRow("caveat") << FontStyleType::caveat << "Caveat" << 400 << false;
    QTest::newRow("garamond") << FontStyleType::garamond << "EB Garamond" << 400 << false;
    QTest::newRow("slab") << FontStyleType::slab << "Roboto Slab" << 400 << false;
}

void TestDayPreviews::extractInTheEntrysFontStyle()
{
    QFETCH(FontStyleType, style);
    QFETCH(QString, family);
    QFETCH(int, weight);
    QFETCH(bool, italic);
    plinth::FontLoader::ensureLoaded();
    QVERIFY2(FontStyles::loadFonts().missing.isEmpty(), "run scripts/setup");
    QQuickItem* list = place(R"(
        Column {
            NotePreviewBody { objectName: "body"; width: parent.width; height: implicitHeight; moreText: "more" }
            NotePreviewBody { objectName: "lines"; width: parent.width; height: implicitHeight; moreText: "more" }
        })");
    QVERIFY(list);
    NoteTextStyle textStyle;
    textStyle.fontStyleType = style;
    const auto styled = [&](const QString& text) {
        return QVariant::fromValue(entry(keyOf(3, 9), "Title", text, 0, {}, textStyle.toJsonString()));
    };
    QQuickItem* body = findItem(list, "body");
    const QString words = QStringLiteral("Walked along the river after work and watched the herons fish. ").repeated(6);
    body->setProperty("note", styled(words));

    const QFontInfo text(body->property("textFont").value<QFont>());
    QCOMPARE(text.family(), family);
    QCOMPARE(text.weight(), weight);
    QCOMPARE(text.italic(), italic);
    QCOMPARE(text.pixelSize(), 17);
    // The face is a file's own, not one drawn heavier or slanted from another.
    QVERIFY2(QFontDatabase::styles(family).contains(text.styleName()), qPrintable(text.styleName()));
    QCOMPARE(QFontInfo(body->property("titleFont").value<QFont>()).family(), family);

    QVERIFY(body->property("showsLink").toBool());
    QQuickItem* reference = findItem(list, "lines");
    reference->setProperty("note", styled(QStringLiteral("x\nx\nx")));
    QVERIFY(!reference->property("showsLink").toBool());
    QCOMPARE(body->property("contentHeight").toReal(), reference->property("contentHeight").toReal());
}

// A day of entries in several font styles, for a person to look at.
void TestDayPreviews::feedInFontStylesOnScreen()
{
    const QList<FontStyleType> styles{FontStyleType::base, FontStyleType::bold, FontStyleType::italic,
                                      FontStyleType::dmSerif, FontStyleType::special, FontStyleType::caveat,
                                      FontStyleType::berkshire};
    const QString text = QStringLiteral("Walked along the river after work and watched the herons fish. ").repeated(3);
    QList<Note> notes;
    for (int i = 0; i < styles.size(); ++i) {
        NoteTextStyle style;
        style.fontStyleType = styles[i];
        notes << entry(keyOf(20, 20 - i), QVariant::fromValue(styles[i]).toString(), text, 0, {}, style.toJsonString());
    }
    seed(notes);
    QQuickItem* feed = place("NoteDayPreviewList {}");
    QVERIFY(waitUntil([&] { return findItems(feed, "notePreviewTouch").size() >= 3; }));
    shoot("feed_font_styles");
    const QList<QQuickItem*> bodies = findItems(feed, "notePreviewTouch");
    for (int i = 0; i < bodies.size(); ++i)
        QCOMPARE(QFontInfo(bodies[i]->property("textFont").value<QFont>()).family().toLower(),
                 NoteFontStyle::faceOf(NoteFontStyle::fontFamily(styles[i])).family.toLower());

    // A new style saved on an entry: its card draws in the new face.
    const auto familyOnCard = [&](const QString& title) {
        for (QQuickItem* body : findItems(feed, "notePreviewTouch"))
            if (body->property("title").toString() == title)
                return QFontInfo(body->property("textFont").value<QFont>()).family().toLower();
        return QString();
    };
    const Note first = NotesModel::instance().storage().find(1).value();
    NoteTextStyle caveat;
    caveat.fontStyleType = FontStyleType::caveat;
    runTask(NotesModel::instance().updateNote(
        entry(first.dateTimeKey(), first.title(), text, 0, {}, caveat.toJsonString()).copyWith({.id = first.id()})));
    const QString caveatFamily = NoteFontStyle::faceOf(NoteFontStyle::fontFamily(FontStyleType::caveat)).family.toLower();
    QVERIFY2(waitUntil([&] { return familyOnCard(first.title()) == caveatFamily; }),
             qPrintable(familyOnCard(first.title())));
}

// "more" on an entry of 600 KB: the whole text is laid out quickly and drawn at its size where
// it is on screen (never one picture as tall as the text, which the graphics card would shrink
// into a grey smear), also after scrolling deep into it.
QQuickItem* TestDayPreviews::placeLongPreview()
{
    return place(R"(
        Rectangle {
            color: "white"
            Flickable {
                objectName: "list"
                anchors.fill: parent
                contentHeight: body.height
                NotePreviewBody { id: body; objectName: "body"; width: parent.width; height: implicitHeight; moreText: "more" }
            }
        })");
}

bool TestDayPreviews::legibleAt(QQuickItem* page, QQuickItem* list, QQuickItem* body, qreal contentY)
{
    list->setProperty("contentY", contentY);
    waitForStillPicture(window());
    const QRectF painted = body->property("paintedArea").toRectF();
    const QRectF shown = body->mapRectToScene(painted);
    const QRectF band = page->mapRectToScene(QRectF(0, 100, page->width(), page->height() - 200));
    if (painted.height() > window()->height() || !shown.contains(band))
        return false;
    const QImage image = window()->grabWindow();
    int dark = 0;
    int all = 0;
    for (int y = int(band.top()); y < int(band.bottom()); ++y)
        for (int x = 0; x < image.width(); ++x, ++all)
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return dark > all / 50;
}

void TestDayPreviews::longExtractExpandsLegibly()
{
    QString text;
    for (int line = 0; text.size() < 600 * 1024; ++line)
        text += QStringLiteral("Line %1: walked along the river after work and watched the herons fish.\n").arg(line);
    text.chop(1);
    QQuickItem* page = placeLongPreview();
    QVERIFY(page);
    QQuickItem* list = findItem(page, "list");
    QQuickItem* body = findItem(page, "body");
    body->setProperty("note", QVariant::fromValue(entry(keyOf(3, 9), {}, text)));
    QVERIFY(body->property("showsLink").toBool());
    shoot("collapsed_600k");

    QTimer* layoutRun = layoutRunOf(body);
    QVERIFY(layoutRun);
    QVERIFY(!layoutRun->isActive());
    QElapsedTimer timer;
    bool framed = false;
    auto connection = connect(window(), &QQuickWindow::frameSwapped, this, [&] { framed = true; });
    timer.start();
    QTest::mouseClick(window(), Qt::LeftButton, {}, body->mapToScene(body->property("linkArea").toRectF().center()).toPoint());
    QVERIFY(!body->property("collapsed").toBool());
    // The tap laid out the first screens only: laid out whole, it held the thread for the lot.
    QVERIFY(layoutRun->isActive());
    QVERIFY(waitUntil([&] { return framed; }, 30000));
    const qint64 ms = timer.elapsed();
    disconnect(connection);
    qInfo("600 KB extract expanded and drawn in %lld ms", ms);

    // Dark text pixels where the text is on screen: legible glyphs, not a smear.
    const auto legible = [&](qreal contentY) { return legibleAt(page, list, body, contentY); };
    QVERIFY(body->height() > 100 * window()->height());
    const bool topLegible = legible(0);
    shoot("expanded_600k_top");
    QVERIFY(topLegible);
    // Deep down at once, before the rest of the text is laid out; then at its end.
    QVERIFY(legible(body->height() / 2));
    QVERIFY(waitUntil([&] { return !layoutRun->isActive(); }, 60000));
    QVERIFY(legible(body->height() - window()->height()));
    shoot("expanded_600k");
}

void TestDayPreviews::longTitleOrParagraphShowsAtOnce_data()
{
    // 3 MB, as a restored entry or a paste may bring: laid out whole, one took minutes.
    const QString words = QStringLiteral("walked along the river after work and watched the herons fish ").repeated(48000);
    const QString unbroken = QString(3 * 1024 * 1024, u'w');
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("title of words") << words << QString();
    QTest::newRow("title of one word") << unbroken << QStringLiteral("A short text.");
    QTest::newRow("expanded text of one paragraph") << QString() << words;
}

void TestDayPreviews::longTitleOrParagraphShowsAtOnce()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QQuickItem* page = placeLongPreview();
    QVERIFY(page);
    QQuickItem* list = findItem(page, "list");
    QQuickItem* body = findItem(page, "body");
    QTimer* layoutRun = layoutRunOf(body);
    QVERIFY(layoutRun);
    QElapsedTimer timer;
    timer.start();
    body->setProperty("note", QVariant::fromValue(entry(keyOf(3, 9), title, text)));
    if (title.isEmpty()) {
        QVERIFY(body->property("showsLink").toBool());
        QTest::mouseClick(window(), Qt::LeftButton, {},
                          body->mapToScene(body->property("linkArea").toRectF().center()).toPoint());
        QVERIFY(!body->property("collapsed").toBool());
    }
    // Only the first screens are laid out at once: the rest is left for later.
    QVERIFY(layoutRun->isActive());
    const bool topLegible = legibleAt(page, list, body, 0);
    const qint64 ms = timer.elapsed();
    qInfo("shown and drawn in %lld ms", ms);
    shoot(QString("long_%1_top").arg(QTest::currentDataTag()).replace(' ', '_'));
    QVERIFY(topLegible);
    QVERIFY(body->height() > 100 * window()->height());
    // The rest is laid out a slice at a time after; the end shows once it is done.
    QVERIFY(waitUntil([&] { return !layoutRun->isActive(); }, 120000));
    QVERIFY(
        waitUntil([&] { return legibleAt(page, list, body, body->height() - window()->height()); }, 30000));
    shoot(QString("long_%1_end").arg(QTest::currentDataTag()).replace(' ', '_'));
}

void TestDayPreviews::firstFrameAndKeystroke()
{
    // Over an empty diary and over 10,000 entries, in one run (figures for the closing note):
    // the main screen opened again as the splash opens it, to its first frame; the diary tab's
    // content made again, to its first frame; then search keystrokes typed into the tab's field
    // against NotesModel::search alone.
    m_placed.reset();
    QElapsedTimer clock;
    qint64 swappedAt = -1;
    connect(window(), &QQuickWindow::frameSwapped, this, [&] {
        if (swappedAt < 0)
            swappedAt = clock.nsecsElapsed();
    });
    // From `change` to the first frame drawn after it began, also when the change itself spins
    // the event loop (a key click does) and the frame is drawn inside it.
    const auto toFrame = [&](const std::function<void()>& change) {
        swappedAt = -1;
        clock.start();
        change();
        if (swappedAt < 0 && !waitUntil([&] { return swappedAt >= 0; }, 5000))
            QTest::qFail("no frame came after the change", __FILE__, __LINE__);
        return swappedAt;
    };
    const auto nextFrame = [&] { toFrame([&] { window()->update(); }); };
    const auto settled = [&] {
        QQuickItem* stack = findItem(rootItem(), "pageStack");
        return NavigationService::navigator().topRouteName() == "/main" && stack && !stack->property("busy").toBool();
    };
    const auto diaryTab = [&] { return findItem(currentPage(rootItem()), "diaryTab"); };
    // The main screen opened as the splash opens it (in place of the top route, with the
    // splash's arguments), to its first frame.
    const auto starts = [&](int runs) {
        QList<qint64> ns;
        for (int i = 0; i < runs; ++i) {
            ns << toFrame([&] {
                NavigationService::navigator().pushReplacementNamed(
                    "/main", QVariant::fromValue(MainScreenArguments::fromSplash(std::nullopt)));
            });
            [&] { QVERIFY(waitUntil(settled, 20000)); }();
        }
        return ns;
    };
    const auto firstFrames = [&](int runs) {
        QQuickItem* content = findItem(diaryTab(), "diaryContent");
        QList<qint64> ns;
        for (int i = 0; content && i < runs; ++i) {
            content->setProperty("active", false);
            nextFrame();
            ns << toFrame([&] { content->setProperty("active", true); });
        }
        return ns;
    };
    const auto ms = [](qint64 ns) { return QString::number(double(ns) / 1e6, 'f', 2); };
    const auto range = [&](QList<qint64> ns) {
        std::sort(ns.begin(), ns.end());
        return ns.isEmpty() ? QStringLiteral("-")
                            : QStringLiteral("median %1 (%2–%3)").arg(ms(medianOf(ns)), ms(ns.first()), ms(ns.last()));
    };
    const auto ratio = [](const QList<qint64>& a, const QList<qint64>& b) {
        return QString::number(double(medianOf(a)) / double(medianOf(b)), 'f', 2);
    };

    seed({});
    starts(2);
    firstFrames(2); // warms the component cache
    const QList<qint64> emptyStarts = starts(5);
    const QList<qint64> emptyContent = firstFrames(9);
    QVERIFY(findItem(diaryTab(), "emptyDataState"));
    // Nothing changes, so drawing stops: a 300 ms stretch of real time without a frame comes
    // (work left from the last change may still draw a while on a loaded machine; only drawing
    // that never stops reaches the wait's end).
    const auto drawingStops = [&] {
        QSignalSpy frames(window(), &QQuickWindow::frameSwapped);
        QElapsedTimer since;
        since.start();
        return waitUntil(
            [&] {
                if (!frames.isEmpty()) {
                    frames.clear();
                    since.restart();
                }
                return since.elapsed() >= 300;
            },
            30000);
    };
    const bool stillWhenIdle = drawingStops();

    seed(benchmarkDiary(10000));
    const QList<qint64> fullStarts = starts(5);
    const QList<qint64> fullContent = firstFrames(9);
    QQuickItem* tab = diaryTab();
    QVERIFY(findItem(tab, "dayPreviewList"));
    // Only the rows in view have cards.
    QVERIFY(findItems(tab, "dayCard").size() < 20);

    // Search: the button, then one key at a time into the field, and back.
    tapItem(window(), findItem(tab, "btn:search"));
    QVERIFY(waitForStillPicture(window())); // the picture folds away
    QList<qint64> alone, model, narrowing, same, widening, contentSwaps;
    const auto type = [&](char key, const QString& query) { // key 0: backspace
        QElapsedTimer timer;
        timer.start();
        const QList<Note> found = NotesModel::instance().search(query);
        const qint64 searchNs = timer.nsecsElapsed();
        QVERIFY(!found.isEmpty());
        QQuickItem* results = findItem(tab, "searchResultsList");
        auto* before = results ? results->property("results").value<NoteDayPreviewSearchListModel*>() : nullptr;
        const qsizetype countBefore = before ? before->count() : -1;
        qint64 modelNs = -1;
        if (before)
            connect(before, &NoteDayPreviewSearchListModel::resultsChanged, this,
                    [&] { modelNs = clock.nsecsElapsed(); }, Qt::SingleShotConnection);
        const qint64 frameNs = toFrame([&] {
            if (key)
                QTest::keyClick(window(), key);
            else
                QTest::keyClick(window(), Qt::Key_Backspace);
        });
        results = findItem(tab, "searchResultsList");
        QVERIFY(results);
        QCOMPARE(results->property("query").toString(), query);
        QCOMPARE(results->property("results").value<NoteDayPreviewSearchListModel*>()->count(), found.size());
        if (!before) { // the feed gave way to the results list
            contentSwaps << frameNs;
            return;
        }
        QVERIFY(modelNs > 0);
        alone << searchNs;
        model << modelNs;
        (found.size() < countBefore ? narrowing : found.size() == countBefore ? same : widening) << frameNs;
    };
    for (int round = 0; round < 3; ++round) {
        QString query;
        for (QChar c : QStringLiteral("coffee")) {
            query += c;
            type(c.toLatin1(), query);
        }
        while (query.size() > 1) {
            query.chop(1);
            type(0, query);
        }
        // Cards in the cache buffer are made after the frame; then nothing more is drawn.
        QVERIFY(drawingStops());
        QTest::keyClick(window(), Qt::Key_Backspace);
        QVERIFY(waitUntil([&] { return findItem(tab, "dayPreviewList") != nullptr; }));
        nextFrame();
    }
    tapItem(window(), findItem(tab, "btn:searchBack"));
    QList<qint64> onScreen = narrowing + same + widening;

    qInfo().noquote() << "FIGURES main screen opened as the splash does, to its first frame, ms: empty diary"
                      << range(emptyStarts) << "; 10000 entries" << range(fullStarts) << "; ratio of medians"
                      << ratio(fullStarts, emptyStarts);
    qInfo().noquote() << "FIGURES diary tab content made again to its first frame, ms: empty diary"
                      << range(emptyContent) << "; 10000 entries" << range(fullContent) << "; ratio of medians"
                      << ratio(fullContent, emptyContent);
    qInfo().noquote() << "FIGURES keystroke, ms: NotesModel.search alone" << range(alone)
                      << "; results model updated" << range(model) << "; results on screen" << range(onScreen)
                      << "; ratio of medians" << ratio(onScreen, alone);
    qInfo().noquote() << "FIGURES keystroke on screen by kind, ms: fewer results" << range(narrowing)
                      << "; the same results" << range(same) << "; more results" << range(widening)
                      << "; first key (feed → results list)" << range(contentSwaps);
    QVERIFY(stillWhenIdle);
    seed({});
}

// On a feed of 2,000 entries the scroll bar's thumb, a few pixels long by the list's proportions,
// is drawn long enough to be seen.
void TestDayPreviews::scrollThumbOfALongFeedCanBeSeen()
{
    seed(benchmarkDiary(2000));
    QQuickItem* tab = nullptr;
    QVERIFY(waitUntil([&] { return (tab = findItem(currentPage(rootItem()), "diaryTab")) && findItem(tab, "dayPreviewList"); }));
    QQuickItem* list = findItem(tab, "dayPreviewList");
    QQuickItem* indicator = findItem(list, "scrollIndicator");
    QVERIFY(indicator);
    auto* thumb = indicator->property("contentItem").value<QQuickItem*>();
    QVERIFY(thumb);
    QVERIFY(waitForStillPicture(window()));
    const QPoint start = list->mapToScene(QPointF(list->width() / 2, list->height() * 0.7)).toPoint();
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 8; ++step) {
        QTest::qWait(16); // real time: the finger's speed makes the drag
        QTest::mouseMove(window(), start - QPoint(0, step * 25));
    }
    QTRY_VERIFY(thumb->opacity() > 0.3);
    saveScreenshot(window(), "day_previews_scroll_thumb_2000", ShotMoment::Now);
    QVERIFY2(indicator->property("size").toDouble() * indicator->height() < 8,
             "the list is long enough that its proportional thumb would be a few pixels");
    QVERIFY2(thumb->height() >= 24, qPrintable(QString::number(thumb->height())));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, start - QPoint(0, 200));
    QTRY_COMPARE_WITH_TIMEOUT(thumb->opacity(), 0.0, 5000);
    list->setProperty("contentY", list->property("originY"));
    seed({});
}

// The diary tab's theme picture and the tile of a photo whose file is missing have round
// corners: just inside a corner is the colour just outside the picture.
void TestDayPreviews::pictureCornersAreRound()
{
    seed({entry(keyOf(20, 9), "Lost photo", "Its file is gone.", 3, "missing.jpg")});
    QQuickItem* tab = nullptr;
    QVERIFY(waitUntil([&] { return (tab = findItem(currentPage(rootItem()), "diaryTab")) && findItem(tab, "imagePreviewError"); }));
    QQuickItem* picture = findItem(tab, "themePicture");
    QVERIFY(picture);
    QVERIFY(waitForStillPicture(window()));
    const QImage shot = shoot("round_corners");
    const auto colourAt = [&](QQuickItem* item, QPointF at) {
        return shot.pixelColor(item->mapToScene(at).toPoint() * shot.devicePixelRatio());
    };
    const auto same = [](QColor a, QColor b) {
        return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) < 24;
    };
    QQuickItem* image = picture->childItems().value(0);
    QVERIFY(image && image->height() > 50);
    for (const QPointF corner : {QPointF(1, 1), QPointF(image->width() - 2, 1), QPointF(1, image->height() - 2),
                                 QPointF(image->width() - 2, image->height() - 2)}) {
        const QPointF outside(corner.x() < 2 ? -3 : image->width() + 2, corner.y());
        QVERIFY2(same(colourAt(image, corner), colourAt(image, outside)),
                 qPrintable(QStringLiteral("theme picture at %1,%2: %3 next to %4").arg(corner.x()).arg(corner.y())
                                .arg(colourAt(image, corner).name(), colourAt(image, outside).name())));
    }
    QQuickItem* tile = findItem(tab, "imagePreviewError");
    const QColor outside = colourAt(tile, QPointF(-3, 1));
    const QColor cornerColour = colourAt(tile, QPointF(1, 1));
    QVERIFY2(same(cornerColour, outside),
             qPrintable(QStringLiteral("missing photo tile corner %1 next to %2").arg(cornerColour.name(), outside.name())));
    seed({});
}

// Emoji in an entry's title and text draw in colour on its card.
void TestDayPreviews::emojiOnCardsInColour()
{
    seed({entry(keyOf(20, 9), QString::fromUtf8("Best day \u2764\ufe0f"),
                QString::fromUtf8("Coffee \u2615 with friends \U0001F44D\U0001F3FD \u2764\ufe0f \U0001F600"), 0)});
    QQuickItem* feed = place("NoteDayPreviewList {}");
    QVERIFY(waitUntil([&] { return findItems(feed, "notePreviewTouch").size() == 1; }));
    QVERIFY(waitForStillPicture(window()));
    const QImage shot = shoot("emoji");
    QQuickItem* card = findItems(feed, "notePreviewTouch").first();
    const QRect area = card->mapRectToScene(QRectF(0, 0, card->width(), card->height())).toRect();
    // The heart's red and the face's yellow; the theme's pinks have more blue than either.
    int red = 0;
    int yellow = 0;
    for (int y = area.top(); y < area.bottom(); ++y)
        for (int x = area.left(); x < area.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 100 && c.blue() < 70;
            yellow += c.red() > 220 && c.green() > 160 && c.blue() < 80;
        }
    QVERIFY2(red > 20 && yellow > 20, qPrintable(QStringLiteral("red %1, yellow %2").arg(red).arg(yellow)));
}

void TestDayPreviews::paragraphReadsAsInTheEditor_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("arabic first") << QString::fromUtf8("اليوم كان جميلا 123 hello عالم");
    QTest::newRow("latin first") << QString::fromUtf8("hello اليوم 123 كان world");
    QTest::newRow("digits then hebrew") << QString::fromUtf8("42 שלום עולם ok");
    QTest::newRow("latin only") << QStringLiteral("plain words 7 here");
}

// A card's line and the editor's put the same words in the same visual order: both read each
// paragraph in the direction of its first strong letter.
void TestDayPreviews::paragraphReadsAsInTheEditor()
{
    QFETCH(QString, line);
    QList<int> starts;
    for (int i = 0; i < line.size(); ++i)
        if (!line.at(i).isSpace() && (i == 0 || line.at(i - 1).isSpace()))
            starts << i;
    const auto visualOrder = [&](const std::function<qreal(int)>& xOf) {
        QList<int> order = starts;
        std::sort(order.begin(), order.end(), [&](int a, int b) { return xOf(a) < xOf(b); });
        return order;
    };

    const QFont font(QStringLiteral("Nunito"), 15);
    const auto painted = PaintedText::make(line, font, Qt::black, 1000);
    const QTextLine painter = painted->layout.lineAt(0);
    const QList<int> card = visualOrder([&](int i) { return painter.cursorToX(i); });

    QQuickItem* editor = place("TextEdit { width: 1000; font.family: \"Nunito\"; font.pixelSize: 15 }");
    editor->setProperty("text", line);
    const QList<int> edited = visualOrder([&](int i) {
        QRectF at;
        QMetaObject::invokeMethod(editor, "positionToRectangle", Q_RETURN_ARG(QRectF, at), Q_ARG(int, i));
        return at.x();
    });
    QCOMPARE(card, edited);
}

QTEST_MAIN(TestDayPreviews)
#include "tst_day_previews.moc"
