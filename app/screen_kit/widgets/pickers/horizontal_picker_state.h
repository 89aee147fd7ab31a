/*
 * Moves a shared integer one step at a time and checks the limits before each write.
 */
#pragma once
#include "observables.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

namespace diary {

// A whole number between two limits, one step per arrow; at a limit the arrow does nothing.
class HorizontalPickerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(diary::IntObservable* value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int minimum MEMBER m_minimum NOTIFY limitsChanged)
    Q_PROPERTY(int maximum MEMBER m_maximum NOTIFY limitsChanged)
public:
    explicit HorizontalPickerState(QObject* parent = nullptr)
        : QObject(parent) {}

    IntObservable* value() const { return m_value; }
    void setValue(IntObservable* value) {
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT valueChanged();
    }

    Q_INVOKABLE void decrement() {
        // Only the limit ahead is checked: with limits 1 and 5, a value of 7 cannot rise but still
        // steps down to 6.
        if (m_value && m_value->value() > m_minimum)
            m_value->setValue(m_value->value() - 1);
    }
    Q_INVOKABLE void increment() {
        if (m_value && m_value->value() < m_maximum)
            m_value->setValue(m_value->value() + 1);
    }

Q_SIGNALS:
    // Fires when the observable is swapped, not when its number changes.
    void valueChanged();
    void limitsChanged();

private:
    // Not owned; QPointer turns null when the observable is destroyed, and both arrows then do
    // nothing.
    QPointer<IntObservable> m_value;
    int m_minimum = 0;
    int m_maximum = 0;
};

} // namespace diary
