/*
 * Supplies the colour and font values of the light and dark schemes. The getters keep no state and
 * build a new value at each call. Some colours serve more than one purpose, because the header
 * derives further getters from them, so a change here can show in several places. The dark scheme
 * defines no fonts and takes those of the light one.
 */
#include "appearance/user_feedback_appearance.h"

#include "graphics/ui_color.h"

namespace feedbackkit {

using corekit::UIColor;

namespace {
// Sizes are in pixels, not points, so they do not grow with the font resolution of the screen. The
// family stays the application's default.
QFont systemFont(int pixelSize, bool bold = false) {
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
} // namespace

QColor UserFeedbackAppearanceLight::backgroundColor() const { return QColor(Qt::white); }
QColor UserFeedbackAppearanceLight::navigationBarColor() const { return UIColor::fromHexString(QStringLiteral("F0F9F9F9")); }
QColor UserFeedbackAppearanceLight::accentColor() const { return QColor(0x00, 0x7A, 0xFF); }
// Also the tint of an unselected check mark in this scheme.
QColor UserFeedbackAppearanceLight::placeholderColor() const { return UIColor::fromHexString(QStringLiteral("#666666")); }
QColor UserFeedbackAppearanceLight::buttonDisabledTextColor() const { return UIColor::fromHexString(QStringLiteral("#D2D2D2")); }
QColor UserFeedbackAppearanceLight::buttonEnabledBackgroundColor() const { return UIColor::fromHexString(QStringLiteral("#F8F8F8")); }
// Also the colour of ordinary text and, through textColor(), of the navigation bar's buttons.
QColor UserFeedbackAppearanceLight::buttonEnabledTextColor() const { return UIColor::fromHexString(QStringLiteral("#222222")); }
QColor UserFeedbackAppearanceLight::buttonEnabledStrokeColor() const { return UIColor::fromHexString(QStringLiteral("#E1E1E1")); }
// Also the outline of a disabled button in the light scheme.
QColor UserFeedbackAppearanceLight::separatorColor() const { return UIColor::fromHexString(QStringLiteral("#ECECEC")); }
QFont UserFeedbackAppearanceLight::titleFont() const { return systemFont(20, true); }
QFont UserFeedbackAppearanceLight::reasonFont() const { return systemFont(17); }
QFont UserFeedbackAppearanceLight::textFieldFont() const { return systemFont(18); }
QFont UserFeedbackAppearanceLight::buttonTitleFont() const { return systemFont(18); }

QColor UserFeedbackAppearanceDark::backgroundColor() const { return UIColor::fromHexString(QStringLiteral("#1F1F1F")); }
QColor UserFeedbackAppearanceDark::navigationBarColor() const { return UIColor::fromHexString(QStringLiteral("#F01D1D1D")); }
// The platform's light grey.
QColor UserFeedbackAppearanceDark::accentColor() const { return QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3); }
QColor UserFeedbackAppearanceDark::placeholderColor() const { return UIColor::fromHexString(QStringLiteral("#A3A3A3")); }
QColor UserFeedbackAppearanceDark::buttonDisabledTextColor() const { return UIColor::fromHexString(QStringLiteral("#424242")); }
// Has its own value here, whereas the light scheme reuses its separator colour for this outline.
QColor UserFeedbackAppearanceDark::buttonDisabledStrokeColor() const { return UIColor::fromHexString(QStringLiteral("#2F2F2F")); }
QColor UserFeedbackAppearanceDark::buttonEnabledBackgroundColor() const { return UIColor::fromHexString(QStringLiteral("#292929")); }
QColor UserFeedbackAppearanceDark::buttonEnabledTextColor() const { return UIColor::fromHexString(QStringLiteral("#E2E2E2")); }
QColor UserFeedbackAppearanceDark::buttonEnabledStrokeColor() const { return UIColor::fromHexString(QStringLiteral("#3D3D3D")); }
QColor UserFeedbackAppearanceDark::separatorColor() const { return UIColor::fromHexString(QStringLiteral("#282828")); }

} // namespace feedbackkit
