/*
 * Holds the fixed list of wait times and maps a stored number of seconds back to its row in that
 * list.
 */
#include "debug/ads_frequency.h"

namespace adskit {

const QList<AdsFrequency>& AdsFrequency::all() {
    static const QList<AdsFrequency> choices = {
        {QStringLiteral("0s"), 0},   {QStringLiteral("5s"), 5},    {QStringLiteral("10s"), 10},
        {QStringLiteral("15s"), 15}, {QStringLiteral("30s"), 30},  {QStringLiteral("45s"), 45},
        {QStringLiteral("1m"), 60},  {QStringLiteral("1.5m"), 90}, {QStringLiteral("2m"), 120},
        {QStringLiteral("3m"), 180}, {QStringLiteral("5m"), 300},
    };
    return choices;
}

int AdsFrequency::selectedIndex(double current) {
    // 90 matches "1.5m" and gives row 7, while 100 matches nothing and gives row 0.
    const auto& choices = all();
    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].seconds == current)
            return i;
    return 0;
}

} // namespace adskit
