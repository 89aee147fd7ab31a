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
// One file per locale, so that each language's words can be written on their own.
#include "words/bg.inc"
#include "words/cs.inc"
#include "words/de.inc"
#include "words/el.inc"
#include "words/es.inc"
#include "words/fr.inc"
#include "words/hu.inc"
#include "words/id.inc"
#include "words/it.inc"
#include "words/ja.inc"
#include "words/ko.inc"
#include "words/ms.inc"
#include "words/nb.inc"
#include "words/nl.inc"
#include "words/pl.inc"
#include "words/pt.inc"
#include "words/ro.inc"
#include "words/ru.inc"
#include "words/sv.inc"
#include "words/th.inc"
#include "words/tr.inc"
#include "words/uk.inc"
#include "words/vi.inc"
#include "words/zh_CN.inc"
#include "words/zh_TW.inc"
    };
    const auto it = words.find(languageCode);
    return it == words.end() ? nullptr : &it->second;
}

} // namespace diary
