/*
 * Looks up the localized title, description and questions of a template. A table of member
 * function pointers maps each template to its three getters, which are then called on a given
 * localization object. The overloads without texts fetch the current locale's object and forward
 * to the others. The question list is made by splitting the single tagged text, so both forms come
 * from the same translation.
 */
#include "template_string.h"

#include "localizations/app_localizations.h"
#include "localizations/gen/app_localizations.h"
#include "util/string_extension.h"

namespace diary {

namespace {

using Getter = QString (gen::AppLocalizations::*)() const;

// Points to getters, not to texts, so one table serves all locales.
struct Keys {
    Getter title;
    Getter description;
    Getter questions;
};

// In catalogue order; the keys are the template's prefix with "_title", "_description", "_questions".
const Keys& keysOf(Template value) {
    using L = gen::AppLocalizations;
    // Rows are matched to templates by position alone. Two swapped rows would still compile and
    // show one template's texts under another, and a missing last row would leave null pointers
    // that crash when called.
    static const std::array<Keys, TemplateCatalogue::count> keys = {{
        {&L::md_title, &L::md_description, &L::md_questions},
        {&L::gj_title, &L::gj_description, &L::gj_questions},
        {&L::fj_title, &L::fj_description, &L::fj_questions},
        {&L::fp_title, &L::fp_description, &L::fp_questions},
        {&L::sj_title, &L::sj_description, &L::sj_questions},
        {&L::dg_title, &L::dg_description, &L::dg_questions},
        {&L::dj_title, &L::dj_description, &L::dj_questions},
        {&L::tj_title, &L::tj_description, &L::tj_questions},
        {&L::fd_title, &L::fd_description, &L::fd_questions},
        {&L::bj_title, &L::bj_description, &L::bj_questions},
    }};
    return keys.at(std::size_t(value));
}

// Asked for on each call and not kept, so a change of locale shows the next time a text is read.
// The result is dereferenced unchecked, so the localizations must be available before then.
const gen::AppLocalizations& current() {
    return *AppLocalizations::externalStrings();
}

} // namespace

QString TemplateString::title(Template value, const gen::AppLocalizations& texts) {
    // The member access binds tighter than `.*`, so the getter is picked from the row first. The
    // outer parentheses are needed to call it on `texts`.
    return (texts.*keysOf(value).title)();
}

QString TemplateString::description(Template value, const gen::AppLocalizations& texts) {
    return (texts.*keysOf(value).description)();
}

QString TemplateString::stringOfQuestions(Template value, const gen::AppLocalizations& texts) {
    return (texts.*keysOf(value).questions)();
}

QStringList TemplateString::questions(Template value, const gen::AppLocalizations& texts) {
    return StringExtension::splitQuestionsByTags(stringOfQuestions(value, texts));
}

QString TemplateString::title(Template value) {
    return title(value, current());
}
QString TemplateString::description(Template value) {
    return description(value, current());
}
QString TemplateString::stringOfQuestions(Template value) {
    return stringOfQuestions(value, current());
}
QStringList TemplateString::questions(Template value) {
    return questions(value, current());
}

} // namespace diary
