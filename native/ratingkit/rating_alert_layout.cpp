/*
 * Computes, without touching any widget, how many title lines the header picture covers, the title
 * padded by them and the picture's centre.
 */
#include "rating_alert_layout.h"

#include <cmath>

namespace ratingkit::header {

double fontPointSize(bool alertStyle) {
    return alertStyle ? kHeadlinePointSize : kCalloutPointSize;
}

int lineCount(double pictureHeight, double fontPointSize) {
    // A font size of zero or a height that is not finite has no usable quotient, so no lines are
    // added.
    if (fontPointSize <= 0 || !std::isfinite(pictureHeight))
        return 0;
    return static_cast<int>(std::trunc(pictureHeight / fontPointSize));
}

QString spaceAdjustedTitle(int lines, const QString& originalTitle) {
    return QString(qMax(lines, 0), QLatin1Char('\n')) + originalTitle;
}

double topInset(bool alertStyle) {
    return alertStyle ? 22.0 : 11.0;
}

QPointF pictureCentre(double width, bool alertStyle, int lines) {
    return {width * 0.5, topInset(alertStyle) + fontPointSize(alertStyle) * lines * 0.5};
}

} // namespace ratingkit::header
