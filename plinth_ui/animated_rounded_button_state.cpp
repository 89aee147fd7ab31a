/*
 * Works out a button's look and decides which releases count as presses. style() turns QML's names
 * into enum values and hands them to resolve() with the current theme. The touch methods change
 * the pressed state through setPressed(), and touchUp() alone emits pressed(), limited by the time
 * of the last release that counted.
 */
#include "animated_rounded_button_state.h"

#include "plinth_theme.h"
#include "theme_provider.h"

#include <QMetaEnum>
#include <time/clock.h>

namespace plinth {

AnimatedRoundedButtonStyle AnimatedRoundedButtonStyle::resolve(const PlinthTheme& theme, ButtonSize size,
                                                               ButtonType type, const QColor& backgroundColor)
{
    AnimatedRoundedButtonStyle s;
    s.height = isTall(size) ? 48 : 42;
    // QML hands a transparent colour for "none given".
    if (backgroundColor.isValid() && backgroundColor.alpha() > 0) {
        s.color = backgroundColor;
    } else {
        switch (type) {
        case ButtonType::positive:
            s.color = theme.colors.primary;
            break;
        case ButtonType::neutral:
            s.color = theme.colors.backgroundNeutral;
            break;
        case ButtonType::negative:
            s.color = theme.colors.backgroundNegative;
            break;
        }
    }
    // The type still decides border and label when a caller's own background colour has replaced
    // the type's fill.
    if (type == ButtonType::neutral) {
        s.strokeColor = theme.colors.stroke;
        s.labelStyle = hasLargeText(size) ? theme.h6SemiBold() : theme.subtitle2SemiBold();
    } else {
        s.labelStyle = hasLargeText(size) ? theme.positiveButtonLarge() : theme.positiveButtonSmall();
    }
    // The palette colour's own alpha is replaced: 0.24 of 255 rounds to 61.
    s.pressedOverlayColor = withOpacity(theme.colors.pressedOverlay, 0.24);
    return s;
}

AnimatedRoundedButtonState::AnimatedRoundedButtonState(QObject* parent)
    : AnimatedRoundedButtonState(platform::Clock::current(), parent)
{
}

AnimatedRoundedButtonState::AnimatedRoundedButtonState(std::shared_ptr<platform::Clock> clock,
                                                       QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
}

void AnimatedRoundedButtonState::setIsEnabled(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    m_isEnabled = enabled;
    // Disabling during a press clears the shade here, because the touch methods ignore a disabled
    // button and would leave it pressed. No pressed() follows.
    if (!enabled)
        setPressed(false);
    Q_EMIT isEnabledChanged();
}

void AnimatedRoundedButtonState::setPressed(bool pressed)
{
    if (pressed == m_isPressed)
        return;
    m_isPressed = pressed;
    Q_EMIT isPressedChanged();
}

void AnimatedRoundedButtonState::touchDown()
{
    if (m_isEnabled)
        setPressed(true);
}

void AnimatedRoundedButtonState::touchCancel()
{
    if (m_isEnabled)
        setPressed(false);
}

void AnimatedRoundedButtonState::touchUp()
{
    if (!m_isEnabled)
        return;
    setPressed(false);
    const qint64 now = m_clock->nowMs();
    // With a counted release at 10000 ms, one at 10750 is ignored (750 is not more than 750) and
    // one at 10751 counts. Ignored releases do not move m_lastPressTime, so steady tapping cannot
    // hold the button off for good.
    if (now - m_lastPressTime > repeatGuardMs) {
        // Stored before the signal, so a release handled while a slot is still running already
        // meets the guard.
        m_lastPressTime = now;
        Q_EMIT pressed();
    }
}

AnimatedRoundedButtonStyle AnimatedRoundedButtonState::style(const QString& type, const QString& size,
                                                             const QColor& backgroundColor) const
{
    bool typeOk = false, sizeOk = false;
    // The ok flags decide, not the returned number: an unknown name falls back to positive or
    // small below.
    const int t = QMetaEnum::fromType<ButtonType>().keyToValue(type.toLatin1().constData(), &typeOk);
    const int s = QMetaEnum::fromType<ButtonSize>().keyToValue(size.toLatin1().constData(), &sizeOk);
    return AnimatedRoundedButtonStyle::resolve(
        ThemeProvider::instance().theme(), sizeOk ? ButtonSize(s) : ButtonSize::small,
        typeOk ? ButtonType(t) : ButtonType::positive, backgroundColor);
}

} // namespace plinth

#include "moc_animated_rounded_button_state.cpp"
