#pragma once
#include <QObject>
#include <QPointer>

namespace settingskit {

// A weak reference to an object that implements interface `I`: it goes empty when the object is
// destroyed, so a model never keeps its table or screen alive.
template <typename I> class WeakInterface {
public:
    WeakInterface() = default;
    explicit WeakInterface(QObject* object) : m_object(object) {}
    I* get() const { return m_object ? dynamic_cast<I*>(m_object.data()) : nullptr; }
    QObject* object() const { return m_object.data(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    QPointer<QObject> m_object;
};

} // namespace settingskit
