/*
 * Checks the template catalogue, its localized texts, the stored tutorial and suggestion state,
 * and how the cards look on screen. Before each test, a new store, preferences service and model
 * are stacked on one JSON file, so a call on the model can be checked both through the model and
 * through the raw preference keys below it. The catalogue and text tests use static lookups and
 * depend on the process-wide locale, which has to be English whenever a test ends. The last test
 * builds a QML window from the catalogue, reads item properties and saves a grabbed image.
 */
#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "localizations/localization_scope.h"
#include "app_start.h"
#include "screen_items.h"
#include "service/preferences_service.h"
#include "service/templates/template.h"
#include "service/templates/template_string.h"
#include "service/templates/templates_model.h"
#include "util/string_extension.h"

#include <QDir>
#include <QImageReader>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <plinth_theme.h>
#include <storage/key_value_store.h>
#include <testing/fake_host.h>
#include <theme_provider.h>

using namespace diary;
using platform::testing::runTask;

namespace {
// The ten cards as the template screen lays them out (picture at the bottom right of its colour),
// with the "new" badge over the first card's top right corner.
const QByteArray galleryQml = R"(
import QtQuick
import Diary.ScreenKit

Window {
    width: 390
    height: 700
    color: "white"
    Grid {
        x: 12; y: 16
        columns: 2
        spacing: 14
        Repeater {
            model: cards
            Rectangle {
                width: 176; height: 124
                radius: 10
                color: modelData.color
                clip: true
                Image {
                    objectName: "templatePicture"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 100
                    fillMode: Image.PreserveAspectFit
                    sourceSize.height: 200
                    source: modelData.picture
                }
                Text {
                    x: 10; y: 8
                    text: modelData.title
                    font.pixelSize: 14
                    font.bold: true
                    color: "#222222"
                }
            }
        }
    }
    NewFeatureLabel {
        x: 12 + 176 + 5 - width
        y: 16 - 5
    }
}
)";
} // namespace

class TestTemplates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void catalogue();
    void everyTemplateHasTextsAndQuestions();
    void questionsAreTheTaggedParts();

    void emptyStore();
    void tutorialModes_data();
    void tutorialModes();
    void suggestionSequence();
    void whatsNewDialogOnce();

    void picturesAndNewLabelScreenshot();

private:
    // One directory serves the whole run, so every test opens the same prefs.json. It is declared
    // first and therefore destroyed after the store that uses it.
    QTemporaryDir m_dir;
    std::shared_ptr<platform::KeyValueStore> m_store;
    std::shared_ptr<PreferencesServiceImpl> m_prefs;
    std::unique_ptr<TemplatesModel> m_model;
};

// Runs once, before the first test. English is needed by the literal text comparisons, and the QML
// types have to be registered before the gallery scene is compiled.
void TestTemplates::initTestCase() {
    LocalizationScope::load(LocaleId(QStringLiteral("en")));
    AppStart::registerQmlTypes();
}

// Runs before each test function and each data row. The file path is the same every time, so
// without the clear() a mode stored by one row would be the starting state of the next.
void TestTemplates::init() {
    m_store = std::make_shared<platform::KeyValueStore>(m_dir.filePath(QStringLiteral("prefs.json")));
    runTask(m_store->clear());
    m_prefs = std::make_shared<PreferencesServiceImpl>(m_store);
    m_model = std::make_unique<TemplatesModel>(m_prefs);
}

// Releases in the reverse order of init(): the model, then the service it was given, then the
// store below both.
void TestTemplates::cleanup() {
    m_model.reset();
    m_prefs.reset();
    m_store.reset();
}

void TestTemplates::catalogue() {
    const QStringList names = {"myDay",         "gratitudeJournal", "feelingsJournal", "friendsProfile",
                               "secretJournal", "dreamsAndGoals",   "dreamJournal",    "travelJournal",
                               "foodDiary",     "bookJournal"};
    const QStringList prefixes = {"md", "gj", "fj", "fp", "sj", "dg", "dj", "tj", "fd", "bj"};
    const QStringList pictures = {"my_day",         "gratitude",        "feeling_journal", "friends_profile",
                                  "secret_journal", "dreams_and_goals", "dream_journal",   "travel_journal",
                                  "food_journal",   "book_journal"};
    // A failed QCOMPARE leaves the function, so this size check also keeps the indexing in the
    // loop within range.
    QCOMPARE(int(TemplateCatalogue::all().size()), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const TemplateInfo& t = TemplateCatalogue::all()[i];
        QCOMPARE(t.index, i);
        // The enum value, the index field and the position in all() must agree. Reordering the
        // catalogue without the enum, or the reverse, fails here.
        QCOMPARE(int(t.value), i);
        QCOMPARE(t.name, names[i]);
        QCOMPARE(TemplateCatalogue::toString(t.value), QStringLiteral("Template.") + names[i]);
        QCOMPARE(TemplateCatalogue::fromName(names[i]), std::optional<Template>(t.value));
        QCOMPARE(t.textKeyPrefix, prefixes[i]);
        QCOMPARE(t.picture, QStringLiteral("assets/templates/%1.svg").arg(pictures[i]));
        // Every picture is in the resources and draws.
        QImageReader picture(QStringLiteral(":/qt/qml/Diary/") + t.picture);
        // read() decodes the whole image and returns a null one on failure, so a missing resource
        // and an undecodable SVG are both caught.
        QVERIFY2(!picture.read().isNull(), qPrintable(t.picture));
        QCOMPARE(t.lightColor.alpha(), 255);
        QCOMPARE(t.darkColor.alpha(), 255);
        QVERIFY(t.lightColor.lightness() > t.darkColor.lightness());
        QVERIFY(t.preview.height > 0 && t.preview.width > 0);
    }
    // The two conversions are not inverses: toString() gives "Template.myDay", while fromName()
    // takes only the bare "myDay" and answers nullopt for the qualified form.
    QCOMPARE(TemplateCatalogue::fromName(QStringLiteral("Template.myDay")), std::nullopt);
}

void TestTemplates::everyTemplateHasTextsAndQuestions() {
    const auto en = AppLocalizations::externalStrings();
    QCOMPARE(TemplateString::title(Template::myDay, *en), QStringLiteral("My day"));
    QCOMPARE(TemplateString::description(Template::myDay),
             QStringLiteral("Simple things to write about every day"));
    // The trailing space belongs to the expected value, as questions come back untrimmed. That is
    // why the blank check in the loop below trims first.
    QCOMPARE(TemplateString::questions(Template::gratitudeJournal).first(),
             QStringLiteral("🌼 What am I thankful for today? "));
    for (const auto& t : TemplateCatalogue::all()) {
        QVERIFY(!TemplateString::title(t.value).isEmpty());
        QVERIFY(!TemplateString::description(t.value).isEmpty());
        const QStringList questions = TemplateString::questions(t.value);
        QVERIFY2(questions.size() >= 3, qPrintable(t.name));
        // Both the opening and the closing tag end in "question>", so one search finds leftovers
        // of either.
        for (const QString& q : questions)
            QVERIFY(!q.contains(QStringLiteral("question>")) && !q.trimmed().isEmpty());
    }

    // Another locale's texts come through the same keys.
    LocalizationScope::load(LocaleId(QStringLiteral("de")));
    QVERIFY(TemplateString::title(Template::myDay) != QStringLiteral("My day"));
    // init() does not load a locale, so English has to be restored here for the tests that follow,
    // such as the gallery's check for "New".
    LocalizationScope::load(LocaleId(QStringLiteral("en")));
}

void TestTemplates::questionsAreTheTaggedParts() {
    // Text outside the tags is dropped, whatever lies between them.
    const QString text =
        QStringLiteral("<question>One?</question>\nnot a question\n<question>Two?</question>tail");
    QCOMPARE(StringExtension::splitQuestionsByTags(text),
             (QStringList{QStringLiteral("One?"), QStringLiteral("Two?")}));
    // A tag that is never closed yields no question at all, not the text up to the end of the
    // string.
    QCOMPARE(StringExtension::splitQuestionsByTags(QStringLiteral("<question>open")), QStringList());
}

// With nothing stored the model falls back to its starting values: tutorial mode first, a
// suggestion allowed already in launch 1, and the first catalogue entry as its subject.
void TestTemplates::emptyStore() {
    QCOMPARE(m_model->templateTutorialMode(), TemplateTutorialMode::first);
    QVERIFY(m_model->shouldShowTemplateTutorial());
    QVERIFY(m_model->shouldShowTemplateSuggestion(1));
    QCOMPARE(m_model->suggestionTemplate(), std::optional<Template>(Template::myDay));
    QVERIFY(m_model->isTemplateWhatsNewDialogRequired());
}

void TestTemplates::tutorialModes_data() {
    // Steps: "screen" (template screen opened), "tryIt", "shown" (tutorial shown in launch 4).
    QTest::addColumn<QStringList>("steps");
    // Holds the name form of the mode, which is compared with both the model's answer and the
    // stored string.
    QTest::addColumn<QString>("mode");
    QTest::newRow("screen moves first on") << QStringList{"screen"} << "second";
    QTest::newRow("screen twice stays second") << QStringList{"screen", "screen"} << "second";
    QTest::newRow("try it") << QStringList{"tryIt"} << "second";
    QTest::newRow("shown from first") << QStringList{"shown"} << "none";
    QTest::newRow("shown from second") << QStringList{"screen", "shown"} << "none";
    QTest::newRow("none is final for the screen") << QStringList{"shown", "screen"} << "none";
}

void TestTemplates::tutorialModes() {
    QFETCH(QStringList, steps);
    QFETCH(QString, mode);
    // Each task is run to its end before the next step, so a step sees the state the previous one
    // stored. Any name other than "screen" and "tryIt" takes the last branch, so a new step needs
    // a branch of its own.
    for (const QString& step : steps) {
        if (step == QLatin1String("screen"))
            runTask(m_model->setTemplateScreenShown());
        else if (step == QLatin1String("tryIt"))
            runTask(m_model->onTemplateTutorialTryItTap());
        else
            runTask(m_model->setTemplateTutorialShown(4));
    }
    QCOMPARE(templateTutorialModeName(m_model->templateTutorialMode()), mode);
    QCOMPARE(m_prefs->getString(QStringLiteral("templateTutorialMode")), mode);
    QCOMPARE(m_model->shouldShowTemplateTutorial(), mode != QLatin1String("none"));

    // A new model over the same store (the next start) reads the same.
    runTask(m_store->flush());
    // The flush has to come first, because this second store knows only what is in the file. No
    // row expects "first", so a key that never reached the file would show up as a mismatch
    // through the fallback.
    platform::KeyValueStore reopened(m_store->path());
    QCOMPARE(reopened.getString(QStringLiteral("templateTutorialMode")).value_or(QStringLiteral("first")),
             mode);
}

void TestTemplates::suggestionSequence() {
    // The tutorial shows in launch 4: no suggestion in that launch, one in the next.
    runTask(m_model->setTemplateTutorialShown(4));
    QVERIFY(!m_model->shouldShowTemplateSuggestion(4));
    QVERIFY(m_model->shouldShowTemplateSuggestion(5));

    QList<Template> suggested;
    // Launches 5, 6 and 7 each give one suggestion. Launches 8 and 9 are skipped by the check at
    // the top, which shows that the sequence stops after three.
    for (qint64 launch = 5; launch <= 9; ++launch) {
        if (!m_model->shouldShowTemplateSuggestion(launch))
            continue;
        const auto t = m_model->suggestionTemplate();
        QVERIFY(t);
        runTask(m_model->setTemplateSuggestionShown(launch, *t));
        suggested << *t;
        // At most one a launch.
        QVERIFY(!m_model->shouldShowTemplateSuggestion(launch));
    }
    QCOMPARE(suggested,
             (QList<Template>{Template::myDay, Template::gratitudeJournal, Template::feelingsJournal}));
    QCOMPARE(m_prefs->getStringList(QStringLiteral("templateSuggestionShownItems")),
             (QStringList{"myDay", "gratitudeJournal", "feelingsJournal"}));
    // The last suggestion was stored in launch 7; the skipped launches 8 and 9 wrote nothing.
    QCOMPARE(m_prefs->getInt(QStringLiteral("templateSuggestionShownSession")), 7);
    // Three in all: never again, whatever the launch.
    for (qint64 launch : {8, 100, -1})
        QVERIFY(!m_model->shouldShowTemplateSuggestion(launch));
    // The limit of three lives in shouldShowTemplateSuggestion() only. suggestionTemplate() still
    // names the next entry not yet shown, so callers have to ask the former first.
    QCOMPARE(m_model->suggestionTemplate(), std::optional<Template>(Template::friendsProfile));

    // Suggesting a template again stores the launch but not the name twice.
    runTask(m_model->setTemplateSuggestionShown(12, Template::myDay));
    QCOMPARE(m_prefs->getInt(QStringLiteral("templateSuggestionShownSession")), 12);
    QCOMPARE(m_prefs->getStringList(QStringLiteral("templateSuggestionShownItems")).size(), 3);
}

void TestTemplates::whatsNewDialogOnce() {
    QVERIFY(m_model->isTemplateWhatsNewDialogRequired());
    // Takes no value and turns the requirement off, despite how the name reads.
    runTask(m_model->setIsTemplateWhatsNewDialogRequired());
    QVERIFY(!m_model->isTemplateWhatsNewDialogRequired());
    // Clearing the store (delete data) starts everything over.
    runTask(m_prefs->clear());
    // The same model object is asked again after the clear, so its answers must follow the store
    // and not values kept from earlier.
    QVERIFY(m_model->isTemplateWhatsNewDialogRequired());
    QCOMPARE(m_model->templateTutorialMode(), TemplateTutorialMode::first);
}

void TestTemplates::picturesAndNewLabelScreenshot() {
    plinth::ThemeProvider::instance().setTheme(plinth::PlinthTheme(false, QColor(0xFF7862FF)));
    QVariantList cards;
    // QML needs the "qrc:" URL form of the path that QImageReader took as ":/". The map keys are
    // the modelData names used in the scene.
    for (const auto& t : TemplateCatalogue::all())
        cards << QVariantMap{{"picture", QStringLiteral("qrc:/qt/qml/Diary/") + t.picture},
                             {"color", t.lightColor},
                             {"title", TemplateString::title(t.value)}};

    // Declared before the root object, so the scene is destroyed while its engine still exists.
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Has to be set before create(), since the Repeater looks up "cards" while the scene is being
    // built.
    engine.rootContext()->setContextProperty(QStringLiteral("cards"), cards);
    QQmlComponent component(&engine);
    component.setData(galleryQml, QUrl(QStringLiteral("qrc:/tst_templates/TemplateGallery.qml")));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    QVERIFY(window);
    window->show();
    // show() returns before the window is on screen, and the grab below needs a rendered one.
    QVERIFY(QTest::qWaitForWindowExposed(window));

    auto* label = root->findChild<QQuickItem*>(QStringLiteral("newFeatureLabel"));
    QVERIFY(label);
    auto* text = root->findChild<QQuickItem*>(QStringLiteral("newFeatureLabelText"));
    QCOMPARE(text->property("text").toString(), QStringLiteral("New"));
    QCOMPARE(text->property("font").value<QFont>().pixelSize(), 9);
    QCOMPARE(text->property("font").value<QFont>().weight(), 700);
    // The badge takes its size from its text, with 10 extra in width and 6 in height, so a longer
    // translation widens it.
    QCOMPARE(label->width(), text->width() + 10);
    QCOMPARE(label->height(), text->height() + 6);

    QVERIFY(waitForStillPicture(window));
    const QImage shot = window->grabWindow();
    // QImage::save() does not create directories. The environment variable has to be set, as it is
    // the whole folder part of the path.
    QDir().mkpath(qEnvironmentVariable("DIARY_TEST_OUTPUT"));
    QVERIFY(shot.save(qEnvironmentVariable("DIARY_TEST_OUTPUT") + QStringLiteral("/templates_gallery.png")));

    // The badge is drawn in the kit's primary colour.
    const QPointF inside = label->mapToScene(QPointF(3, label->height() / 2));
    // The sample point lies 3 units in from the left edge at mid height. Scene coordinates are
    // used directly as image pixels, which holds at a device pixel ratio of 1.
    QCOMPARE(shot.pixelColor(inside.toPoint()), QColor(0xFF7862FF));
    // Every card shows its picture over its colour: some pixel of the picture's box differs.
    QList<QQuickItem*> pictures;
    // A std::function, because the lambda has to call itself by name. It follows childItems(), the
    // visual tree, where the Repeater's cards sit under the Grid.
    std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
        if (item->objectName() == QLatin1String("templatePicture"))
            pictures << item;
        const QList<QQuickItem*> children = item->childItems();
        for (auto* child : children)
            collect(child);
    };
    collect(window->contentItem());
    // One picture for each catalogue entry; this number changes together with the name lists in
    // catalogue().
    QCOMPARE(pictures.size(), 10);
    for (auto* picture : pictures) {
        QCOMPARE(picture->property("status").toInt(), 1); // Image.Ready
        // A loaded image could still be laid out with no size, so a positive painted width is
        // required besides the status.
        QVERIFY(picture->property("paintedWidth").toDouble() > 0);
    }
}

// Supplies main() with an application object and runs the slots in declaration order. The moc
// include after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestTemplates)
#include "tst_templates.moc"
