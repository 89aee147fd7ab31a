// The hand-written words of each locale. A locale missing here is pending: it carries the
// English counted words under its own plural rules until its words are written.
//
// Forms each language supplies (empty ones stay empty):
//   one, other:            en, bg, de, el, es, fr, hu, it, nb, nl, pt, sv, tr
//   other:                 id, ja, ko, ms, th, vi, zh_CN, zh_TW
//   one, few, other:       cs, ro
//   one, few, many, other: pl, ru, uk
#include "localizations/localization_strings.h"

#include <map>

namespace diary {

const LocalizationStrings::Words* LocalizationStrings::wordsFor(const QString& languageCode) {
    static const std::map<QString, Words> words = {
        {QStringLiteral("en"),
         {.entries = {.one = QStringLiteral("Entry"), .other = QStringLiteral("Entries")},
          .moods = {.one = QStringLiteral("Mood"), .other = QStringLiteral("Moods")},
          .days = {.one = QStringLiteral("day"), .other = QStringLiteral("days")},
          .everyDayAt = QStringLiteral("Every day at ")}},
        {QStringLiteral("cs"),
         {.entries = {.one = QStringLiteral("Záznam"),
                      .few = QStringLiteral("Záznamy"),
                      .other = QStringLiteral("Záznamů")},
          .moods = {.one = QStringLiteral("Nálada"),
                    .few = QStringLiteral("Nálady"),
                    .other = QStringLiteral("Nálad")},
          .days = {.one = QStringLiteral("den"),
                   .few = QStringLiteral("dny"),
                   .other = QStringLiteral("dní")}}},
        {QStringLiteral("fr"),
         {.entries = {.one = QStringLiteral("Entrée"), .other = QStringLiteral("Entrées")},
          .moods = {.one = QStringLiteral("Humeur"), .other = QStringLiteral("Humeurs")},
          .days = {.one = QStringLiteral("jour"), .other = QStringLiteral("jours")}}},
        {QStringLiteral("ja"),
         {.entries = {.other = QStringLiteral("エントリー")},
          .moods = {.other = QStringLiteral("気分")},
          .days = {.other = QStringLiteral("日")},
          .entriesAndSize = QStringLiteral("エントリー：%s、サイズ: %s")}},
        {QStringLiteral("pl"),
         {.entries = {.one = QStringLiteral("Wpis"),
                      .few = QStringLiteral("Wpisy"),
                      .many = QStringLiteral("Wpisów"),
                      .other = QStringLiteral("Wpisu")},
          .moods = {.one = QStringLiteral("Nastrój"),
                    .few = QStringLiteral("Nastroje"),
                    .many = QStringLiteral("Nastrojów"),
                    .other = QStringLiteral("Nastroju")},
          .days = {.one = QStringLiteral("dzień"),
                   .few = QStringLiteral("dni"),
                   .many = QStringLiteral("dni"),
                   .other = QStringLiteral("dnia")}}},
        {QStringLiteral("ru"),
         {.entries = {.one = QStringLiteral("Запись"),
                      .few = QStringLiteral("Записи"),
                      .many = QStringLiteral("Записей"),
                      .other = QStringLiteral("Записи")},
          .moods = {.one = QStringLiteral("Настроение"),
                    .few = QStringLiteral("Настроения"),
                    .many = QStringLiteral("Настроений"),
                    .other = QStringLiteral("Настроения")},
          .days = {.one = QStringLiteral("день"),
                   .few = QStringLiteral("дня"),
                   .many = QStringLiteral("дней"),
                   .other = QStringLiteral("дня")},
          .everyDayAt = QStringLiteral("Каждый день в ")}},
    };
    const auto it = words.find(languageCode);
    return it == words.end() ? nullptr : &it->second;
}

} // namespace diary
