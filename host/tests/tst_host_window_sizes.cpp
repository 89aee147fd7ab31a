// Every window the running app opens (its own, the native kits' sheets and alerts, the photo file
// dialog, the full-screen ad) fits the screen's available area, and nothing in it lies outside
// it. ctest runs this on the screens of host/tests/screens, at scale 1 and 2 (QT_SCALE_FACTOR);
// the pictures go to $DIARY_TEST_OUTPUT as window_sizes_<screen>_*.png.
#include "host_channels.h"
#include "host_photo_picker.h"
#include "host_window.h"

#include "adapters/house_ad_adapter.h"
#include "manager/ads_manager.h"
#include "alert_rating_controller.h"
#include "feedback_screens.h"
#include "menu/debug_menu_manager.h"
#include "rating_alert_controller.h"
#include "user_feedback_manager.h"

#include "main.h"
#include "navigation/navigator.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <async/spawn.h>
#include <channels/messenger.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>

// Starts the app once in a real host window and runs all rows against that one instance. In the
// first test, open() brings up the window a row names, the test saves a picture and compares
// frame, size limits and contents with the screen, and close() dismisses it again so that the next
// row starts from the app window. The second test moves the app to its main page and measures the
// theme picture at three window sizes. The channels, the window and the navigator are shared
// state: a row begins with whatever the row before it left there.
class TestHostWindowSizes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void windowsFitTheScreen_data();
    void windowsFitTheScreen();
    void appKeepsItsLookAtAnySize_data();
    void appKeepsItsLookAtAnySize();

private:
    // Opens the window named in the table and answers it (none when it did not open).
    QWidget* open(const QString& which);
    // Dismisses what open() returned for the same name; both functions compare the name with the
    // same strings.
    void close(const QString& which, QWidget* shown);

    // Declared before the channels, which get a raw pointer to its host side, so that it is
    // destroyed after them.
    platform::MessengerPair m_messengers;
    std::unique_ptr<host::HostChannels> m_channels;
    std::unique_ptr<host::HostWindow> m_window;
    // Holds the settings file of the photo dialog row and is removed with the test object.
    QTemporaryDir m_folder;
};

namespace {
QString screenName()
{
    // The size is multiplied back to device pixels, so that a screen keeps its name at any scale:
    // 640x512 at a ratio of 2 gives 1280x1024_at_2.
    const QSizeF size = QSizeF(QGuiApplication::primaryScreen()->size()) * QGuiApplication::primaryScreen()->devicePixelRatio();
    return QStringLiteral("%1x%2_at_%3")
        .arg(qRound(size.width()))
        .arg(qRound(size.height()))
        .arg(QGuiApplication::primaryScreen()->devicePixelRatio());
}

// The visible buttons and labels of `window` that reach outside it.
QStringList outside(QWidget& window)
{
    QStringList out;
    const QRect room = window.rect();
    // Adds a line to the result for a widget that fails. Hidden and zero-width widgets are passed
    // over, as they have nothing to show. Positions are mapped to the window's own coordinates
    // first, because a widget's own position is relative to its parent: a button 100 wide at x 350
    // of a window 390 wide ends at 450 and is reported.
    const auto check = [&](QWidget* widget) {
        if (!widget->isVisibleTo(&window) || widget->width() <= 0)
            return;
        // A scrolled list's rows lie beyond its view by design.
        for (QWidget* up = widget->parentWidget(); up && up != &window; up = up->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(up))
                return;
        const QRect at(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        // A wrapped text lower than its lines needs is cut off, or drawn over by what follows.
        auto* label = qobject_cast<QLabel*>(widget);
        // Only wrapped labels are tested, since their needed height depends on their width: a
        // label 20 high whose text needs 40 at its present width is reported although it lies
        // inside the window.
        const bool squeezed = label && label->wordWrap() && !label->text().isEmpty() &&
                              label->height() < label->heightForWidth(label->width());
        if (!room.contains(at) || squeezed)
            out << QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                       .arg(widget->metaObject()->className(),
                            widget->property("text").toString().left(30))
                       .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
    };
    for (auto* button : window.findChildren<QAbstractButton*>())
        check(button);
    for (auto* label : window.findChildren<QLabel*>())
        check(label);
    return out;
}
} // namespace

void TestHostWindowSizes::initTestCase()
{
    host::HostOptions options;
    options.flavor = QStringLiteral("dev");
    m_channels = std::make_unique<host::HostChannels>(m_messengers.host.get(), options);
    m_window = std::make_unique<host::HostWindow>();
    // The window is attached before the app starts, so the channels already know it when the app's
    // first requests arrive.
    m_channels->attachWindow(m_window.get(), true);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == m_window.get());
    // The app's own start: its fonts and theme are the windows' too.
    QString failure;
    diary::startApp(m_messengers.app.get(), m_window->appView(), [&](const QString& why) { failure = why; });
    // Ends on either outcome, so a failed start is reported by the next line at once instead of
    // after the full 20 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->appView()->rootObject() || !failure.isEmpty(), 20000);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // The root object exists before the first page has settled. Waiting until the top route is no
    // longer empty or "/" and the page stack is idle keeps the first row from working in the
    // middle of a page change.
    QVERIFY(platform::testing::waitUntil([&] {
        auto* stack = m_window->appView()->rootObject()->findChild<QObject*>(QStringLiteral("pageStack"));
        const QString top = diary::NavigationService::navigator().topRouteName();
        return stack && !top.isEmpty() && top != QLatin1String("/") && !stack->property("busy").toBool();
    }, 20000));
}

void TestHostWindowSizes::cleanupTestCase()
{
    // Runs while the window, the channels and the messengers still exist, as these members are
    // destroyed only with the test object.
    if (m_channels)
        m_channels->notifyStoppedAndWait(500);
}

void TestHostWindowSizes::windowsFitTheScreen_data()
{
    QTest::addColumn<QString>("which");
    // These names are keys: open() picks its branch by them and returns null for an unknown one,
    // which fails the row. A new name therefore needs a branch in open() and, if it is not
    // dismissed by reject() or close(), one in close() too.
    for (const char* which : {"app window", "rating", "feedback", "feedback issues", "debug menu", "photo file dialog",
                              "full-screen ad"})
        QTest::newRow(which) << QString::fromLatin1(which);
}

void TestHostWindowSizes::windowsFitTheScreen()
{
    QFETCH(QString, which);
    QWidget* shown = open(which);
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown->window()));
    // What open() returns may be a widget inside another window. Frame and size limits are read
    // from the top-level window, while the picture and the search for cut-off contents use the
    // widget itself.
    QWidget* window = shown->window();
    const QRect available = window->screen()->availableGeometry();
    // The name is copied before its blanks are replaced, because close() still needs it unchanged;
    // "feedback issues" ends up as feedback_issues in the file name.
    const QString name = QStringLiteral("window_sizes_%1_%2.png").arg(screenName(), QString(which).replace(u' ', u'_'));
    const QString out = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::currentPath());
    QDir().mkpath(out);
    // Saved ahead of the checks, so a row that fails them still leaves its picture.
    shown->grab().save(out + u'/' + name);
    // Kept in a variable because the checks below take a bare pointer into it.
    const QByteArray what = QStringLiteral("%1: %2,%3 %4x%5 on %6x%7")
                                .arg(which)
                                .arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
                                .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())
                                .arg(available.width()).arg(available.height()).toUtf8();
    QVERIFY2(available.contains(window->frameGeometry()), what.constData());
    // Being small enough now does not suffice: the window must also refuse to grow past the
    // screen. A Qt widget without a maximum of its own reports 16777215 and fails here.
    QVERIFY2(window->maximumWidth() <= available.width() && window->maximumHeight() <= available.height(),
             what.constData());
    const QStringList beyond = outside(*shown);
    QVERIFY2(beyond.isEmpty(), qPrintable(QString::fromUtf8(what) + QStringLiteral(": ") + beyond.join(QStringLiteral("; "))));
    close(which, shown);
}

void TestHostWindowSizes::appKeepsItsLookAtAnySize_data()
{
    QTest::addColumn<QString>("size");
    QTest::newRow("smallest") << "smallest";
    QTest::newRow("default") << "default";
    QTest::newRow("maximised") << "maximised";
}

// The diary tab with the house banner above it: the banner's whole picture, the theme picture
// with its rounded corners and its palette badge on it, at the smallest, the first and the
// maximised size.
void TestHostWindowSizes::appKeepsItsLookAtAnySize()
{
    QFETCH(QString, size);
    auto& navigator = diary::NavigationService::navigator();
    // Done by the first row that runs; later rows find the app on /main already. The predicate
    // answers false for every route, so none of the earlier pages stays below the new one.
    if (navigator.topRouteName() != QLatin1String("/main")) {
        navigator.pushNamedAndRemoveUntil(QStringLiteral("/main"), [](const auto&) { return false; });
        m_channels->kits().startAds();
    }
    // Takes the window out of a maximised state first, so that the resize below applies to a
    // normal window.
    m_window->showNormal();
    if (size == u"smallest")
        m_window->resize(m_window->minimumSize());
    else if (size == u"default")
        m_window->resize(host::HostWindow::defaultWidth, host::HostWindow::defaultHeight);
    else
        m_window->showMaximized();
    QQuickItem* root = m_window->appView()->rootObject();
    QQuickItem* picture = nullptr;
    // The picture is looked up anew on each try, since it may not exist until the main page is
    // built. Equal widths of view and window show that the layout has followed the resize.
    QVERIFY(platform::testing::waitUntil([&] {
        picture = root->findChild<QQuickItem*>(QStringLiteral("themePicture"));
        auto* stack = root->findChild<QObject*>(QStringLiteral("pageStack"));
        return picture && picture->isVisible() && stack && !stack->property("busy").toBool() &&
               m_window->appView()->width() == m_window->width();
    }, 20000));
    QTest::qWait(500); // the window's new size settles into a frame: nothing to wait on
    const QString out = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::currentPath());
    QVERIFY(m_window->grab().save(out + QStringLiteral("/window_sizes_%1_app_%2.png").arg(screenName(), size)));
    // The picture item has the picture's own shape: its corners and badge are on the picture.
    auto* image = picture->childItems().value(0);
    // value(0) gives null for an item without children, so a changed structure fails here instead
    // of crashing below.
    QVERIFY(image);
    const QSizeF painted(image->property("paintedWidth").toReal(), image->property("paintedHeight").toReal());
    // An image fitted by its aspect ratio paints less than its item when the shapes differ: a
    // square picture in a 300x200 item paints 200x200, 100 short in width. The 1.5 leaves room for
    // rounding.
    QVERIFY2(qAbs(painted.width() - image->width()) < 1.5 && qAbs(painted.height() - image->height()) < 1.5,
             qPrintable(QStringLiteral("painted %1x%2 in %3x%4").arg(painted.width()).arg(painted.height())
                            .arg(image->width()).arg(image->height())));
}

QWidget* TestHostWindowSizes::open(const QString& which)
{
    host::HostKits& kits = m_channels->kits();
    if (which == u"app window")
        return m_window.get();
    // The alert is returned only once it is visible; a refusal by showRating or a wait that runs
    // out gives null, which the caller reports as a failed row.
    if (which == u"rating") {
        if (!kits.showRating(true))
            return nullptr;
        auto* alert = kits.rating()->ratingAlert();
        return QTest::qWaitFor([&] { return alert->isVisible(); }) ? alert : nullptr;
    }
    // Serves both feedback rows: the plain one stops at the first screen, the issues one goes a
    // step further.
    if (which.startsWith(u"feedback")) {
        kits.showFeedback();
        auto* feedback = kits.feedback().feedbackNavigationController();
        if (!QTest::qWaitFor([&] { return feedback && feedback->isVisible(); }))
            return nullptr;
        if (which == u"feedback issues") {
            // The first topic, an issue, leads on to the issues list.
            QWidget* top = feedback->topViewController();
            auto* list = top ? top->findChild<QListWidget*>() : nullptr;
            auto* next = top ? top->findChild<QPushButton*>() : nullptr;
            if (!list || list->count() == 0 || !next)
                return nullptr;
            // Read before the click, so that the wait can tell the new screen from the one already
            // there.
            const int depth = feedback->depth();
            list->setCurrentRow(0);
            next->click();
            if (!QTest::qWaitFor([&] { return feedback->depth() > depth; }))
                return nullptr;
        }
        return feedback;
    }
    if (which == u"debug menu") {
        kits.showDebugMenu();
        return QTest::qWaitFor([] { return debugkit::DebugMenuManager::presentedMenu() &&
                                           debugkit::DebugMenuManager::presentedMenu()->isVisible(); })
                   ? debugkit::DebugMenuManager::presentedMenu()
                   : nullptr;
    }
    if (which == u"photo file dialog") {
        auto settings = std::make_shared<platform::KeyValueStore>(m_folder.filePath(QStringLiteral("picker.json")));
        // The chooser is a parameter, not a capture: a coroutine keeps its parameters in its own
        // frame, whereas captures would vanish with this temporary lambda at the end of the
        // statement.
        platform::spawn([](auto chooser) -> QCoro::Task<void> { co_await chooser(true); }(
            host::HostPhotoPicker::dialogChooser(settings)));
        QFileDialog* dialog = nullptr;
        // The chooser does not hand out its dialog, so the visible file dialog is searched for
        // among the application's top-level windows; the pointer stays null if none appears in
        // time.
        QTest::qWaitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QFileDialog*>(top); found && found->isVisible())
                    dialog = found;
            return dialog != nullptr;
        });
        return dialog;
    }
    if (which == u"full-screen ad") {
        kits.startAds();
        // The ad is asked for only after it has loaded, and is then looked up among the children
        // of the app window.
        if (!QTest::qWaitFor([&] { return kits.ads()->isInterstitialLoaded(); }))
            return nullptr;
        kits.showInterstitial(QStringLiteral("save_note"));
        auto* ad = m_window->findChild<adskit::HouseFullScreenAdView*>();
        return ad && QTest::qWaitFor([&] { return ad->isVisible(); }) ? ad : nullptr;
    }
    return nullptr;
}

void TestHostWindowSizes::close(const QString& which, QWidget* shown)
{
    // Left open, because the later rows and the second test go on using it.
    if (which == u"app window")
        return;
    if (which == u"full-screen ad") {
        QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("houseAdCloseButton")), Qt::LeftButton);
        // Waits until the view is gone from the window's children, not just hidden, so that a
        // later search cannot find the old one.
        QTRY_VERIFY(!m_window->findChild<adskit::HouseFullScreenAdView*>());
        return;
    }
    // A dialog is cancelled through reject(), which also ends a dialog that someone is waiting on
    // with a negative result; other widgets are closed.
    if (auto* dialog = qobject_cast<QDialog*>(shown))
        dialog->reject();
    else
        shown->close();
    QTRY_VERIFY(!shown->isVisible());
}

QTEST_MAIN(TestHostWindowSizes)
#include "tst_host_window_sizes.moc"
