#pragma once
#include <QObject>
#include <QTimer>
#include <QtQml/qqml.h>

namespace diary {

// A picker arrow: one step per tap, and a step every 40 ms while held. The repeat timer is the
// arrow's own, so it stops when the arrow goes away even if the press never ends.
class ArrowButtonState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool repeating READ repeating NOTIFY repeatingChanged)
public:
    static constexpr int repeatIntervalMs = 40;

    explicit ArrowButtonState(QObject* parent = nullptr);

    bool repeating() const { return m_timer.isActive(); }

    Q_INVOKABLE void tap();
    Q_INVOKABLE void longPressStarted();
    Q_INVOKABLE void longPressEnded();

Q_SIGNALS:
    void step();
    void repeatingChanged();

private:
    QTimer m_timer;
};

} // namespace diary
