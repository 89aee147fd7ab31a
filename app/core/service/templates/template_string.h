#pragma once
#include "template.h"

#include <QString>
#include <QStringList>

namespace diary {

namespace gen {
class AppLocalizations;
}

// The texts of a template in a locale. Without texts given, the current locale's are used.
struct TemplateString {
    static QString title(Template value, const gen::AppLocalizations& texts);
    static QString description(Template value, const gen::AppLocalizations& texts);
    // All questions in one text, each between "<question>" and "</question>".
    static QString stringOfQuestions(Template value, const gen::AppLocalizations& texts);
    // The questions one by one, in order, without their tags.
    static QStringList questions(Template value, const gen::AppLocalizations& texts);

    static QString title(Template value);
    static QString description(Template value);
    static QString stringOfQuestions(Template value);
    static QStringList questions(Template value);
};

} // namespace diary
