// The navigator's pages in the running app root: every built route loads its own screen
// without a warning or a reported failure, a page that does not load gives way to the error
// page, and remove-until keeps the pages the navigator keeps.
#include "screen_test.h"
#include "root/app_root.h"
#include "root/app_routes.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QTest>
#include <async/error_sink.h>

using namespace diary;
using platform::testing::waitUntil;

namespace {

// Arguments for the routes that cannot open without them.
QVariant sampleArguments(const QString& route)
{
    if (route == "/image_preview")
        return QVariant::fromValue(ImagePreviewScreenArguments{});
    if (route == "/streak")
        return QVariant::fromValue(StreakScreenArguments{});
    return {};
}

Navigator& navigator()
{
    return NavigationService::navigator();
}

} // namespace

class TestNavigationPages : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void routesLoadTheirPages_data();
    void routesLoadTheirPages();
    void aPageThatDoesNotLoadShowsTheErrorPage();
    void removeUntilKeepsThePagesBelow_data();
    void removeUntilKeepsThePagesBelow();
    void theHomePageGivesWayAtOnce();

private:
    void initCase() override;
    void cleanupCase() override;
    QQuickItem* stack() const { return m_root.view->rootObject()->findChild<QQuickItem*>("pageStack"); }
    QQuickItem* currentPage() const { return stack()->property("currentItem").value<QQuickItem*>(); }
    // Back to "/main" alone, as the app starts.
    void backToMain();

    QList<platform::ErrorReport> m_reports;
};

void TestNavigationPages::initCase()
{
    m_reports.clear();
    platform::setErrorSink([this](const platform::ErrorReport& r) { m_reports << r; });
}

void TestNavigationPages::cleanupCase()
{
    platform::resetErrorSink();
    backToMain();
}

void TestNavigationPages::backToMain()
{
    while (navigator().depth() > 1)
        navigator().pop();
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main" && settled(); }));
}

void TestNavigationPages::routesLoadTheirPages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pagePath");
    for (const RouteDefinition& r : appRoutes().routes())
        if (appRoutes().findRegistered(r.name)) // developer screens: not in production
            QTest::newRow(qPrintable(r.name)) << r.name << r.pagePath;
}

void TestNavigationPages::routesLoadTheirPages()
{
    QFETCH(QString, name);
    QFETCH(QString, pagePath);
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));

    navigator().pushNamed(name, sampleArguments(name));
    QVERIFY(waitUntil([&] { return settled() && stack()->property("depth").toInt() == 2; }));
    QQuickItem* page = currentPage();
    QVERIFY(page);
    QCOMPARE(qmlContext(page)->baseUrl(), QUrl("qrc:/qt/qml/Diary/" + pagePath));
    QVERIFY(page->isVisible());
    for (const auto& r : m_reports)
        qWarning("%s", r.message.c_str());
    QVERIFY(m_reports.isEmpty());
}

void TestNavigationPages::aPageThatDoesNotLoadShowsTheErrorPage()
{
    navigator().pushNamed("/note");
    QVERIFY(waitUntil([&] { return settled() && stack()->property("depth").toInt() == 2; }));
    const int note = navigator().routes().back().id;
    // The navigator hands the view a page that is not part of the app.
    Q_EMIT navigator().pageReplaced(note, note, QUrl("qrc:/qt/qml/Diary/Editor/NoteScren.qml"), {},
                                    false);
    QVERIFY(waitUntil([&] { return settled(); }));

    QQuickItem* page = currentPage();
    QCOMPARE(page->objectName(), QStringLiteral("routeErrorPage"));
    QCOMPARE(page->property("routeName").toString(), QStringLiteral("/note"));
    QVERIFY(page->property("message").toString().contains("NoteScren.qml"));
    QCOMPARE(stack()->property("depth").toInt(), 2);
    QCOMPARE(m_reports.size(), 1);
    QVERIFY(QString::fromStdString(m_reports[0].message).contains("/note"));
}

void TestNavigationPages::removeUntilKeepsThePagesBelow_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("pages");
    // Over "/main", a page and a dialog.
    QTest::newRow("none") << QString() << QStringList{"/welcome"};
    QTest::newRow("main") << "/main" << QStringList{"/main", "/welcome"};
    QTest::newRow("page, under the dialog") << "/secure_access" << QStringList{"/main", "/secure_access", "/welcome"};
}

void TestNavigationPages::removeUntilKeepsThePagesBelow()
{
    QFETCH(QString, kept);
    QFETCH(QStringList, pages);
    navigator().pushNamed("/secure_access");
    navigator().showDialog(QUrl("qrc:/qt/qml/Diary/ScreenKit/navigation/RouteErrorPage.qml"));
    QVERIFY(waitUntil([&] { return settled(); }));
    navigator().pushNamedAndRemoveUntil("/welcome",
                                        [&](const Route& r) { return r.settings.name == std::optional(kept); });
    QVERIFY(waitUntil([&] { return settled(); }));

    QCOMPARE(navigator().dialogs()->rowCount(), 0);
    QCOMPARE(m_root.view->rootObject()->findChildren<QQuickItem*>("dialogBarrier").size(), 0);
    QStringList shown;
    for (int i = 0; i < stack()->property("depth").toInt(); ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(stack(), "get", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        // Screens are named "route:<name>".
        const QString name = item ? item->objectName() : QString();
        shown << (name.startsWith(QLatin1String("route:")) ? name.mid(6) : QString());
    }
    QCOMPARE(shown, pages);

    // Start the next row from "/main" alone.
    navigator().pushNamedAndRemoveUntil("/main", [](const Route&) { return false; });
    QVERIFY(waitUntil([&] { return settled(); }));
}

void TestNavigationPages::theHomePageGivesWayAtOnce()
{
    // How the stack stands the moment the view has taken each replacement.
    struct Seen {
        QString route;
        bool moving = false;
        qreal x = -1;
    };
    QList<Seen> seen;
    const auto connection = connect(&navigator(), &Navigator::pageReplaced, this, [&] {
        seen << Seen{currentPage()->objectName(), stack()->property("busy").toBool(), currentPage()->x()};
    });
    // The splash shows again and hands over to "/main", as at start.
    AppRoot::showHome();
    QVERIFY(waitUntil([&] { return navigator().topRouteName() == "/main" && settled(); }));
    navigator().pushNamed("/secure_access");
    QVERIFY(waitUntil([&] { return settled(); }));
    navigator().pushReplacementNamed("/welcome");
    QVERIFY(waitUntil([&] { return settled(); }));
    disconnect(connection);

    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0].route, QStringLiteral("route:/main"));
    QVERIFY(!seen[0].moving);
    QCOMPARE(seen[0].x, 0.0);
    // Any other page still slides away.
    QCOMPARE(seen[1].route, QStringLiteral("route:/welcome"));
    QVERIFY(seen[1].moving);
    backToMain();
}

QTEST_MAIN(TestNavigationPages)
#include "tst_navigation_pages.moc"
