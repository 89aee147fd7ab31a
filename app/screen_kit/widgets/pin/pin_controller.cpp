/*
 * Holds the typed digits and routes typing, deleting and clearing through setValue, the one place
 * that compares, stores and signals.
 */
#include "pin_controller.h"

namespace diary {

PinController::PinController(QObject* parent)
    : QObject(parent) {}

void PinController::setPinLength(int length) {
    if (length == m_pinLength)
        return;
    // Typed digits are kept, so going from 6 to 4 with four typed makes the PIN valid.
    m_pinLength = length;
    Q_EMIT pinLengthChanged();
    Q_EMIT changed(); // validity follows the length
}

void PinController::addSymbol(const QString& symbol) {
    if (m_value.size() < m_pinLength)
        setValue(m_value + symbol);
}

void PinController::deleteSymbol() {
    if (!m_value.isEmpty())
        setValue(m_value.chopped(1));
}

QString PinController::clear() {
    setValue(QString());
    return m_value;
}

void PinController::setValue(QString value) {
    if (value == m_value)
        return;
    m_value = std::move(value);
    Q_EMIT changed();
}

} // namespace diary

#include "moc_pin_controller.cpp"
