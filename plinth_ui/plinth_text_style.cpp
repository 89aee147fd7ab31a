#include "plinth_text_style.h"

#include "font_loader.h"
#include "localizations/plinth_localizations.h"

#include <cmath>

namespace plinth {

QFont TextStyle::font() const
{
    QFont f;
    // The style's families (the text font when it names none), then the scripts they lack.
    QStringList families = fontFamilyFallback.isEmpty() ? QStringList{FontLoader::textFamily()} : fontFamilyFallback;
    for (const QString& family : FontLoader::scriptFallbacks(PlinthLocalizations::languageCode()))
        if (!families.contains(family))
            families << family;
    f.setFamilies(families);
    if (fontSize > 0)
        f.setPixelSize(static_cast<int>(std::lround(fontSize)));
    f.setWeight(static_cast<QFont::Weight>(fontWeight ? fontWeight : 400));
    return f;
}

} // namespace plinth

#include "moc_plinth_text_style.cpp"
