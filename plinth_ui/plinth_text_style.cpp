#include "plinth_text_style.h"

#include <cmath>

namespace plinth {

QFont TextStyle::font() const
{
    QFont f;
    if (!fontFamilyFallback.isEmpty())
        f.setFamilies(fontFamilyFallback);
    if (fontSize > 0)
        f.setPixelSize(static_cast<int>(std::lround(fontSize)));
    f.setWeight(static_cast<QFont::Weight>(fontWeight ? fontWeight : 400));
    return f;
}

} // namespace plinth
