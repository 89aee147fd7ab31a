// The text tables: the rules every locale's table keeps, and the generated classes that serve
// them.
#include "localizations/gen/app_localizations.h"
#include "localizations/gen/app_localizations_zh.h"
#include "localizations/gen/app_localizations_zh_cn.h"
#include "localizations/locale_id.h"

#include <QRegularExpression>
#include <QTest>

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>

using namespace diary;
using Json = nlohmann::ordered_json;

namespace {

// What `validate` works on. English is the reference for keys, placeholders and questions; a
// locale that inherits its texts has no entry in `tables`.
struct Catalogue {
    // The ordered JSON type keeps the keys in file order, which the comparison with the generated
    // key list relies on.
    Json english;
    std::map<std::string, Json> tables; // the other locales with a table of their own
    std::set<std::string> pending;      // not translated yet: left out of the checks
};

// Keys whose text may equal the English one, and the locales where it does.
const std::map<std::string, std::set<std::string>>& englishAllowed() {
    static const std::set<std::string> all = {"bg", "cs", "de", "el", "es", "fr", "hu",    "id",   "it",
                                              "ja", "ko", "ms", "nb", "nl", "pl", "pt",    "ro",   "ru",
                                              "sv", "th", "tr", "uk", "vi", "zh", "zh_CN", "zh_TW"};
    static const std::set<std::string> bytes = {"bg", "el", "es", "id", "it", "ko", "ms", "nb",    "nl",
                                                "pt", "ro", "sv", "th", "tr", "vi", "zh", "zh_CN", "zh_TW"};
    // The list binds both ways: a listed locale must have exactly the English text, and an
    // unlisted one must differ from it. Translating a listed text therefore means removing its
    // locale here. A key that is absent allows no locale.
    static const std::map<std::string, std::set<std::string>> table = {
        {"pin", {"cs", "de", "el", "es", "id", "it", "ja", "ko", "ms", "pl", "pt", "ro", "th", "vi"}},
        {"kilobyte", bytes},
        {"megabyte", bytes},
        {"sticker_emoji",
         {"cs", "de", "el", "es", "fr", "id", "it", "ms", "nb", "nl", "pt", "ro", "sv", "tr"}},
        {"sticker_standard", {"de", "fr", "it", "ms", "nb", "ro", "sv"}},
        {"trends", {"de", "nl"}},
        {"edit", {"id", "ms"}},
        {"personal", {"es", "ro"}},
        {"themes", {"de"}},
        {"password", {"it"}},
        {"privacy", {"it"}},
        {"label_new", {"ja"}},
        {"backupICloudIsChooseICloudDrive", {"hu"}},
        {"period", {"sv"}},
        {"calendar", {"ro"}},
        {"defaultValue", {"id"}},
        {"streak", {"id"}},
        {"am", all},
        {"pm", all},
        // The product name stays in Latin letters where the language writes them.
        {"appName",
         {"cs", "de", "es", "fr", "hu", "id", "it", "ms", "nb", "nl", "pl", "pt", "ro", "sv", "tr", "vi"}},
    };
    return table;
}

// Only the number of literal `%s` marks is compared, not where they stand in the sentence.
int placeholders(const QString& text) {
    return static_cast<int>(text.count(QStringLiteral("%s")));
}

// The questions of a questions text, or nullopt when something stands outside the elements.
std::optional<QStringList> questions(const QString& text) {
    // The lazy match ends at the nearest closing tag; a greedy one would take two neighbouring
    // questions as one. The dot does not match a line break, so a question containing one counts
    // as text outside the elements.
    static const QRegularExpression element(QStringLiteral("<question>(.*?)</question>"));
    QStringList out;
    // Where the next element has to begin: zero at first, then the end of the last match.
    qsizetype at = 0;
    for (auto it = element.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // A gap before the match means stray text, as in "</question> und <question>".
        if (m.capturedStart() != at)
            return std::nullopt;
        out << m.captured(1);
        at = m.capturedEnd();
    }
    // Catches text after the last element, or a text with no element at all. An empty text passes
    // and gives an empty list, so callers must tell that apart from nullopt.
    if (at != text.size())
        return std::nullopt;
    return out;
}

// What stands before the first blank, when it is not a word ("3️⃣" is not).
QString leadingEmoji(const QString& question) {
    // With no blank, or with one at the very start, there is no head and the result is empty. "☀️
    // Best thing?" gives "☀️", while "Best thing?" has the head "Best", all letters, and gives
    // nothing.
    const qsizetype space = question.indexOf(u' ');
    const QString head = space <= 0 ? QString() : question.left(space);
    // One character that is neither letter nor digit is enough. That also covers emoji stored as
    // surrogate pairs, such as 💙, since neither half is a letter.
    return std::any_of(head.begin(), head.end(), [](QChar c) { return !c.isLetterOrNumber(); }) ? head
                                                                                                : QString();
}

// Checks English by itself first, then each locale against it, and returns the problems in that
// order; an empty list means the rules hold. One fault can give several problems: an empty
// questions text is reported as empty and also for its question count.
QStringList validate(const Catalogue& c) {
    QStringList problems;
    // Throws when the key is absent or its value is not a string, so a locale's key has to be
    // checked before this is called on its table.
    auto text = [](const Json& table, const std::string& key) {
        return QString::fromStdString(table.at(key).get<std::string>());
    };
    for (const auto& [key, value] : c.english.items()) {
        if (value.get<std::string>().empty())
            problems << QStringLiteral("en: %1 is empty").arg(QString::fromStdString(key));
        if (key.ends_with("_questions")) {
            const auto list = questions(text(c.english, key));
            // An English questions text must hold at least one question, so an empty list is a
            // problem here as well as nullopt.
            if (!list || list->isEmpty())
                problems
                    << QStringLiteral("en: %1 is not a run of questions").arg(QString::fromStdString(key));
            else
                for (const QString& q : *list)
                    if (leadingEmoji(q).isEmpty())
                        problems << QStringLiteral("en: %1 has a question without emoji: %2")
                                        .arg(QString::fromStdString(key), q);
        }
    }
    for (const auto& [locale, table] : c.tables) {
        // Skips the search for extra keys too, not just the comparison of texts.
        if (c.pending.count(locale))
            continue;
        const QString l = QString::fromStdString(locale);
        for (const auto& [key, value] : c.english.items()) {
            const QString k = QString::fromStdString(key);
            if (!table.contains(key)) {
                problems << QStringLiteral("%1: %2 is missing").arg(l, k);
                // Nothing else can be checked for a missing key, and reading it below would throw.
                continue;
            }
            const QString english = text(c.english, key);
            const QString own = text(table, key);
            if (own.isEmpty())
                problems << QStringLiteral("%1: %2 is empty").arg(l, k);
            // The later `arg` calls fill %3 and then %4; the `%s` in the message is no place
            // marker for `arg` and stays as it is.
            if (placeholders(own) != placeholders(english))
                problems << QStringLiteral("%1: %2 has %3 %s, English %4")
                                .arg(l, k)
                                .arg(placeholders(own))
                                .arg(placeholders(english));
            const auto allowed = englishAllowed().find(key);
            const bool mayBeEnglish = allowed != englishAllowed().end() && allowed->second.count(locale);
            // With "cancel", German "Cancel" is reported because the key is not in the list.
            if (own == english && !mayBeEnglish)
                problems << QStringLiteral("%1: %2 is the English text").arg(l, k);
            // With "pin", German "Geheimzahl" is reported because German is listed for that key;
            // Russian is not listed, so "ПИН" passes.
            if (own != english && mayBeEnglish)
                problems << QStringLiteral("%1: %2 must be the English text").arg(l, k);
            if (key.ends_with("_questions")) {
                const auto mine = questions(own);
                const auto theirs = questions(english);
                // The order of these branches keeps the loop in range: emoji are compared by
                // position only once both lists exist and have equal length. When the English text
                // is itself malformed, that was reported above and the comparison is left out.
                if (!mine)
                    problems << QStringLiteral("%1: %2 is not a run of questions").arg(l, k);
                else if (theirs && mine->size() != theirs->size())
                    problems << QStringLiteral("%1: %2 has %3 questions, English %4")
                                    .arg(l, k)
                                    .arg(mine->size())
                                    .arg(theirs->size());
                else if (theirs)
                    for (qsizetype i = 0; i < mine->size(); ++i)
                        if (leadingEmoji(mine->at(i)) != leadingEmoji(theirs->at(i)))
                            problems
                                << QStringLiteral("%1: %2 question %3 lost its emoji").arg(l, k).arg(i + 1);
            }
        }
        // The loop above walks the English keys, so a key found only in the locale's table shows
        // up only here.
        for (const auto& [key, value] : table.items())
            if (!c.english.contains(key))
                problems
                    << QStringLiteral("%1: %2 is not an English key").arg(l, QString::fromStdString(key));
    }
    return problems;
}

// The folder comes from the build as a macro. A file that cannot be opened leaves nothing to
// parse, and the parser throws rather than returning an empty table.
Json readJson(const std::string& name) {
    std::ifstream in(std::string(DIARY_TEXT_DATA_DIR) + "/" + name);
    return Json::parse(in);
}

// `locales` holds each code in the order of locales.json, English and inheriting ones included;
// `inherits` maps a code to the one whose texts it takes.
struct Shipped {
    Catalogue catalogue;
    std::vector<std::string> locales;
    std::map<std::string, std::string> inherits;
};

Shipped shipped() {
    Shipped s;
    const Json meta = readJson("locales.json");
    s.catalogue.english = readJson("en.json");
    for (const auto& l : meta.at("locales")) {
        const auto code = l.get<std::string>();
        s.locales.push_back(code);
        // Inheritance is looked up first, so no file is read for such a locale. English has its
        // own place in the catalogue and is kept out of `tables`, where it would be reported as
        // equal to itself.
        if (meta.at("inherits").contains(code))
            s.inherits[code] = meta.at("inherits").at(code).get<std::string>();
        else if (code != "en")
            s.catalogue.tables[code] = readJson(code + ".json");
    }
    for (const auto& p : meta.at("pending"))
        s.catalogue.pending.insert(p.get<std::string>());
    return s;
}

// A small English table and its German translation, correct as given.
Catalogue fixture() {
    // The unchanged fixture must pass `validate`, or the rows that expect exactly one problem
    // would see more. German keeps the English "pin" and "appName" as the list demands; Russian,
    // unlisted for both, writes them in Cyrillic.
    Catalogue c;
    c.english = Json::parse(R"({
        "appName": "Penwick", "cancel": "Cancel", "pin": "PIN", "welcomePersonal": "Hi %s!",
        "md_questions": "<question>☀️ Best thing?</question><question>💙 How do I feel? </question>"})");
    c.tables["de"] = Json::parse(R"({
        "appName": "Penwick", "cancel": "Abbrechen", "pin": "PIN", "welcomePersonal": "Hallo %s!",
        "md_questions": "<question>☀️ Das Beste?</question><question>💙 Wie fühle ich mich? </question>"})");
    c.tables["ru"] = Json::parse(R"({
        "appName": "Пенвик", "cancel": "Отмена", "pin": "ПИН", "welcomePersonal": "Привет, %s!",
        "md_questions": "<question>☀️ Лучшее?</question><question>💙 Как я себя чувствую? </question>"})");
    return c;
}

} // namespace

class TstLocalizationsCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shippedTablesKeepTheRules() {
        const Shipped s = shipped();
        // The fixed counts catch lost keys or locales, which `validate` alone would miss: a
        // shortened English table with equally short translations gives no problem. Adding a key
        // or a locale means changing these numbers.
        QCOMPARE(s.catalogue.english.size(), std::size_t(282));
        QCOMPARE(s.locales.size(), std::size_t(27));
        const QStringList problems = validate(s.catalogue);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The daily reminder's greeting and the streak and themes reminders' one are separate
    // texts: read the same in English, worded apart in every translation.
    void reminderGreetingsAreWordedApart() {
        const Shipped s = shipped();
        // The 27 locales less English and the one that inherits its texts.
        QCOMPARE(s.catalogue.tables.size(), std::size_t(25));
        // Pending locales are not skipped here, so their tables need these four keys as well; a
        // missing one throws.
        for (const auto& [locale, table] : s.catalogue.tables) {
            // `validate` compares a text only with its English counterpart, so two keys of one
            // locale sharing the same wording would pass there.
            for (const char* kind : {"Impersonal", "Personal"}) {
                const std::string welcome = table.at(std::string("welcome") + kind).get<std::string>();
                const std::string greeting =
                    table.at(std::string("themeReminderGreeting") + kind).get<std::string>();
                QVERIFY2(welcome != greeting, qPrintable(QString::fromStdString(locale + ": " + welcome)));
            }
        }
    }

    // Each row changes one key of one locale in the fixture and names the one problem that must
    // follow.
    void validatorFindsFaults_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text"); // "<drop>" removes the key
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("problem"); // "" for none

        // Writes back the text already there, which shows that the fixture and the replacement
        // cause no problem themselves.
        QTest::newRow("correct") << "de"
                                 << "cancel"
                                 << "Abbrechen" << false << "";
        QTest::newRow("missing key") << "de"
                                     << "cancel"
                                     << "<drop>" << false << "de: cancel is missing";
        QTest::newRow("extra key") << "de"
                                   << "extra"
                                   << "Mehr" << false << "de: extra is not an English key";
        // Gives a single problem: neither text has a placeholder, and an empty text differs from
        // "Cancel".
        QTest::newRow("empty") << "de"
                               << "cancel"
                               << "" << false << "de: cancel is empty";
        QTest::newRow("placeholder lost") << "de"
                                          << "welcomePersonal"
                                          << "Hallo!" << false << "de: welcomePersonal has 0 %s, English 1";
        QTest::newRow("placeholder added") << "de"
                                           << "cancel"
                                           << "Abbrechen %s" << false << "de: cancel has 1 %s, English 0";
        QTest::newRow("untranslated") << "de"
                                      << "cancel"
                                      << "Cancel" << false << "de: cancel is the English text";
        QTest::newRow("allowed English translated")
            << "de"
            << "pin"
            << "Geheimzahl" << false << "de: pin must be the English text";
        // German is listed for "appName", so any other spelling is a problem; the next row shows
        // the opposite case, a locale that is not listed.
        QTest::newRow("Latin product name changed")
            << "de"
            << "appName"
            << "Penwik" << false << "de: appName must be the English text";
        QTest::newRow("Cyrillic product name in Latin")
            << "ru"
            << "appName"
            << "Penwick" << false << "ru: appName is the English text";
        // The count is compared before the emoji, so only the count is reported.
        QTest::newRow("question dropped") << "de"
                                          << "md_questions"
                                          << "<question>☀️ Das Beste?</question>" << false
                                          << "de: md_questions has 1 questions, English 2";
        // The first question still matches; the second starts with 💜 where English has 💙, and the
        // message counts from one.
        QTest::newRow("emoji changed")
            << "de"
            << "md_questions"
            << "<question>☀️ Das Beste?</question><question>💜 Wie? </question>" << false
            << "de: md_questions question 2 lost its emoji";
        // The second element no longer starts where the first one ended, so the whole text is
        // refused and neither count nor emoji is compared.
        QTest::newRow("text between questions")
            << "de"
            << "md_questions"
            << "<question>☀️ Das Beste?</question> und <question>💙 Wie? </question>" << false
            << "de: md_questions is not a run of questions";
        // The same empty text as in the "empty" row, which gives a problem when the locale is not
        // pending.
        QTest::newRow("pending locale is skipped") << "de"
                                                   << "cancel"
                                                   << "" << true << "";
    }

    void validatorFindsFaults() {
        QFETCH(QString, locale);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, pending);
        QFETCH(QString, problem);

        // A new copy for each row, so changes do not add up.
        Catalogue c = fixture();
        Json& table = c.tables[locale.toStdString()];
        if (text == u"<drop>")
            table.erase(key.toStdString());
        else
            table[key.toStdString()] = text.toStdString();
        if (pending)
            c.pending.insert(locale.toStdString());

        // The whole list is compared below, so a second, unexpected problem fails the row as well.
        const QStringList problems = validate(c);
        if (problem.isEmpty())
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        else
            QCOMPARE(problems, QStringList{problem});
    }

    void validatorChecksEnglishQuestions() {
        Catalogue c = fixture();
        c.english["md_questions"] = "<question>Best thing?</question>";
        // Only the first problem is checked: with one English question left, the two-question
        // translations are reported too, but after the English ones.
        QCOMPARE(validate(c).first(),
                 QStringLiteral("en: md_questions has a question without emoji: Best thing?"));
    }

    // The generated classes answer exactly what the tables hold (escapes, emoji, trailing blanks).
    void generatedClassesAnswerTheTables() {
        const Shipped s = shipped();
        // Equal sizes keep the index below within the generated list; without this check a longer
        // table would run past its end.
        QCOMPARE(gen::kTextKeys.size(), s.catalogue.english.size());
        for (const std::string& code : s.locales) {
            // An inheriting locale is compared with its source's table, as it has none of its own.
            const std::string source = s.inherits.count(code) ? s.inherits.at(code) : code;
            const Json& table = source == "en" ? s.catalogue.english : s.catalogue.tables.at(source);
            const auto texts = gen::lookupAppLocalizations(LocaleId::parse(QString::fromStdString(code)));
            std::size_t i = 0;
            // The index moves along with the English keys, so the generated list must have the
            // same order as en.json, not just the same keys.
            for (const auto& [key, value] : s.catalogue.english.items()) {
                QCOMPARE(gen::kTextKeys[i].key, key.c_str());
                // The entry holds a pointer to a member function. The inner parentheses are needed
                // because a call binds tighter than `.*`.
                QCOMPARE(((*texts).*gen::kTextKeys[i].text)(),
                         QString::fromStdString(table.at(key).get<std::string>()));
                ++i;
            }
        }
    }

    void generatedInterfaceShapes() {
        const auto en = gen::lookupAppLocalizations(LocaleId(QStringLiteral("en")));
        // `delete` is a C++ keyword, hence the underscore in the method's name.
        QCOMPARE(en->delete_(), QStringLiteral("Delete"));
        // The blank at the end is part of the text and must survive generation.
        QCOMPARE(en->lastSync(), QStringLiteral("Last sync: "));
        QCOMPARE(
            en->deleteAndStopBackupDialogDescription(),
            QStringLiteral("Deleting your backup is permanent and you won’t be able to restore your data."));
        QVERIFY(
            en->fp_questions().startsWith(QStringLiteral("<question>🙂 What is your name?</question>")));

        // zh_CN is zh in every text.
        const auto zhCn = gen::lookupAppLocalizations(LocaleId(QStringLiteral("zh"), QStringLiteral("CN")));
        // The first cast shows that the lookup picks the class for the region and not plain `zh`;
        // the second, that this class derives from the `zh` one and so can take its texts from it.
        QVERIFY(dynamic_cast<const gen::AppLocalizationsZhCn*>(zhCn.get()));
        QVERIFY(dynamic_cast<const gen::AppLocalizationsZh*>(zhCn.get()));
    }
};

// The tests need no window, so they run on a core application without a display.
QTEST_GUILESS_MAIN(TstLocalizationsCatalogue)
#include "tst_localizations_catalogue.moc"
