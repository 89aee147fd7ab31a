#pragma once
#include "button_types.h"
#include "plinth_text_style.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

namespace platform {
class Clock;
}

namespace plinth {

class PlinthTheme;

// What an AnimatedRoundedButton looks like for its size, type and colour in a kit theme.
struct AnimatedRoundedButtonStyle {
    Q_GADGET
    QML_VALUE_TYPE(animatedRoundedButtonStyle)
    Q_PROPERTY(int height MEMBER height CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QColor strokeColor MEMBER strokeColor CONSTANT)
    Q_PROPERTY(plinth::TextStyle labelStyle MEMBER labelStyle CONSTANT)
    Q_PROPERTY(QColor pressedOverlayColor MEMBER pressedOverlayColor CONSTANT)
public:
    int height = 42;
    QColor color;
    // Invalid when the button has no border.
    QColor strokeColor;
    TextStyle labelStyle;
    // The press shade (24 % of the palette's pressed overlay).
    QColor pressedOverlayColor;

    static AnimatedRoundedButtonStyle resolve(const PlinthTheme& theme, ButtonSize size, ButtonType type,
                                              const QColor& backgroundColor = {});
};

// The press behaviour of one AnimatedRoundedButton: pressed while a finger is down, and a
// release counts only when more than 750 ms have passed since the last one that counted.
class AnimatedRoundedButtonState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isPressed READ isPressed NOTIFY isPressedChanged)
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setIsEnabled NOTIFY isEnabledChanged)
public:
    static constexpr qint64 repeatGuardMs = 750;

    // Reads the time from the clock registered in the service locator, else the system's.
    explicit AnimatedRoundedButtonState(QObject* parent = nullptr);
    AnimatedRoundedButtonState(std::shared_ptr<platform::Clock> clock, QObject* parent = nullptr);

    bool isPressed() const { return m_isPressed; }
    bool isEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled);

    Q_INVOKABLE void touchDown();
    Q_INVOKABLE void touchCancel();
    Q_INVOKABLE void touchUp();

    // QML names the type and size by their value names ("neutral", "small2"), since it cannot
    // reach lower-case enum values.
    Q_INVOKABLE plinth::AnimatedRoundedButtonStyle style(const QString& type, const QString& size,
                                                         const QColor& backgroundColor) const;

Q_SIGNALS:
    void isPressedChanged();
    void isEnabledChanged();
    // A release that counts: the button's action runs.
    void pressed();

private:
    void setPressed(bool pressed);
    std::shared_ptr<platform::Clock> m_clock;
    bool m_isPressed = false;
    bool m_isEnabled = true;
    qint64 m_lastPressTime = 0;
};

} // namespace plinth
