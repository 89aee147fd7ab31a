#pragma once
#include "adskit_export.h"

#include <QList>
#include <QString>

namespace adskit {

// The wait-time choices of the debug menu.
struct ADSKIT_EXPORT AdsFrequency {
    QString title;
    double seconds;

    static const QList<AdsFrequency>& all();
    // The first choice exactly equal to `current`; the first row ("0s") when none is.
    static int selectedIndex(double current);
};

} // namespace adskit
