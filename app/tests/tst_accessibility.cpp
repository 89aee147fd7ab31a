// What a screen reader finds on the main screen, the note editor and the settings, read through
// QAccessible from the running app root: every control shown has a role and a name, and the
// main controls are there under their visible texts or what their icons mean.
#include "app_models.h"
#include "screen_test.h"
#include "screen_items.h"
#include "navigation/navigator.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

using namespace diary;
using platform::testing::waitUntil;

namespace {
Navigator& navigator()
{
    return NavigationService::navigator();
}

struct Control {
    QAccessible::Role role;
    QString name;
    // Object names from the item outwards, each followed by "<"; used only to locate an unnamed
    // control in a failure message.
    QString object;
};

// The controls a user can act on, among the shown accessible objects under `node`.
void collect(QAccessibleInterface* node, QList<Control>& out, int depth = 0)
{
    // Other roles are not recorded, but their children are still searched.
    static const QList<QAccessible::Role> acting{QAccessible::Button,      QAccessible::CheckBox,
                                                 QAccessible::RadioButton, QAccessible::PageTab,
                                                 QAccessible::MenuItem,    QAccessible::EditableText,
                                                 QAccessible::List,        QAccessible::Link};
    if (!node || depth > 60)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        // An invisible child is skipped together with everything below it.
        if (!child || child->state().invisible)
            continue;
        if (acting.contains(child->role())) {
            QObject* object = child->object();
            QString path;
            // A button "btn:save" directly inside "route:/note" gives "btn:save<route:/note<" and
            // so on up. An object that is no QQuickItem leaves the path empty. The length is
            // tested before each name is added, so the last one may run past 200.
            for (auto* item = qobject_cast<QQuickItem*>(object); item && path.size() < 200; item = item->parentItem())
                if (!item->objectName().isEmpty())
                    path += item->objectName() + QLatin1Char('<');
            out << Control{child->role(), child->text(QAccessible::Name), path};
        }
        // Recorded controls are descended into as well, so one nested in another gets its own
        // entry.
        collect(child, out, depth + 1);
    }
}
} // namespace

class TestAccessibility : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:
    void everyControlIsNamed_data();
    void everyControlIsNamed();

private:
    void started() override { QAccessible::setActive(true); }
};

// "/main" is where each row starts, other names with a slash are routes to open, and "settings" is
// a tab of the main page, reached through its controller.
void TestAccessibility::everyControlIsNamed_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("expected"); // names that must be there
    QTest::newRow("main") << "/main" << QStringList{"Add", "Diary", "Calendar", "Insights", "Settings"};
    QTest::newRow("note editor") << "/note"
                                 << QStringList{"Back", "How are you?", "Title", "Diary entry", "Templates",
                                                "Text style", "Background"};
    QTest::newRow("settings") << "settings" << QStringList{"Daily logging reminder", "Themes", "Delete app data",
                                                           "Logging", "Settings"};
}

void TestAccessibility::everyControlIsNamed()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, expected);
    // Fetched before any navigation: once a route is opened, currentPage returns that page
    // instead.
    QQuickItem* mainPage = currentPage(root());
    QVERIFY(mainPage);
    if (screen == QLatin1String("settings")) {
        QMetaObject::invokeMethod(mainPage->property("controller").value<QObject*>(), "tabTapped", Q_ARG(int, 3));
        // findItem returns only visible items, so a hit means the tab is showing, not merely
        // created.
        QVERIFY(waitUntil([&] { return findItem(root(), QStringLiteral("settingsTab")); }));
    } else if (screen != QLatin1String("/main")) {
        navigator().open(screen);
        // The route name alone is not enough, as the page move may still be running; settled()
        // waits for that too.
        QVERIFY(waitUntil([&] { return navigator().topRouteName() == screen && settled(); }));
    }
    // The tree is read only once loaders and animations have come to rest, so late items are
    // included.
    QVERIFY(waitForStillPicture(view()));

    QList<Control> controls;
    collect(QAccessible::queryAccessibleInterface(view()), controls);
    // With an empty list the naming loop below would pass without checking anything.
    QVERIFY(!controls.isEmpty());
    QStringList names;
    for (const Control& c : controls) {
        // A name of nothing but spaces counts as missing.
        QVERIFY2(!c.name.trimmed().isEmpty(),
                 qPrintable(QStringLiteral("role %1 unnamed at %2").arg(int(c.role)).arg(c.object)));
        names << c.name;
    }
    // Whole names are compared, so "Diary entry" does not satisfy an expected "Diary".
    for (const QString& name : expected)
        QVERIFY2(names.contains(name), qPrintable(name + QStringLiteral(" missing among ") + names.join(u'|')));

    // The base's cleanup pops routes but does not touch the chosen tab, so the first tab is
    // selected again here.
    if (screen == QLatin1String("settings"))
        QMetaObject::invokeMethod(mainPage->property("controller").value<QObject*>(), "tabTapped", Q_ARG(int, 0));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
