#pragma once
#include "settingskit_export.h"

#include <QObject>

namespace settingskit {

// The desktop has no system volume a settings row could move: the volume row controls this
// in-app output volume instead (0 to 1), kept in the native user defaults so that it survives a
// restart. Sound players of the host read it. Main thread.
class SETTINGSKIT_EXPORT InAppVolume : public QObject {
    Q_OBJECT
public:
    static InAppVolume& shared();
    static QString settingsKey() { return QStringLiteral("settingsKit.outputVolume"); }

    double value() const;
    // Clamped to 0 to 1; a value that is not a number is ignored.
    void setValue(double value);

Q_SIGNALS:
    void valueChanged(double value);

private:
    InAppVolume() = default;
};

} // namespace settingskit
