#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

namespace diary {

// The digits typed so far on one PIN screen, at most `pinLength`. Every change emits
// `changed`; a call that changes nothing emits nothing. QML sees only how many digits are
// typed; the owning screen's C++ side reads the value.
class PinController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int length READ length NOTIFY changed)
    Q_PROPERTY(int pinLength READ pinLength WRITE setPinLength NOTIFY pinLengthChanged)
    Q_PROPERTY(bool isPinValid READ isPinValid NOTIFY changed)
public:
    explicit PinController(QObject* parent = nullptr);

    const QString& value() const { return m_value; }
    int length() const { return static_cast<int>(m_value.size()); }
    int pinLength() const { return m_pinLength; }
    void setPinLength(int length);

    bool isPinValid() const { return m_value.size() == m_pinLength; }
    bool isPinInvalid() const { return !isPinValid(); }

    // Appends `symbol` while fewer than `pinLength` characters are typed.
    Q_INVOKABLE void addSymbol(const QString& symbol);
    // Removes the last character, if any.
    Q_INVOKABLE void deleteSymbol();
    // Empties the value and returns it.
    Q_INVOKABLE QString clear();

Q_SIGNALS:
    void changed();
    void pinLengthChanged();

private:
    void setValue(QString value);

    QString m_value;
    int m_pinLength = 4;
};

} // namespace diary
