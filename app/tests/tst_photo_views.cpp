// The note screen's photo strip and the full-screen photo viewer inside the running app root,
// over one shared photo list: the grid, opening the viewer, missing files, deleting in the
// viewer (title, shared list, closing), its dialog events and zoomed photos.
// Saves photo_views_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "app_models.h"
#include "screen_test.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "screen_items.h"
#include "common/toast_host.h"
#include "models/settings_model.h"
#include "image_preview/image_preview_controller.h"
#include "image_paths_observable.h"
#include "util/image_helper.h"

#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>
#include <testing/fake_host.h>

using namespace diary;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

// Draws a flat colour with a white ring in the middle and saves it where ImageHelper keeps the
// image of that name. A photo already there under the same name is overwritten.
QString writePhoto(const QString& name, QColor color)
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(color);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::white, 8));
    painter.drawEllipse(QPoint(150, 100), 60, 60);
    painter.end();
    const QString path = ImageHelper::getImagePath(name);
    image.save(path, "JPG");
    return path;
}

// Names run from photo1.jpg upwards and the colours repeat after five, so a sixth photo would look
// like the first. Tests that ask for the same count get the same paths.
QStringList photos(int count)
{
    const QList<QColor> colors{QColor("#e07a5f"), QColor("#3d405b"), QColor("#81b29a"), QColor("#f2cc8f"),
                               QColor("#6d597a")};
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << writePhoto(QStringLiteral("photo%1.jpg").arg(i + 1), colors[i % colors.size()]);
    return paths;
}

// The editor's photo list (the note screen's state holder owns it in the app).
std::unique_ptr<ImagePathsObservable> makePaths(const QStringList& paths)
{
    auto list = std::make_unique<ImagePathsObservable>();
    list->setValue(paths);
    return list;
}

const QString loggingChannel = AppRootFixture::loggingChannel;

} // namespace

class TestPhotoViews : public ScreenTest {
    Q_OBJECT
public:
    TestPhotoViews() : ScreenTest(QStringLiteral("/main"), 20000) {}

private Q_SLOTS:

    void stripLayoutAndOpening_data();
    void stripLayoutAndOpening();
    void missingPhotoIsReportedWithoutToast();
    void titleSteps();
    void deleting_data();
    void deleting();
    void editorGoneDuringDeletion();
    void backLeavesFullScreenFirst();
    void zoomedPhotoDoesNotSwipe();
    void arrowsAndWheelPage();

private:
    void started() override;
    void stopping() override;
    void cleanupCase() override;
    QQuickItem* placeStrip(ImagePathsObservable* paths);
    QQuickItem* openViewer(ImagePathsObservable* paths, int index);
    ImagePreviewController* controller() const;
    // The bar's title once the bar shows.
    QString titleText() const
    {
        // Empty while there is no title item, so waits can poll this before the bar has appeared.
        QQuickItem* title = findItem(rootItem(), "imagePreviewTitle");
        return title ? title->property("text").toString() : QString();
    }
    QStringList events() const;
    // The strip's thumbnails (it may sit under the viewer, hidden).
    static qsizetype stripTiles(QQuickItem* strip)
    {
        // Counts the rows of the model rather than the tile items, so the result does not depend
        // on which tiles are drawn.
        return strip->property("model").value<QAbstractItemModel*>()->rowCount();
    }
    QQuickWindow* window() const { return m_root.view.get(); }
    QQuickItem* rootItem() const { return m_root.view->rootObject(); }
    void shoot(const QString& name)
    {
        saveScreenshot(window(), "photo_views_" + name);
    }

    // Owns the strip; its parent item only decides where it is drawn. Placing another strip
    // destroys the one before.
    std::unique_ptr<QQuickItem> m_placed;
    QString m_home;
};

void TestPhotoViews::started()
{
    ImageHelper::initialize();
    // Remembered so that cleanupCase() knows how far down to pop.
    m_home = NavigationService::navigator().topRouteName();
}

void TestPhotoViews::stopping()
{
    m_placed.reset();
}

void TestPhotoViews::cleanupCase()
{
    // Stops at the starting route, or when pop() reports that nothing more can go, which keeps the
    // loop from running forever.
    while (NavigationService::navigator().topRouteName() != m_home && NavigationService::navigator().pop()) {
    }
    // The route name can change before the viewer's items are gone, so this waits for the screen
    // itself to disappear.
    QVERIFY(waitUntil([&] { return !currentPage(rootItem()) || !findItem(rootItem(), "imagePreviewScreen"); }));
    m_placed.reset();
}

// Builds a strip from inline QML in the running app's engine and lays it over the current page.
// Returns null after printing the errors if the QML does not give an item.
QQuickItem* TestPhotoViews::placeStrip(ImagePathsObservable* paths)
{
    QQmlComponent component(m_root.view->engine());
    component.setData("import QtQuick\nimport Diary.Editor\nPhotoStrip {}", QUrl(QStringLiteral("qrc:/test/Strip.qml")));
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    QQuickItem* page = currentPage(rootItem());
    // Inside the current page the strip is covered along with it when the viewer is pushed. The
    // root item serves when there is no page.
    item->setParentItem(page ? page : rootItem());
    item->setWidth(window()->width());
    item->setY(120);
    // The strip gets the test's own list, the same one that openViewer() hands to the viewer, so a
    // deletion in one shows in the other. The list stays the test's to delete.
    item->setProperty("paths", QVariant::fromValue<QObject*>(paths));
    m_placed.reset(item);
    return item;
}

// Pushes the viewer's route and returns its screen once the transition has ended, or null when
// either wait runs out. The index counts from 0, while the title counts from 1.
QQuickItem* TestPhotoViews::openViewer(ImagePathsObservable* paths, int index)
{
    ImagePreviewScreenArguments arguments;
    arguments.index = index;
    arguments.paths = paths;
    NavigationService::navigator().pushNamed("/image_preview", QVariant::fromValue(arguments));
    if (!waitUntil([&] { return findItem(rootItem(), "imagePreviewScreen") != nullptr; }, 10000))
        return nullptr;
    // The screen can be found while it is still sliding in, and a tap aimed at a moving button
    // could miss it.
    QQuickItem* stack = findItem(rootItem(), "pageStack");
    if (!waitUntil([&] { return stack && !stack->property("busy").toBool(); }, 10000))
        return nullptr;
    return findItem(rootItem(), "imagePreviewScreen");
}

// Looked up afresh on each call and null when no viewer is open, so a wait that may run before the
// viewer appears has to check it first.
ImagePreviewController* TestPhotoViews::controller() const
{
    QQuickItem* screen = findItem(rootItem(), "imagePreviewScreen");
    return screen ? screen->property("controller").value<ImagePreviewController*>() : nullptr;
}

// The names of the tracked events, read from the calls the fake host has recorded on the logging
// channel.
QStringList TestPhotoViews::events() const
{
    QStringList out;
    for (const auto& call : m_root.host.calls(loggingChannel, "trackEvent"))
        out << call.arguments.toMap().value(QStringLiteral("name")).toString();
    return out;
}

void TestPhotoViews::stripLayoutAndOpening_data()
{
    QTest::addColumn<QString>("themeName");
    QTest::newRow("light") << "pink";
    QTest::newRow("dark") << "pink_dark";
}

void TestPhotoViews::stripLayoutAndOpening()
{
    QFETCH(QString, themeName);
    // The theme is set before the strip is made, so that the screenshots and the pixel checks see
    // its colours.
    runTask(appModels().get<SettingsModel>()->setTheme(themeNamed(themeName)));
    const auto paths = makePaths(photos(4));
    QQuickItem* strip = placeStrip(paths.get());
    QVERIFY(strip);
    QVERIFY(waitUntil([&] { return findItems(strip, "stripTile").size() == 4; }));
    const QList<QQuickItem*> tiles = findItems(strip, "stripTile");
    // The tiles exist before they are laid out, and until then the fourth has no row of its own.
    // Comparing positions earlier would read unfinished ones.
    QVERIFY(waitUntil([&] { return tiles[3]->y() > 0; }));
    // Three in the first row, one in the second.
    QCOMPARE(tiles[0]->y(), tiles[2]->y());
    QVERIFY(tiles[3]->y() > tiles[0]->y());
    QCOMPARE(tiles[3]->x(), tiles[0]->x());
    // The three tiles share equally what is left of the width after 64: a strip 364 wide would
    // have tiles of 100.
    QCOMPARE(tiles[0]->width(), (strip->width() - 64) / 3);
    shoot("strip_" + themeName);

    // The check below reads single pixels, so nothing may still be loading or fading.
    QVERIFY(waitForStillPicture(window()));
    // The photo's square corner is cut off by the frame's radius: the page shows there.
    {
        const QImage shot = window()->grabWindow();
        const QRectF tile = tiles[0]->mapRectToScene(tiles[0]->boundingRect());
        // The grabbed picture is in device pixels and the items are in logical ones. A picture 780
        // wide of a window 390 wide gives 2, so the point 20 is read at pixel 40.
        const qreal dpr = shot.width() / qreal(window()->width());
        const auto at = [&](qreal x, qreal y) { return QColor(shot.pixel(int(x * dpr), int(y * dpr))); };
        // Three samples: well inside the photo, 4 to the left of the tile where only the page
        // shows, and 1 inside the tile's corner, which the rounding should leave to the page.
        const QColor photo = at(tile.left() + 20, tile.top() + 20);
        const QColor page = at(tile.left() - 4, tile.center().y());
        const QColor corner = at(tile.left() + 1, tile.top() + 1);
        // Adds up the differences of the three channels: 0 for equal colours, 765 between black
        // and white.
        const auto distance = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        };
        // Asks which colour the corner is nearer to rather than for an exact match, since a
        // smoothed edge may blend the two.
        QVERIFY2(distance(corner, page) < distance(corner, photo),
                 qPrintable(corner.name() + u' ' + page.name() + u' ' + photo.name()));
    }
    tapItem(window(), tiles[1]);
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/image_preview"; }));
    QVERIFY(events().contains("NotePhotoShow"));
    // The second tile has index 1, which the title shows as 2.
    QVERIFY(waitUntil([&] { return titleText() == "2 of 4"; }));
    shoot("viewer_" + themeName);
    runTask(appModels().get<SettingsModel>()->setTheme(themeNamed("pink")));
}

void TestPhotoViews::missingPhotoIsReportedWithoutToast()
{
    // photos() writes only names of the form photoN.jpg, so no file stands behind this path.
    const auto paths = makePaths({ImageHelper::getImagePath("gone.jpg")});
    QQuickItem* strip = placeStrip(paths.get());
    QVERIFY(strip);
    QVERIFY(waitUntil([&] { return findItem(strip, "imagePreviewError") != nullptr; }));
    // The report is read with first(), which needs a list that is not empty.
    QVERIFY(waitUntil([&] { return !m_root.host.calls(loggingChannel, "logException").isEmpty(); }));
    const QCborMap report = m_root.host.calls(loggingChannel, "logException").first().arguments.toMap();
    QCOMPARE(report.value("errorId").toString(), "QX-1380");
    QCOMPARE(report.value("message").toString(), "QX-1380");
    QCOMPARE(platform::ServiceLocator::instance().get<ToastHost>()->count(), 0);
    // The viewer opens on it all the same and shows its error view; a tap cannot go full screen.
    tapItem(window(), findItem(strip, "stripTile"));
    QVERIFY(waitUntil([&] { return controller() != nullptr; }));
    // The strip has an error view of the same name, so the search has to start from the viewer's
    // screen, not from the root.
    QVERIFY(waitUntil([&] { return findItem(rootItem(), "imagePreviewScreen") &&
                                   findItem(findItem(rootItem(), "imagePreviewScreen"), "imagePreviewError"); }));
    // Without a loaded photo the tap changes nothing; backLeavesFullScreenFirst() shows the same
    // call with a loaded one.
    controller()->pageTapped();
    QVERIFY(!controller()->fullScreen());
    shoot("viewer_missing");
}

void TestPhotoViews::titleSteps()
{
    // Each step returns a new title and leaves this one as it is. With true the step follows a
    // deletion, so the total drops by one: from 2 of 5 the next page becomes 2 of 4, because the
    // following photo moves into the freed place.
    ImagePreviewTitleInfo title{2, 5};
    QCOMPARE(title.text(), "2 of 5");
    QCOMPARE(title.nextPage(), (ImagePreviewTitleInfo{3, 5}));
    QCOMPARE(title.nextPage(true), (ImagePreviewTitleInfo{2, 4}));
    QCOMPARE(title.previousPage(), (ImagePreviewTitleInfo{1, 5}));
    QCOMPARE(title.previousPage(true), (ImagePreviewTitleInfo{1, 4}));
}

void TestPhotoViews::deleting_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("title"); // after the deletion; "" when the viewer closed
    QTest::addColumn<QStringList>("left"); // file names left in the shared list
    // Nothing follows the last photo, so the viewer steps back to the one before it. In the next
    // two rows the following photo takes over the index of the deleted one.
    QTest::newRow("last of 3") << 3 << 2 << true << "2 of 2" << QStringList{"photo1.jpg", "photo2.jpg"};
    QTest::newRow("first of 3") << 3 << 0 << true << "1 of 2" << QStringList{"photo2.jpg", "photo3.jpg"};
    QTest::newRow("middle of 3") << 3 << 1 << true << "2 of 2" << QStringList{"photo1.jpg", "photo3.jpg"};
    QTest::newRow("the only one") << 1 << 0 << true << "" << QStringList{};
    QTest::newRow("cancel") << 3 << 1 << false << "2 of 3" << QStringList{"photo1.jpg", "photo2.jpg", "photo3.jpg"};
}

void TestPhotoViews::deleting()
{
    QFETCH(int, count);
    QFETCH(int, index);
    QFETCH(bool, confirm);
    QFETCH(QString, title);
    QFETCH(QStringList, left);
    const auto paths = makePaths(photos(count));
    QQuickItem* strip = placeStrip(paths.get());
    QVERIFY(strip);
    QVERIFY(openViewer(paths.get(), index));
    // The bar comes later than the screen, and the delete button is tapped only once it is there
    // and has stopped moving.
    QVERIFY(waitUntil([&] { return controller() && controller()->barReady(); }));
    QVERIFY(waitUntil([&] { return findItem(rootItem(), "btn:deletePhoto") != nullptr; }));
    QVERIFY(waitForStillPicture(window()));
    tapItem(window(), findItem(rootItem(), "btn:deletePhoto"));
    QVERIFY(waitUntil([&] { return topDialog(rootItem()) && findItem(topDialog(rootItem()), "btn:action"); }));
    // Holds for the "first of 3" row alone, so the dialog is saved once and not for each row.
    if (index == 0 && count == 3)
        shoot("delete_dialog");
    tapItem(window(), findItem(topDialog(rootItem()), confirm ? "btn:action" : "btn:cancel"));
    const QString expected = confirm ? "NotePhotoDeleteDialogDelete" : "NotePhotoDeleteDialogCancel";
    QVERIFY(waitUntil([&] { return events().contains(expected); }));
    // The tap on the delete button is tracked before the answer given in the dialog.
    QCOMPARE(events().first(), "NotePhotoDelete");

    // The shared list hears of the deletion at once.
    QStringList names;
    for (const QString& path : paths->value())
        names << QFileInfo(path).fileName();
    // Compared without a wait: by the time the dialog's event is tracked, the shared list must
    // already have changed.
    QCOMPARE(names, left);
    if (title.isEmpty()) {
        QVERIFY2(waitUntil([&] { return NavigationService::navigator().topRouteName() != "/image_preview"; }),
                 qPrintable(NavigationService::navigator().topRouteName()));
        QCOMPARE(stripTiles(strip), 0);
        // The viewer is gone here, so controller() would be null in the checks below.
        return;
    }
    // The viewer pages through a list of its own, which catches up later than the shared one,
    // hence the wait.
    QVERIFY(waitUntil([&] { return controller()->workingPaths().size() == left.size(); }, 5000));
    QVERIFY(waitUntil([&] { return titleText() == title; }));
    QCOMPARE(NavigationService::navigator().topRouteName(), "/image_preview");
    QCOMPARE(stripTiles(strip), left.size());
}

void TestPhotoViews::editorGoneDuringDeletion()
{
    // The list is applied at the confirmation; the viewer's later steps run on without it.
    auto paths = makePaths(photos(3));
    QVERIFY(openViewer(paths.get(), 0));
    QVERIFY(waitUntil([&] { return findItem(rootItem(), "btn:deletePhoto") != nullptr; }));
    QVERIFY(waitForStillPicture(window()));
    tapItem(window(), findItem(rootItem(), "btn:deletePhoto"));
    QVERIFY(waitUntil([&] { return topDialog(rootItem()) && findItem(topDialog(rootItem()), "btn:action"); }));
    tapItem(window(), findItem(topDialog(rootItem()), "btn:action"));
    // The deletion has to reach the shared list before that list is destroyed in the next step.
    QVERIFY(waitUntil([&] { return paths->count() == 2; }));
    paths.reset();
    // With the editor's list gone, the new title and the remaining two photos can come only from
    // what the viewer itself holds.
    QVERIFY(waitUntil([&] { return titleText() == "1 of 2"; }));
    QVERIFY(waitUntil([&] { return controller()->workingPaths().size() == 2; }));
}

void TestPhotoViews::backLeavesFullScreenFirst()
{
    auto paths = makePaths(photos(2));
    QVERIFY(openViewer(paths.get(), 0));
    // Full screen is refused until the photo has loaded, so an earlier tap would do nothing.
    QVERIFY(waitUntil([&] { return controller()->photoLoaded(); }));
    controller()->pageTapped();
    QVERIFY(controller()->fullScreen());
    saveScreenshot(window(), "photo_views_viewer_full_screen");
    // The first back is used up by leaving full screen and the route stays; only the second one
    // closes the viewer.
    QVERIFY(NavigationService::navigator().handleBack());
    QVERIFY(!controller()->fullScreen());
    QCOMPARE(NavigationService::navigator().topRouteName(), "/image_preview");
    QVERIFY(NavigationService::navigator().handleBack());
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/main"; }));
    // Leaving by back is not tracked as a close.
    QVERIFY(!events().contains("NotePhotoClose"));
}

void TestPhotoViews::zoomedPhotoDoesNotSwipe()
{
    const auto paths = makePaths(photos(3));
    QQuickItem* screen = openViewer(paths.get(), 0);
    QVERIFY(screen);
    QQuickItem* pager = findItem(screen, "imagePager");
    QVERIFY(waitUntil([&] { return pager->property("currentItem").value<QQuickItem*>() != nullptr; }));
    // Drags from x 300 to 40 in steps of 20 with short pauses, so that the pager sees a moving
    // finger and not one jump, then waits for the picture to settle.
    auto swipe = [&] {
        const QPoint from(300, 420);
        QTest::mousePress(window(), Qt::LeftButton, {}, from);
        for (int x = 280; x >= 40; x -= 20) {
            QTest::mouseMove(window(), QPoint(x, 420), 10);
        }
        QTest::mouseRelease(window(), Qt::LeftButton, {}, QPoint(40, 420), 10);
        QVERIFY(waitForStillPicture(window()));
    };
    // The zoom is set on the photo directly, without a gesture. Above 1 the pager stops being
    // interactive and the swipe leaves the index at 0; back at 1 the same swipe turns the page.
    pager->property("currentItem").value<QQuickItem*>()->setProperty("zoom", 2.0);
    QVERIFY(!pager->property("interactive").toBool());
    swipe();
    QCOMPARE(controller()->selectedIndex(), 0);
    pager->property("currentItem").value<QQuickItem*>()->setProperty("zoom", 1.0);
    QVERIFY(pager->property("interactive").toBool());
    swipe();
    QVERIFY(waitUntil([&] { return controller()->selectedIndex() == 1; }));
    QCOMPARE(controller()->title(), "2 of 3");
}

// Beside the swipe: the arrow keys, and the wheel a notch at a time (a touchpad's small turns
// add up to one), never past either end; Ctrl and the wheel still zoom.
void TestPhotoViews::arrowsAndWheelPage()
{
    const auto paths = makePaths(photos(3));
    QQuickItem* screen = openViewer(paths.get(), 0);
    QVERIFY(screen);
    // Key events go to the item with the active focus, so keys sent earlier would not reach the
    // viewer.
    QVERIFY(waitUntil([&] { return screen->hasActiveFocus(); }));
    // Waits until index and title agree, since one may change before the other.
    const auto at = [&](int index, const QString& title) {
        return waitUntil([&] { return controller()->selectedIndex() == index && controller()->title() == title; });
    };
    QTest::keyClick(window(), Qt::Key_Right);
    QVERIFY(at(1, "2 of 3"));
    QTest::keyClick(window(), Qt::Key_Right);
    // The first of these two presses reaches the last page and the second has nowhere to go, so
    // the index stays at 2.
    QTest::keyClick(window(), Qt::Key_Right);
    QVERIFY(at(2, "3 of 3"));
    QTest::keyClick(window(), Qt::Key_Left);
    QVERIFY(at(1, "2 of 3"));

    const QPointF centre(window()->width() / 2.0, window()->height() / 2.0);
    // Sends a wheel turn at the middle of the window with an angle but no pixel distance. In Qt's
    // units 120 is one notch, and a negative turn goes to the next page.
    const auto wheel = [&](int turn, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWheelEvent event(centre, window()->mapToGlobal(centre), QPoint(), QPoint(0, turn), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window(), &event);
    };
    wheel(-120);
    QVERIFY(at(2, "3 of 3"));
    // Three turns of 40 add up to 120, one notch, so the viewer goes back exactly one page.
    for (int i = 0; i < 3; ++i)
        wheel(40);
    QVERIFY(at(1, "2 of 3"));
    wheel(60);
    // Half a notch is kept but turns no page yet; the next 60 completes it.
    QCOMPARE(controller()->selectedIndex(), 1);
    wheel(60);
    QVERIFY(at(0, "1 of 3"));
    // A full notch on the first page changes nothing.
    wheel(120);
    QCOMPARE(controller()->selectedIndex(), 0);

    QQuickItem* pager = findItem(screen, "imagePager");
    // With Ctrl held the same notch enlarges the current photo and the page stays.
    wheel(120, Qt::ControlModifier);
    QVERIFY(pager->property("currentItem").value<QQuickItem*>()->property("zoom").toReal() > 1);
    QCOMPARE(controller()->selectedIndex(), 0);
}

QTEST_MAIN(TestPhotoViews)
#include "tst_photo_views.moc"
