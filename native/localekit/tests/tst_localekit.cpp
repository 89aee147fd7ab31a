/*
 * Checks the shipped text tables against a rules file, the matching of user languages to tables,
 * and the lookup fallbacks on small bundles written to a temporary folder. The data functions
 * supply the rows that the QFETCH calls of the test with the same base name read. The default
 * language and bundle are process-wide, so they are reset after each test. The executable also has
 * a second mode that prints the current language, which one test starts as a child process.
 */
#include "localization.h"
#include "text_bundle.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QProcess>
#include <QTest>
#include <QJsonValue>
#include <QProcessEnvironment>
#include <cstdio>

using localekit::Localization;
using localekit::TextBundle;

namespace {

// A file that cannot be opened or parsed gives an empty object, so callers that need the content
// have to check for that.
QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The file is closed when this returns, so its content is written out before a bundle reads it.
void writeJson(const QString& path, const QJsonObject& object) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(object).toJson());
}

// Counts %@, %s, %d and numbered placeholders together, whatever their kind: "%1 of %2" gives 2,
// "100%" gives 0.
int placeholderCount(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%(@|s|d|\\d+)"));
    int count = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

class TestLocaleKit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and data row, also after a failed one, so no
    // language or bundle leaks into the next.
    void cleanup() {
        Localization::setDefaultLanguage(std::nullopt);
        Localization::setDefaultBundle(nullptr);
    }

    // The shipped tables: the same keys in every locale, nothing empty, the same placeholders,
    // English only where allowed, and each shared term used the same way across its keys.
    void tablesAreComplete_data() {
        QTest::addColumn<QString>("locale");
        const TextBundle bundle(Localization::builtInBundlePath());
        for (const QString& locale : bundle.localizations())
            QTest::newRow(qPrintable(locale)) << locale;
    }
    void tablesAreComplete() {
        QFETCH(QString, locale);
        const TextBundle bundle(Localization::builtInBundlePath());
        const QJsonObject index =
            readJson(Localization::builtInBundlePath() + QStringLiteral("/locales.json"));
        const QJsonObject rules = readJson(QStringLiteral(LOCALEKIT_TEXT_RULES));
        // readJson() gives an empty object for a missing file; without this check the term loop
        // below would pass with nothing to compare.
        QVERIFY(!rules.isEmpty());
        const auto english = bundle.table(QStringLiteral("en"));
        QVERIFY(english.size() >= 20);

        // An inheriting locale stores nothing itself: table() does not follow inheritance and is
        // empty, while text() does and must give the same answer as the locale it names.
        const QString inherited = index.value(QStringLiteral("inherits")).toObject().value(locale).toString();
        if (!inherited.isEmpty()) {
            QVERIFY2(bundle.table(locale).isEmpty(), "an inheriting locale has no table of its own");
            QVERIFY(bundle.localizations().contains(inherited));
            for (const QString& key : english.keys())
                QCOMPARE(bundle.text(key, locale), bundle.text(key, inherited));
            return;
        }

        const auto table = bundle.table(locale);
        QStringList expectedKeys = english.keys();
        QStringList actualKeys = table.keys();
        // The keys of a hash come in no fixed order, so both lists are sorted before comparing. A
        // missing key and an extra one both fail here.
        expectedKeys.sort();
        actualKeys.sort();
        QCOMPARE(actualKeys, expectedKeys);

        // Maps a key to the locales where its text may be identical to English; a key not listed
        // allows none.
        const QJsonObject allowed = rules.value(QStringLiteral("englishAllowed")).toObject();
        for (auto it = table.begin(); it != table.end(); ++it) {
            const QString where = locale + QLatin1Char('/') + it.key();
            QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(where + " is empty"));
            QVERIFY2(it.value() == it.value().trimmed(), qPrintable(where + " has surrounding spaces"));
            // Only the number has to agree, so a translation may reorder %1 and %2 but not drop
            // one.
            QVERIFY2(placeholderCount(it.value()) == placeholderCount(english.value(it.key())),
                     qPrintable(where + " has other placeholders than English"));
            if (locale != QStringLiteral("en") && it.value() == english.value(it.key()))
                QVERIFY2(allowed.value(it.key()).toArray().contains(locale),
                         qPrintable(where + " is still English"));
        }

        // Each term holds a word per locale and the keys whose texts must contain it. Case is
        // ignored, so the word may open a sentence or stand inside one.
        const QJsonObject terms = rules.value(QStringLiteral("terms")).toObject();
        for (auto term = terms.begin(); term != terms.end(); ++term) {
            const QString word =
                term.value().toObject().value(QStringLiteral("words")).toObject().value(locale).toString();
            // An empty word is contained in any text, so a locale without one has to fail before
            // the loop.
            QVERIFY2(!word.isEmpty(), qPrintable(locale + " has no word for " + term.key()));
            for (const QJsonValue& key : term.value().toObject().value(QStringLiteral("keys")).toArray())
                QVERIFY2(table.value(key.toString()).contains(word, Qt::CaseInsensitive),
                         qPrintable(locale + QLatin1Char('/') + key.toString() + " does not use \"" + word +
                                    "\""));
        }
    }

    void tablesCoverTheAppsLocales() {
        const TextBundle bundle(Localization::builtInBundlePath());
        QCOMPARE(bundle.localizations().size(), 27);
        QCOMPARE(bundle.localizations().first(), QStringLiteral("en"));
    }

    void preferredLocalizations_data() {
        QTest::addColumn<QStringList>("userLanguages");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("territory") << QStringList{"de-DE"} << QStringList{"de"};
        QTest::newRow("simplified Chinese") << QStringList{"zh-Hans-CN"} << QStringList{"zh_CN"};
        // The candidates are zh_Hant_HK, zh_HK, zh_TW, zh_Hant and zh; zh_TW is the first one
        // expected in the bundle.
        QTest::newRow("traditional Chinese") << QStringList{"zh-Hant-HK"} << QStringList{"zh_TW"};
        QTest::newRow("Taiwan") << QStringList{"zh-TW"} << QStringList{"zh_TW"};
        QTest::newRow("Norwegian") << QStringList{"no"} << QStringList{"nb"};
        QTest::newRow("Brazilian") << QStringList{"pt-BR"} << QStringList{"pt"};
        QTest::newRow("several, in order") << QStringList{"fr-CA", "xx", "de"} << QStringList{"fr", "de"};
        // "zh-Latn" reaches only the bare zh, so the later zh_TW of the same language goes before
        // it; en keeps its place after zh.
        QTest::newRow("closer match further down")
            << QStringList{"zh-Latn", "en", "zh-TW"} << QStringList{"zh_TW", "zh", "en"};
        QTest::newRow("nothing known") << QStringList{"xx-YY", "C"} << QStringList{"en"};
        QTest::newRow("none at all") << QStringList{} << QStringList{"en"};
    }
    void preferredLocalizations() {
        QFETCH(QStringList, userLanguages);
        QFETCH(QStringList, expected);
        const TextBundle bundle(Localization::builtInBundlePath());
        QCOMPARE(TextBundle::preferredLocalizations(bundle.localizations(), userLanguages), expected);
    }

    // What Qt lists as the user's languages for LANG=<locale>.UTF-8, and the table chosen.
    void systemLanguages_data() {
        QTest::addColumn<QStringList>("userLanguages");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* lang, QStringList languages, const char* expected) {
            QTest::newRow(lang) << languages << QString::fromLatin1(expected);
        };
        row("en_US", {"en-US", "en-Latn-US", "en"}, "en");
        row("bg_BG", {"bg-BG", "bg-Cyrl-BG", "bg"}, "bg");
        row("cs_CZ", {"cs-CZ", "cs-Latn-CZ", "cs"}, "cs");
        row("de_DE", {"de-DE", "de-Latn-DE", "de"}, "de");
        row("el_GR", {"el-GR", "el-Grek-GR", "el"}, "el");
        row("es_ES", {"es-ES", "es-Latn-ES", "es"}, "es");
        row("fr_FR", {"fr-FR", "fr-Latn-FR", "fr"}, "fr");
        row("hu_HU", {"hu-HU", "hu-Latn-HU", "hu"}, "hu");
        row("id_ID", {"id-ID", "id-Latn-ID", "id"}, "id");
        row("it_IT", {"it-IT", "it-Latn-IT", "it"}, "it");
        row("ja_JP", {"ja-JP", "ja-Jpan-JP", "ja"}, "ja");
        row("ko_KR", {"ko-KR", "ko-Kore-KR", "ko"}, "ko");
        row("ms_MY", {"ms-MY", "ms-Latn-MY", "ms"}, "ms");
        row("nb_NO", {"nb-NO", "nb-Latn-NO", "nb"}, "nb");
        row("nl_NL", {"nl-NL", "nl-Latn-NL", "nl"}, "nl");
        row("pl_PL", {"pl-PL", "pl-Latn-PL", "pl"}, "pl");
        // This list has no bare "pt": the candidates of "pt-PT" end in pt themselves.
        row("pt_PT", {"pt-PT", "pt-Latn-PT"}, "pt");
        row("ro_RO", {"ro-RO", "ro-Latn-RO", "ro"}, "ro");
        row("ru_RU", {"ru-RU", "ru-Cyrl-RU", "ru"}, "ru");
        row("sv_SE", {"sv-SE", "sv-Latn-SE", "sv"}, "sv");
        row("th_TH", {"th-TH", "th-Thai-TH", "th"}, "th");
        row("tr_TR", {"tr-TR", "tr-Latn-TR", "tr"}, "tr");
        row("uk_UA", {"uk-UA", "uk-Cyrl-UA", "uk"}, "uk");
        row("vi_VN", {"vi-VN", "vi-Latn-VN", "vi"}, "vi");
        // A bare "zh" has a single candidate and counts as a close match, so the later zh-CN does
        // not move ahead of it.
        row("LANGUAGE=zh", {"zh", "zh-Hans-CN", "zh-CN"}, "zh");
        row("zh_CN", {"zh-CN", "zh-Hans-CN", "zh"}, "zh_CN");
        row("zh_TW", {"zh-TW", "zh-Hant-TW"}, "zh_TW");
        row("zh_HK", {"zh-HK", "zh-Hant-HK"}, "zh_TW");
        row("zh_MO", {"zh-MO", "zh-Hant-MO"}, "zh_TW");
        row("zh_SG", {"zh-SG", "zh-Hans-SG"}, "zh_CN");
        row("zh_Hant_HK", {"zh-Hant-HK", "zh-HK"}, "zh_TW");
        row("zh_Hans_CN", {"zh-Hans-CN", "zh-CN", "zh"}, "zh_CN");
        row("pt_BR", {"pt-BR", "pt-Latn-BR", "pt"}, "pt");
        row("no_NO", {"no-NO", "nb-Latn-NO", "nb-NO", "nb"}, "nb");
    }
    void systemLanguages() {
        QFETCH(QStringList, userLanguages);
        QFETCH(QString, expected);
        const TextBundle bundle(Localization::builtInBundlePath());
        // Only the first choice is compared; value(0) of an empty list is an empty string, so the
        // row would fail instead of reading out of range.
        QCOMPARE(TextBundle::preferredLocalizations(bundle.localizations(), userLanguages).value(0), expected);
    }

    // The real path: LANG as the system sets it, read through Qt in a child process (Qt reads
    // the environment once).
    void languageFromTheEnvironment_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zh_HK") << "zh_HK.UTF-8" << "zh_TW";
        QTest::newRow("zh_MO") << "zh_MO.UTF-8" << "zh_TW";
        QTest::newRow("zh_SG") << "zh_SG.UTF-8" << "zh_CN";
        QTest::newRow("de_AT") << "de_AT.UTF-8" << "de";
    }
    void languageFromTheEnvironment() {
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These variables take precedence over LANG, so a value inherited from the machine would
        // decide the result.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), lang);
        QProcess child;
        child.setProcessEnvironment(env);
        // Starts this same executable; main() sees the argument, prints the language and leaves
        // without running tests.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-language")});
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), expected);
    }

    void lookups() {
        // Tables are read at the first lookup, not when the bundle is made, so the folder has to
        // last through the lookups on it.
        QTemporaryDir dir;
        writeJson(dir.filePath("locales.json"), QJsonObject{{"locales", QJsonArray{"en", "de", "de_AT"}},
                                                            {"inherits", QJsonObject{{"de_AT", "de"}}}});
        writeJson(dir.filePath("en.json"), QJsonObject{{"greeting", "Hello"}, {"only_en", "English only"}});
        writeJson(dir.filePath("de.json"), QJsonObject{{"greeting", "Hallo"}});
        Localization::setDefaultBundle(std::make_shared<TextBundle>(dir.path()));

        Localization::setDefaultLanguage(QStringLiteral("de"));
        QCOMPARE(Localization::text("greeting"), QStringLiteral("Hallo"));
        // No German text: English, then the key itself.
        QCOMPARE(Localization::text("only_en"), QStringLiteral("English only"));
        QCOMPARE(Localization::text("missing"), QStringLiteral("missing"));
        // The default form answers for the current language only: empty means "no text here".
        QCOMPARE(Localization::textWithDefault("only_en", QString()), QString());
        QCOMPARE(Localization::textWithDefault("greeting", QString()), QStringLiteral("Hallo"));
        // No default at all differs from an empty one: only std::nullopt falls back to the key.
        QCOMPARE(Localization::textWithDefault("missing", std::nullopt), QStringLiteral("missing"));
        QCOMPARE(Localization::textForLanguage("greeting", "en"), QStringLiteral("Hello"));

        // The de_AT table is empty, so the lookup moves on to de and finds "Hallo" there.
        Localization::setDefaultLanguage(QStringLiteral("de_AT"));
        QCOMPARE(Localization::text("greeting"), QStringLiteral("Hallo"));

        // Forgetting the bundle brings the framework's own tables back.
        Localization::setDefaultBundle(nullptr);
        Localization::setDefaultLanguage(QStringLiteral("ja"));
        QCOMPARE(Localization::text("rating_issue_4"), QStringLiteral("広告が多すぎる"));
        Localization::setDefaultLanguage(QStringLiteral("zh_CN"));
        QCOMPARE(Localization::text("rating_issue_4"), QStringLiteral("广告太多"));
    }

    // With no default language set, the choice comes from QLocale(), which follows
    // QLocale::setDefault. cleanup() leaves Qt's locale alone, so the test restores it itself.
    void currentLanguageFollowsTheLocale() {
        const QLocale before;
        QLocale::setDefault(QLocale(QStringLiteral("sv_SE")));
        QCOMPARE(Localization::currentLanguage(), QStringLiteral("sv"));
        QCOMPARE(Localization::text("rating_ask_later"), QStringLiteral("Fråga mig senare"));
        QLocale::setDefault(before);
    }

    // A table that does not parse counts as an empty one: the lookup gives no text and does not
    // throw.
    void aBrokenTableIsEmpty() {
        QTemporaryDir dir;
        writeJson(dir.filePath("locales.json"), QJsonObject{{"locales", QJsonArray{"en"}}});
        QFile broken(dir.filePath("en.json"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{ not json");
        broken.close();
        const TextBundle bundle(dir.path());
        QCOMPARE(bundle.text("anything", "en"), std::nullopt);
    }
};

// Runs the tests, or with --print-language prints the current language alone, since the parent
// test compares the whole trimmed output. The application object comes first because arguments()
// needs it. The result of qExec, 0 when all tests pass, becomes the exit code.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--print-language"))) {
        std::printf("%s\n", qPrintable(Localization::currentLanguage()));
        return 0;
    }
    TestLocaleKit test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_localekit.moc"
