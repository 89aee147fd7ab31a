// The template picker, overlays, what's-new dialog and promotion banner inside the running app
// root: the picker's result inserted through the note screen's state holder, the overlays'
// hole and cards over a stand-in toolbar icon, the dialog shown once, the banner's events.
// Saves templates_*.png to $DIARY_TEST_OUTPUT for a person to look at.
#include "app_models.h"
#include "screen_test.h"
#include "navigation/navigator.h"
#include "navigation/route_arguments.h"
#include "screen_items.h"
#include "service/templates/template_string.h"
#include "service/templates/templates_model.h"
#include "models/settings_model.h"
#include "main/main_screen_controller.h"
#include "note_screen_cubit.h"
#include "rich_text_controller.h"
#include "templates/template_views.h"
#include "themes/diary_theme.h"
#include "themes/theme_notifier.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QSignalSpy>
#include <async/spawn.h>
#include <locator/service_locator.h>
#include <nlohmann/json.hpp>

using namespace diary;
using platform::testing::runTask;
using platform::testing::waitUntil;

namespace {

// The exact delta after the template went into an entry holding "ab": the whole-text style on
// every run, the questions in their face, one empty line after the text and after each
// question, then the document's last newline.
QString templateDelta(Template value, const QString& color)
{
    // A run of text with its style. The ordered JSON type keeps keys as written, which matters
    // because the result is compared as a string: the plain type would sort "attributes" before
    // "insert".
    const auto run = [&](const QString& text, const char* font) {
        return nlohmann::ordered_json{{"insert", text.toStdString()},
                                      {"attributes", {{"font", font}, {"color", color.toStdString()}, {"size", "large"}}}};
    };
    // Alignment belongs to the paragraph, so it sits on the newlines and not on the text they end.
    const auto lines = [](const char* text) {
        return nlohmann::ordered_json{{"insert", text}, {"attributes", {{"align", "left"}}}};
    };
    nlohmann::ordered_json delta = nlohmann::ordered_json::array();
    delta.push_back(run(QStringLiteral("ab"), "Nunito"));
    // The first newline ends the line with "ab", the second makes the empty line after it.
    delta.push_back(lines("\n\n"));
    const QStringList questions = TemplateString::questions(value);
    for (int i = 0; i < questions.size(); ++i) {
        delta.push_back(run(questions[i], "Nunito-SemiBold"));
        // With two questions the text reads ab, 2 newlines, first question, 2 newlines, second
        // question, 3 newlines. The third at the end is the document's own last newline.
        delta.push_back(lines(i + 1 < questions.size() ? "\n\n" : "\n\n\n"));
    }
    return QString::fromStdString(delta.dump());
}

} // namespace

// The tests use one app root and may leave another page open, as the banner test does with /note.
// initCase() brings the root back to a known state, so a test need not clean up its pages.
class TestTemplateViews : public ScreenTest {
    Q_OBJECT
private Q_SLOTS:

    void pickerResultReachesTheEntry_data();
    void pickerResultReachesTheEntry();
    void overlaysAndTheirHole_data();
    void overlaysAndTheirHole();
    void tutorialOnTheNoteScreen();
    void whatsNewDialogOnce_data();
    void whatsNewDialogOnce();
    void promotionBanner_data();
    void promotionBanner();

private:
    void stopping() override;
    void initCase() override;
    // The page on top is the one named "route:<name>".
    bool onTop(const QString& route) const
    {
        QQuickItem* page = currentPage(root());
        return page && page->objectName() == QStringLiteral("route:") + route;
    }
    std::shared_ptr<NoteScreenCubit> newEntryCubit();
    void setTheme(const QString& textForm);
    QImage shoot(const QString& name);
    // A layer over the current page with a stand-in template icon below the overlay.
    QQuickItem* overlayScene(const QString& overlay, const QString& properties);
    // The events sent so far, once at least `count` have reached the host (they travel queued).
    QStringList eventsOnceThere(qsizetype count) const
    {
        (void)waitUntil([&] { return m_root.trackedEvents().size() >= count; });
        return m_root.trackedEvents();
    }
    TemplatesModel* templates() const { return appModels().get<TemplatesModel>(); }

    // Owns the overlay scene. Giving it a parent item only places it in the window and does not
    // pass on ownership, so this pointer has to delete it.
    std::unique_ptr<QQuickItem> m_scene;
};

// The scene's items live in the view's window and were made by its engine, so they are deleted
// here and do not outlive either.
void TestTemplateViews::stopping()
{
    m_scene.reset();
}

// Sets the starting point: no overlay scene, the pink theme, and /main on top with nothing moving.
void TestTemplateViews::initCase()
{
    m_scene.reset();
    setTheme(QStringLiteral("pink"));
    auto& navigator = NavigationService::navigator();
    // Pages are popped one at a time, and each transition has to finish before the top page is
    // looked at again. The loop also ends when there is nothing left to pop.
    while (!onTop("/main") && navigator.pop())
        QVERIFY(waitUntil([&] { return settled(); }));
    QVERIFY(waitForStillPicture(view()));
}

// Prepares the state holder for a new entry without opening the note page: first the empty data,
// then the dependencies, then the space for the content. The caller must call dispose() on it when
// done.
std::shared_ptr<NoteScreenCubit> TestTemplateViews::newEntryCubit()
{
    auto cubit = platform::ServiceLocator::instance().get<NoteScreenCubit>();
    cubit->initNoteScreenStateWithData(std::nullopt, std::nullopt, std::nullopt, false);
    cubit->onDidChangeDependencies();
    cubit->setNoteContentConstraints(358, 600);
    return cubit;
}

void TestTemplateViews::setTheme(const QString& textForm)
{
    runTask(appModels().get<SettingsModel>()->setTheme(themeNamed(textForm)));
}

QImage TestTemplateViews::shoot(const QString& name)
{
    return saveScreenshot(view(), QStringLiteral("templates_") + name);
}

QQuickItem* TestTemplateViews::overlayScene(const QString& overlay, const QString& properties)
{
    QQmlComponent component(view()->engine());
    // The two placeholders take the overlay's type name and further property lines, both inserted
    // as QML source. Text values in the properties therefore need their own quotes.
    component.setData(QStringLiteral(R"(
import QtQuick
import Diary.Editor
Item {
    property int iconTaps: 0
    property int belowTaps: 0
    MouseArea { anchors.fill: parent; onClicked: parent.belowTaps++ }
    Rectangle {
        objectName: "templateIcon"
        x: 16; y: 700; width: 40; height: 40
        color: "#8C6BD1"
        MouseArea { anchors.fill: parent; onClicked: parent.parent.iconTaps++ }
    }
    %1 { objectName: "overlay"; anchors.fill: parent; iconRect: Qt.rect(16, 700, 40, 40); %2 }
}
)").arg(overlay, properties).toUtf8(),
                      QUrl(QStringLiteral("qrc:/qt/qml/Diary/test_scene.qml")));
    // The result is null when the QML has an error, for instance in the inserted properties. The
    // errors are printed, and the caller's check of the returned pointer fails the test.
    auto* item = qobject_cast<QQuickItem*>(component.create());
    if (!item) {
        qWarning() << component.errors();
        return nullptr;
    }
    item->setParentItem(view()->contentItem());
    // A new item is 0 by 0 and the layers inside fill their parent, so without a size nothing
    // could be seen or tapped. The high z puts the scene above the app's own page.
    item->setSize(view()->contentItem()->size());
    item->setZ(1000);
    // Deletes the scene of an earlier call, so pointers to its items must not be used after the
    // next call.
    m_scene.reset(item);
    return item;
}

// ---- picker

void TestTemplateViews::pickerResultReachesTheEntry_data()
{
    // The first column picks the path through the test. The events are the complete list in the
    // order sent, and the last column tells whether the picker returns a template.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("inserted");

    QTest::newRow("card's add button") << "add" << "pink"
                                       << QStringList{"NoteTemplatesOpen", "NoteTemplatesAddClick context=friendsProfile",
                                                      "NoteTemplatesClose"}
                                       << true;
    // The event's type tells how the preview was opened: a tap on the card gives "card", the info
    // button in the next row gives "button".
    QTest::newRow("preview dialog's add") << "preview" << "pink_dark"
                                          << QStringList{"NoteTemplatesOpen",
                                                         "TemplatePreviewShow context=friendsProfile type=card",
                                                         "TemplatePreviewAdd context=friendsProfile", "NoteTemplatesClose"}
                                          << true;
    QTest::newRow("preview closed, then close icon")
        << "previewClose" << "pink"
        << QStringList{"NoteTemplatesOpen", "TemplatePreviewShow context=friendsProfile type=button",
                       "TemplatePreviewClose context=friendsProfile", "NoteTemplatesClose"}
        << false;
    QTest::newRow("back gesture") << "back" << "pink" << QStringList{"NoteTemplatesOpen", "NoteTemplatesClose"} << false;
}

// Opens the picker over the main page, leaves it in one of four ways, and passes the result by
// hand to a state holder that has no page. Only the picker is real here; the note screen's part is
// played by the test.
void TestTemplateViews::pickerResultReachesTheEntry()
{
    QFETCH(QString, how);
    QFETCH(QString, theme);
    QFETCH(QStringList, events);
    QFETCH(bool, inserted);
    setTheme(theme);
    // Starts from the first mode so that the move to the second one can be seen.
    runTask(templates()->setTemplateTutorialMode(TemplateTutorialMode::first));

    auto cubit = newEntryCubit();
    RichTextController* text = cubit->richText();
    text->insertText(0, QStringLiteral("ab"));
    // Puts the cursor between "a" and "b". The template must still go after the whole text, as the
    // expected delta begins with an unbroken "ab".
    text->setSelection(1, 1);
    // Kept for the paths without a choice, where the entry has to stay exactly as it was.
    const QString before = QString::fromStdString(text->contentJson());

    cubit->onShowTemplateScreen();
    RouteFuture picked = NavigationService::navigator().pushNamed(QStringLiteral("/template_screen"));
    QVERIFY(waitUntil([&] { return settled() && onTop("/template_screen"); }));
    QQuickItem* page = currentPage(root());
    QQuickItem* card = findItem(page, "templateCard:friendsProfile");
    QVERIFY(card);
    // Entering the picker moves the tutorial on to its second mode.
    QVERIFY(waitUntil([&] { return templates()->templateTutorialMode() == TemplateTutorialMode::second; }));

    if (how == "add") {
        shoot("picker_" + theme);
        tapItem(view(), findItem(card, "btn:add"));
    } else if (how == "preview" || how == "previewClose") {
        tapItem(view(), how == "preview" ? findItem(card, "cardTouch") : findItem(card, "btn:info"));
        QVERIFY(waitUntil([&] { return topDialog(root()) && settled(); }));
        QQuickItem* dialog = topDialog(root());
        QCOMPARE(dialog->objectName(), QStringLiteral("dialog:templateInfo"));
        QCOMPARE(findItem(dialog, "templatePreviewBand")->height(), 140.0);
        if (how == "preview")
            shoot("preview_" + theme);
        tapItem(view(), findItem(dialog, how == "preview" ? "btn:add" : "btn:close"));
        // Adding from the preview closes the dialog and the picker with one tap. Closing the
        // preview leaves the picker open, so a second tap on the picker's own close icon is
        // needed.
        if (how == "previewClose") {
            QVERIFY(waitUntil([&] { return !topDialog(root()) && settled(); }));
            QVERIFY(onTop("/template_screen"));
            tapItem(view(), findItem(currentPage(root()), "btn:close"));
        }
    } else {
        QVERIFY(NavigationService::navigator().handleBack());
    }
    QVERIFY(waitUntil([&] { return picked.isCompleted(); }));
    // The future is already complete, so this only fetches its value. It goes in as a parameter
    // because a coroutine keeps its parameters in its own frame, while captures would stay in the
    // lambda.
    const QVariant result = runTask([](RouteFuture f) -> QCoro::Task<QVariant> { co_return co_await f; }(picked));
    QVERIFY(waitUntil([&] { return onTop("/main") && settled(); }));
    QVERIFY(!topDialog(root()));

    // Turns the route's result into an optional, which is empty when the picker was closed without
    // a choice.
    const auto chosen = TemplateScreenController::chosenTemplate(result);
    QCOMPARE(chosen.has_value(), inserted);
    // Called in both cases, since an empty choice must also pass through without changing the text
    // or the title.
    runTask(cubit->handleTemplateScreenResult(chosen, false));
    if (inserted) {
        QCOMPARE(*chosen, Template::friendsProfile);
        const QStringList questions = TemplateString::questions(Template::friendsProfile);
        // Taken from the theme now in use, so the pink_dark row expects that theme's text colour.
        const QString color = RichTextController::colorAttribute(ThemeNotifier::instance().value().colors().textPrimary);
        QCOMPARE(QString::fromStdString(text->contentJson()), templateDelta(Template::friendsProfile, color));
        // The first question starts at 4, after "ab" and two newlines. Its length plus 1 for its
        // newline gives the empty line below it: a question of 20 characters puts the cursor at
        // 25.
        QCOMPARE(text->selectionStart(), 4 + int(questions.first().size()) + 1);
        QCOMPARE(cubit->title(), TemplateString::title(Template::friendsProfile));
    } else {
        QCOMPARE(QString::fromStdString(text->contentJson()), before);
        QCOMPARE(cubit->title(), QString());
    }
    // The closing event follows the page's removal.
    QCOMPARE(eventsOnceThere(events.size()), events);
    cubit->dispose();
}

// ---- overlays

void TestTemplateViews::overlaysAndTheirHole_data()
{
    QTest::addColumn<bool>("pickerSeen");
    QTest::addColumn<QString>("theme");
    QTest::newRow("first new entry") << false << "pink";
    QTest::newRow("picker opened before") << true << "pink_dark";
}

// Checks both overlays outside the note page, where taps can be counted: first the tutorial in the
// mode chosen by the state holder, then the suggestion in a second scene.
void TestTemplateViews::overlaysAndTheirHole()
{
    QFETCH(bool, pickerSeen);
    QFETCH(QString, theme);
    setTheme(theme);
    runTask(templates()->setTemplateTutorialMode(TemplateTutorialMode::first));
    if (pickerSeen)
        runTask(templates()->setTemplateScreenShown());

    // The state holder decides the mode; the overlay shows it and closes through it.
    auto cubit = newEntryCubit();
    // The answer is true when a tutorial is due. The stored mode drops to none at once, while the
    // state holder's view keeps the mode to show. The tutorial is therefore spent by being
    // offered, not by being closed.
    QVERIFY(runTask(cubit->showTemplateTutorialIfNeeded()));
    const QString mode = cubit->view().templateTutorialMode;
    QCOMPARE(mode, pickerSeen ? QStringLiteral("second") : QStringLiteral("first"));
    QCOMPARE(templates()->templateTutorialMode(), TemplateTutorialMode::none);
    // Cleared before the overlay is made, so that its show event is the first one in the list
    // checked below.
    m_root.host.clearCalls();

    QQuickItem* scene = overlayScene(QStringLiteral("TemplateTutorialOverlay"), QStringLiteral("mode: \"%1\"").arg(mode));
    QVERIFY(scene);
    QQuickItem* overlay = findItem(scene, "overlay");
    // It takes taps once it has settled.
    QVERIFY(waitUntil([&] { return overlay->property("armed").toBool(); }));
    // The overlay's signals are declared in QML and have no C++ member to point to, hence the
    // connection by name. A wrong name would only print a warning; the wait for an empty mode
    // below would then fail.
    QObject::connect(overlay, SIGNAL(closeRequested()), cubit.get(), SLOT(onTemplateTutorialCloseTap()));
    QSignalSpy opened(overlay, SIGNAL(openRequested()));
    QQuickItem* card = findItem(scene, "templateTutorialCard");
    QVERIFY(card);
    // The question is required in the first mode only; in the second mode the check passes without
    // it.
    QVERIFY(findItem(card, "tutorialQuestion") != nullptr || pickerSeen);
    QCOMPARE(findItem(card, "tutorialDescription")->property("text").toString(),
             pickerSeen ? QStringLiteral("Find all the writing templates here!")
                        : QStringLiteral("Try out the writing templates!"));
    // Icon centre at x = 36: the card starts 16 from the left; its pointer sits 24 above the icon.
    const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    QCOMPARE(cardRect.left(), 16.0);
    // The width is 60 percent of the window less 16 on each side, held between 206 and 309. A
    // window 390 wide gives 358 * 0.6 = 214.8; the lower limit applies below about 375.
    QCOMPARE(cardRect.width(), std::clamp((view()->width() - 32) * 0.6, 206.0, 309.0));
    // The 8 stands on both sides, so the card's bottom edge is expected at 676, which is 24 above
    // the icon's top at 700.
    QCOMPARE(cardRect.bottom() + 8, 700.0 - 24 + 8);
    shoot("tutorial_" + theme);

    // A tap in the hole reaches the icon; one on the dimmed area reaches nothing.
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(36, 720));
    QCOMPARE(scene->property("iconTaps").toInt(), 1);
    QTest::mouseClick(view(), Qt::LeftButton, {}, QPoint(300, 100));
    // The area under the whole scene would have counted this tap if the overlay had let it
    // through.
    QCOMPARE(scene->property("belowTaps").toInt(), 0);
    QCOMPARE(scene->property("iconTaps").toInt(), 1);

    // Only the spy listens to the open signal here, so the card stays in place and its close
    // button can be tapped next.
    tapItem(view(), findItem(card, "tutorialCardTouch"));
    QCOMPARE(opened.size(), 1);
    tapItem(view(), findItem(card, "btn:close"));
    // Closing clears the mode in the state holder. The overlay itself stays in the scene, because
    // its mode was written in as fixed text.
    QVERIFY(waitUntil([&] { return cubit->view().templateTutorialMode.isEmpty(); }));
    QCOMPARE(eventsOnceThere(3), (QStringList{"NoteTemplateTooltipShow", "NoteTemplateTooltipOpenClick",
                                                  "NoteTemplateTooltipCloseClick"}));
    // Never again: the mode is spent.
    QVERIFY(!runTask(cubit->showTemplateTutorialIfNeeded()));
    cubit->dispose();

    // The suggestion: the first question, Answer and close, each with its event.
    m_root.host.clearCalls();
    // This call deletes the tutorial's scene, so scene, overlay and card must all be fetched again
    // before use.
    scene = overlayScene(QStringLiteral("TemplateSuggestionOverlay"), QStringLiteral("templateName: \"myDay\""));
    QVERIFY(scene);
    overlay = findItem(scene, "overlay");
    QVERIFY(waitUntil([&] { return overlay->property("armed").toBool(); }));
    QSignalSpy answered(overlay, SIGNAL(answerRequested(QString)));
    QSignalSpy closed(overlay, SIGNAL(closeRequested()));
    card = findItem(scene, "templateSuggestionCard");
    QCOMPARE(findItem(card, "suggestionQuestion")->property("text").toString(),
             TemplateString::questions(Template::myDay).first());
    const QRectF suggestion = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    // Unlike the tutorial's card, this one spans the window less 16 on each side: from 16 to 374
    // in a window 390 wide.
    QCOMPARE(suggestion.left(), 16.0);
    QCOMPARE(suggestion.right(), view()->width() - 16.0);
    shoot("suggestion_" + theme);
    // Both the button and the question itself answer the suggestion, so the signal comes twice.
    // Only the event tells them apart, with type "button" or "click".
    tapItem(view(), findItem(card, "btn:answer"));
    tapItem(view(), findItem(card, "suggestionQuestion"));
    tapItem(view(), findItem(card, "btn:close"));
    QCOMPARE(answered.size(), 2);
    QCOMPARE(answered.first().first().toString(), QStringLiteral("myDay"));
    QCOMPARE(closed.size(), 1);
    QCOMPARE(eventsOnceThere(4),
             (QStringList{"NoteTemplateSuggestionShow", "NoteTemplateSuggestionAnswer type=button context=myDay",
                          "NoteTemplateSuggestionAnswer type=click context=myDay", "NoteTemplateSuggestionClose"}));
}

// The note screen lays the tutorial over its first new entry and clears it through its state holder.
void TestTemplateViews::tutorialOnTheNoteScreen()
{
    // With the mode set to first, opening a new entry is enough to bring up the tutorial; the test
    // does not ask for it.
    runTask(templates()->setTemplateTutorialMode(TemplateTutorialMode::first));
    NavigationService::navigator().pushNamed(QStringLiteral("/note"), QVariant::fromValue(NoteScreenArguments()));
    QQuickItem* overlay = nullptr;
    QVERIFY(waitUntil([&] {
        overlay = findItem(root(), "templateTutorialOverlay");
        return overlay && settled();
    }, 4000));
    shoot("tutorial_on_note_pink");
    QVERIFY(waitUntil([&] { return m_root.trackedEvents().contains("NoteTemplateTooltipShow"); }));
    // The mode is already spent while the overlay is still open.
    QCOMPARE(templates()->templateTutorialMode(), TemplateTutorialMode::none);
    // The hole sits over the toolbar's template icon.
    const QRectF icon = overlay->property("iconRect").toRectF();
    QVERIFY(icon.isValid());
    // A rough check of the place: the icon is in the toolbar, in the lower half of the window. A
    // valid rectangle also means that its size is not empty.
    QVERIFY(icon.top() > view()->height() / 2);
    // The close control hands back to the state holder, which clears the overlay.
    QVERIFY(waitUntil([&] { return overlay->property("armed").toBool(); }));
    // The button is looked up inside the card because other parts of the app use the name
    // "btn:close" too.
    tapItem(view(), findItem(findItem(overlay, "templateTutorialCard"), "btn:close"));
    // Searched by name again, since the old pointer may refer to a deleted item once the overlay
    // is gone.
    QVERIFY(waitUntil([&] { return !findItem(root(), "templateTutorialOverlay"); }));
}

// ---- what's new

void TestTemplateViews::whatsNewDialogOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("event");
    QTest::newRow("try it") << "btn:tryIt" << "WhatsNewTemplateDialogTryClick";
    QTest::newRow("cancel") << "btn:cancel" << "WhatsNewTemplateDialogCancelClick";
}

void TestTemplateViews::whatsNewDialogOnce()
{
    QFETCH(QString, button);
    QFETCH(QString, event);
    const bool tryIt = button == "btn:tryIt";
    // Starting from the first mode makes the two answers differ: trying moves on to the second
    // mode, cancelling leaves the first.
    runTask(templates()->setTemplateTutorialMode(TemplateTutorialMode::first));
    runTask(platform::ServiceLocator::instance().get<PreferencesService>()->setBool(
        "isTemplateWhatsNewDialogRequired", true));
    // The main screen as the splash screen opens it while the dialog is still required.
    MainScreenArguments args;
    args.dialogName = QStringLiteral("template_whats_new");
    // The condition is false for every route, so all open pages are removed and the new main page
    // is the only one left.
    NavigationService::navigator().pushNamedAndRemoveUntil(
        QStringLiteral("/main"), [](const auto&) { return false; }, QVariant::fromValue(args));
    QVERIFY(waitUntil([&] { return topDialog(root()) && settled(); }, 3000));
    QCOMPARE(topDialog(root())->objectName(), QStringLiteral("dialog:templateWhatsNew"));
    // The requirement is dropped when the dialog appears, before either button is tapped, so
    // neither answer can bring it back.
    QVERIFY(!templates()->isTemplateWhatsNewDialogRequired());
    if (tryIt)
        shoot("whats_new_pink");
    tapItem(view(), findItem(topDialog(root()), button));
    QVERIFY(waitUntil([&] { return !topDialog(root()) && settled(); }));
    if (tryIt) {
        // The tutorial's second mode and a new entry that opens the picker first.
        QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/note"; }));
        QCOMPARE(templates()->templateTutorialMode(), TemplateTutorialMode::second);
    } else {
        QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: no page may open in it
        QVERIFY(onTop("/main"));
        QCOMPARE(templates()->templateTutorialMode(), TemplateTutorialMode::first);
    }
    const QStringList events = eventsOnceThere(2);
    QCOMPARE(events.count("WhatsNewTemplateDialogShow"), 1);
    QCOMPARE(events.count(event), 1);
    // Other events may be sent in between, so the list is not compared as a whole. Two matches in
    // total, with one each for the show and the tapped button, leave no room for a third event
    // from this dialog.
    QCOMPARE(events.filter("WhatsNewTemplateDialog").size(), 2);
}

// ---- banner

void TestTemplateViews::promotionBanner_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("theme");
    // The spelling "calender" is the value the event carries, so the expected text has to keep it.
    QTest::newRow("calendar light") << int(MainScreenController::calendarTab) << "calender" << "pink";
    QTest::newRow("calendar dark") << int(MainScreenController::calendarTab) << "calender" << "pink_dark";
    QTest::newRow("insights light") << int(MainScreenController::insightsTab) << "insights" << "pink";
    QTest::newRow("insights dark") << int(MainScreenController::insightsTab) << "insights" << "pink_dark";
}

void TestTemplateViews::promotionBanner()
{
    QFETCH(int, tab);
    QFETCH(QString, from);
    QFETCH(QString, theme);
    setTheme(theme);
    QQuickItem* main = findItem(root(), "route:/main");
    QVERIFY(main);
    auto* controller = main->property("controller").value<MainScreenController*>();
    // Starts from the diary tab so that the tap below is a real change of tab, whichever tab was
    // open before. The events are cleared only once the picture is still.
    controller->tabTapped(MainScreenController::diaryTab);
    QVERIFY(waitForStillPicture(view()));
    m_root.host.clearCalls();
    controller->tabTapped(tab);
    QQuickItem* banner = nullptr;
    QVERIFY(waitUntil([&] {
        // Both tabs name their banner alike, so the search is limited to the tab that was tapped.
        // The banner can exist before it is laid out, hence the wait for a height above 0.
        QQuickItem* t = findItem(main, tab == MainScreenController::calendarTab ? "calendarTab" : "insightsTab");
        banner = t ? findItem(t, "templatePromotionBanner") : nullptr;
        return banner && banner->height() > 0;
    }));
    QVERIFY(waitUntil([&] { return !m_root.trackedEvents().filter("TemplateBanner").isEmpty(); }));
    QVERIFY(m_root.passTime(std::chrono::milliseconds(100))); // a while with nothing to wait for: no second event may come in it
    // The filter leaves out the events of the tab change itself. The list must then hold exactly
    // one show event, naming the tab it came from.
    QCOMPARE(m_root.trackedEvents().filter("TemplateBanner"), QStringList{"TemplateBannerShow from=" + from});
    shoot("banner_" + from + "_" + theme);

    // Cleared again so that the click event stands alone in the last comparison.
    m_root.host.clearCalls();
    tapItem(view(), findItem(banner, "btn:tryIt"));
    QVERIFY(waitUntil([&] { return NavigationService::navigator().topRouteName() == "/note"; }));
    QVERIFY(waitUntil([&] { return !m_root.trackedEvents().filter("TemplateBanner").isEmpty(); }));
    QCOMPARE(m_root.trackedEvents().filter("TemplateBanner"), QStringList{"TemplateBannerClick from=" + from});
}

QTEST_MAIN(TestTemplateViews)
#include "tst_template_views.moc"
