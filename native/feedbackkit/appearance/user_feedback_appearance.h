/*
 * Defines the set of colours, fonts and window hints that the feedback screens draw with, and two
 * ready schemes, light and dark. Screens hold a scheme through a shared pointer to the interface
 * and ask it for values when they style or paint themselves. Dark derives from Light, so whatever
 * it does not override comes from the light scheme. Several getters return another getter's value,
 * which keeps related colours equal within a scheme.
 */
#pragma once
#include "feedbackkit_export.h"

#include <QColor>
#include <QFont>

namespace feedbackkit {

enum class KeyboardAppearance { light, dark };
enum class StatusBarStyle { darkContent, lightContent };

// The colours and fonts of the feedback screens.
class FEEDBACKKIT_EXPORT IUserFeedbackAppearance {
public:
    // Virtual, so that deleting a scheme through a pointer to this interface also runs the derived
    // destructor.
    virtual ~IUserFeedbackAppearance() = default;
    virtual QColor backgroundColor() const = 0;
    virtual QColor navigationBarColor() const = 0;
    virtual QColor navigationBarButtonsColor() const = 0;
    virtual QColor accentColor() const = 0;
    virtual QColor textColor() const = 0;
    virtual QColor placeholderColor() const = 0;
    // Used for disabled buttons and also as the background of the message field.
    virtual QColor buttonDisabledBackgroundColor() const = 0;
    virtual QColor buttonDisabledTextColor() const = 0;
    virtual QColor buttonDisabledStrokeColor() const = 0;
    virtual QColor buttonEnabledBackgroundColor() const = 0;
    virtual QColor buttonEnabledTextColor() const = 0;
    virtual QColor buttonEnabledStrokeColor() const = 0;
    virtual QColor separatorColor() const = 0;
    virtual QColor unselectedCheckmarkColor() const = 0;
    virtual QFont titleFont() const = 0;
    virtual QFont reasonFont() const = 0;
    virtual QFont textFieldFont() const = 0;
    virtual QFont buttonTitleFont() const = 0;
    virtual KeyboardAppearance keyboardAppearance() const = 0;
    virtual StatusBarStyle statusBarStyle() const = 0;
    virtual bool shouldShowStatusBar() const = 0;
};
using AppearancePtr = std::shared_ptr<IUserFeedbackAppearance>;

// Getters with a body here reuse another colour; the rest have their values in the source file. A
// host's own scheme can derive from this class and override just what differs, with the limit
// noted at textColor().
class FEEDBACKKIT_EXPORT UserFeedbackAppearanceLight : public IUserFeedbackAppearance {
public:
    QColor backgroundColor() const override;
    QColor navigationBarColor() const override;
    // An ordinary virtual call, so a derived scheme that overrides textColor() changes the bar's
    // buttons as well.
    QColor navigationBarButtonsColor() const override { return textColor(); }
    QColor accentColor() const override;
    // The class name in the call switches virtual dispatch off. A derived scheme that overrides
    // buttonEnabledTextColor() alone still gets the light text colour here and must override
    // textColor() too.
    QColor textColor() const override { return UserFeedbackAppearanceLight::buttonEnabledTextColor(); }
    QColor placeholderColor() const override;
    QColor buttonDisabledBackgroundColor() const override { return UserFeedbackAppearanceLight::buttonEnabledBackgroundColor(); }
    QColor buttonDisabledTextColor() const override;
    QColor buttonDisabledStrokeColor() const override { return UserFeedbackAppearanceLight::separatorColor(); }
    QColor buttonEnabledBackgroundColor() const override;
    QColor buttonEnabledTextColor() const override;
    QColor buttonEnabledStrokeColor() const override;
    QColor separatorColor() const override;
    QColor unselectedCheckmarkColor() const override { return UserFeedbackAppearanceLight::placeholderColor(); }
    QFont titleFont() const override;
    QFont reasonFont() const override;
    QFont textFieldFont() const override;
    QFont buttonTitleFont() const override;
    KeyboardAppearance keyboardAppearance() const override { return KeyboardAppearance::light; }
    StatusBarStyle statusBarStyle() const override { return StatusBarStyle::darkContent; }
    bool shouldShowStatusBar() const override { return true; }
};

// Repeats the derived colours because Light's versions name Light explicitly and would return
// light values. The fonts and shouldShowStatusBar() are inherited unchanged.
class FEEDBACKKIT_EXPORT UserFeedbackAppearanceDark : public UserFeedbackAppearanceLight {
public:
    QColor backgroundColor() const override;
    QColor navigationBarColor() const override;
    QColor navigationBarButtonsColor() const override { return textColor(); }
    QColor accentColor() const override;
    QColor textColor() const override { return UserFeedbackAppearanceDark::buttonEnabledTextColor(); }
    QColor placeholderColor() const override;
    QColor buttonDisabledBackgroundColor() const override { return UserFeedbackAppearanceDark::buttonEnabledBackgroundColor(); }
    QColor buttonDisabledTextColor() const override;
    QColor buttonDisabledStrokeColor() const override;
    QColor buttonEnabledBackgroundColor() const override;
    QColor buttonEnabledTextColor() const override;
    QColor buttonEnabledStrokeColor() const override;
    QColor separatorColor() const override;
    QColor unselectedCheckmarkColor() const override { return UserFeedbackAppearanceDark::placeholderColor(); }
    KeyboardAppearance keyboardAppearance() const override { return KeyboardAppearance::dark; }
    StatusBarStyle statusBarStyle() const override { return StatusBarStyle::lightContent; }
};

} // namespace feedbackkit
