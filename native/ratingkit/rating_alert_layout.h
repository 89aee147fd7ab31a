#pragma once
#include "ratingkit_export.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <memory>
#include <optional>

namespace ratingkit {

// The look of the rating alert; the host may supply its own.
class RATINGKIT_EXPORT IVelmoraAlertRatingControllerAppearance {
public:
    virtual ~IVelmoraAlertRatingControllerAppearance() = default;
    virtual std::optional<QImage> headerImage() const = 0;
    virtual QColor accentColor() const = 0;
    virtual bool isAlertAppearanceDark() const = 0;
};
using DialogAppearancePtr = std::shared_ptr<IVelmoraAlertRatingControllerAppearance>;

// The header picture sits in blank lines at the top of the title. These are the numbers of that
// arrangement, in points (one point is one logical pixel here).
namespace header {
// Headline in the alert style, callout otherwise.
constexpr double kHeadlinePointSize = 17.0;
constexpr double kCalloutPointSize = 16.0;
RATINGKIT_EXPORT double fontPointSize(bool alertStyle);
// How many title lines the picture covers: its height over the font size, truncated.
RATINGKIT_EXPORT int lineCount(double pictureHeight, double fontPointSize);
// The line feeds, then the title when there is one.
RATINGKIT_EXPORT QString spaceAdjustedTitle(int lines, const QString& originalTitle);
// The top inset of the title: 22 in the alert style, 11 otherwise.
RATINGKIT_EXPORT double topInset(bool alertStyle);
// Where the picture's centre goes in a root view `width` wide.
RATINGKIT_EXPORT QPointF pictureCentre(double width, bool alertStyle, int lines);
} // namespace header

} // namespace ratingkit
