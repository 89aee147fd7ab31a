// The event list: filtering, rows, share, and a picture of the screen.
#include "events/event_list_filter.h"
#include "views/event_list_view_controller.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QTest>

using namespace debugkit;
using Category = EventListItem::Category;

// Declared before the data table uses it (a later declaration does not build in Release).
Q_DECLARE_METATYPE(EventListSwitches)

namespace {

// Holds one item of each category, with event twice, in time order. The tests depend on this
// order: expected lists are compared position by position, share() takes the first two items, and
// screen() reads row 1.
QList<EventListItem> sample() {
    return {
        {"AppOpen", "", "14-12-2026 18:01:02.003", Category::event},
        {"LoadAd", "provider = house, unit = banner_1", "14-12-2026 18:01:02.500", Category::startTimered},
        {"LoadAd", "Duration = 0.4, provider = house", "14-12-2026 18:01:02.900", Category::endTimered},
        {"AdShown", "place = save_note", "14-12-2026 18:01:05.120", Category::event},
        {"Error", "The network connection was lost.", "14-12-2026 18:01:07.000", Category::error},
        {"Exception", "NSRangeException: index 3 beyond bounds", "14-12-2026 18:01:09.310",
         Category::exception},
        {"Mystery", "", "14-12-2026 18:01:10.000", Category::unknown}};
}

// Joins the name with the category label so that the two LoadAd items stay distinguishable:
// "LoadAd/Start timered" and "LoadAd/End timered".
QStringList names(const QList<EventListItem>& items) {
    QStringList result;
    for (const auto& item : items)
        result.append(item.name + "/" + EventListItem::label(item.category));
    return result;
}

} // namespace

class TestEventList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once and then calls filter() for each row. The switches are filled by
    // position, with events first and timered last, so reordering the fields of EventListSwitches
    // would change what the rows mean.
    void filter_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<EventListSwitches>("switches");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("everything but unknown")
            << "" << EventListSwitches{}
            << QStringList{"AppOpen/Event", "LoadAd/Start timered", "LoadAd/End timered",
                           "AdShown/Event", "Error/Error",          "Exception/Exception"};
        QTest::newRow("timered off hides start and end")
            << "" << EventListSwitches{true, true, true, false}
            << QStringList{"AppOpen/Event", "AdShown/Event", "Error/Error", "Exception/Exception"};
        // "aD" is found inside LoadAd and at the start of AdShown, so neither case nor position
        // counts.
        QTest::newRow("containment, any case")
            << "aD" << EventListSwitches{}
            << QStringList{"LoadAd/Start timered", "LoadAd/End timered", "AdShown/Event"};
        QTest::newRow("events off") << "ad" << EventListSwitches{false, true, true, true}
                                    << QStringList{"LoadAd/Start timered", "LoadAd/End timered"};
        // The last false turns timered off as well, which is why the LoadAd pair is missing and
        // just the two plain events remain.
        QTest::newRow("errors and exceptions off") << "" << EventListSwitches{true, false, false, false}
                                                   << QStringList{"AppOpen/Event", "AdShown/Event"};
    }
    void filter() {
        QFETCH(QString, search);
        QFETCH(EventListSwitches, switches);
        QFETCH(QStringList, kept);
        QCOMPARE(names(filterEventList(sample(), search, switches)), kept);
    }

    // An empty list gives an empty text. Otherwise each item becomes one line with its own line
    // break at the end, and an item without details, such as AppOpen, gets no comma after its
    // name.
    void share() {
        QCOMPARE(eventListStringToShare({}), QString());
        QCOMPARE(
            eventListStringToShare(sample().mid(0, 2)),
            QString("\u2013 [14-12-2026 18:01:02.003][Event] name = AppOpen\n"
                    "\u2013 [14-12-2026 18:01:02.500][Start timered] name = LoadAd, provider = house, unit = "
                    "banner_1\n"));
    }

    // The steps build on each other: the search text and switch positions set in one step still
    // apply in the next.
    void screen() {
        auto screen = EventListViewController::fromStoryboard();
        QVERIFY(screen);
        screen->setWindowTitle("Current");
        screen->resize(390, 844);
        screen->setEventItems(sample());
        QCOMPARE(screen->eventsTableView()->count(), 6); // never the unknown item
        QCOMPARE(screen->searchField()->placeholderText(), QStringLiteral("Event name filter"));

        // Row 1 is the LoadAd start; AppOpen at row 0 has no details to split. The pointer is good
        // only until the next filtering, which clears the list and its cells.
        auto* firstCell = static_cast<EventTableViewCell*>(
            screen->eventsTableView()->itemWidget(screen->eventsTableView()->item(1)));
        QCOMPARE(firstCell->detailsLabel()->text(), QStringLiteral("provider = house\nunit = banner_1"));
        QCOMPARE(firstCell->markerColor(), QColor(0xFF, 0xCC, 0x00));

        // One cell is updated twice to show that a label hidden for one item comes back for the
        // next. isHidden() reads the label's own flag, so this works although the cell is never
        // shown.
        EventTableViewCell cell;
        cell.update({"", "a = 1, b = x, y", "d", Category::event});
        QVERIFY(cell.nameLabel()->isHidden());
        QCOMPARE(cell.detailsLabel()->text(), QStringLiteral("a = 1\nb = x\ny")); // a value's ", " splits too
        cell.update({"Named", "", "d", Category::event});
        QVERIFY(cell.detailsLabel()->isHidden());
        QVERIFY(!cell.nameLabel()->isHidden());

        // The starting value differs from an empty text, so the last comparison proves that the
        // handler was called with one.
        QString shared = "untouched";
        screen->setShareHandler([&](const QString& text) { shared = text; });
        screen->timeredSwitch()->setChecked(false);
        QTest::keyClicks(screen->searchField(), "ad");
        QCOMPARE(names(screen->dataSource()), QStringList{"AdShown/Event"});
        screen->shareButton()->click();
        QCOMPARE(shared, "\u2013 [14-12-2026 18:01:05.120][Event] name = AdShown, place = save_note\n");
        // keyClicks() adds to what is already typed, so the search is now "adzzz" and matches
        // nothing.
        QTest::keyClicks(screen->searchField(), "zzz");
        screen->shareButton()->click();
        QCOMPARE(shared, QString()); // nothing shown: an empty text

        // Brings all six rows back before the picture is taken.
        screen->searchField()->clear();
        screen->timeredSwitch()->setChecked(true);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        const QString dir = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::tempPath());
        // QPixmap::save() does not create folders, so the folder must exist first.
        QDir().mkpath(dir);
        QVERIFY(screen->grab().save(dir + "/debugkit_event_list.png"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included at the
// end.
QTEST_MAIN(TestEventList)
#include "tst_debugkit_event_list.moc"
