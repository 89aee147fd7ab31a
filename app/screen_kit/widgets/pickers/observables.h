#pragma once
#include <QDateTime>
#include <QObject>
#include <QtQml/qqml.h>

namespace diary {

// A date-time that a picker writes and its owner reads (a dialog when it closes, a screen
// when it saves). Notifies on every change.
class DateTimeObservable : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit DateTimeObservable(QDateTime value = {}, QObject* parent = nullptr)
        : QObject(parent)
        , m_value(std::move(value)) {}

    const QDateTime& value() const { return m_value; }
    void setValue(const QDateTime& value) {
        // QDateTime compares instants; a UTC and a local value of one instant still differ here.
        if (value == m_value && value.timeSpec() == m_value.timeSpec())
            return;
        m_value = value;
        Q_EMIT valueChanged();
    }

Q_SIGNALS:
    void valueChanged();

private:
    QDateTime m_value;
};

// A whole number that a picker writes and its owner reads.
class IntObservable : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit IntObservable(int value = 0, QObject* parent = nullptr)
        : QObject(parent)
        , m_value(value) {}

    int value() const { return m_value; }
    void setValue(int value) {
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT valueChanged();
    }

Q_SIGNALS:
    void valueChanged();

private:
    int m_value;
};

} // namespace diary
