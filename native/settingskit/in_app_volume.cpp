/*
 * Reads and writes the volume through the user defaults, with no copy in memory, and signals each
 * accepted change.
 */
#include "in_app_volume.h"

#include "foundation/user_defaults.h"

#include <cmath>

namespace settingskit {

InAppVolume& InAppVolume::shared() {
    static InAppVolume volume;
    return volume;
}

double InAppVolume::value() const {
    const QVariant stored = corekit::UserDefaults::standard()->object(settingsKey());
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // A missing, unreadable or non-finite entry counts as full volume.
    if (!stored.isValid() || !ok || !std::isfinite(value))
        return 1.0;
    return std::clamp(value, 0.0, 1.0);
}

void InAppVolume::setValue(double value) {
    if (!std::isfinite(value))
        return;
    value = std::clamp(value, 0.0, 1.0);
    // qFuzzyCompare is relative and unreliable near zero, hence the shift by 1.
    if (qFuzzyCompare(value + 1.0, this->value() + 1.0))
        return;
    corekit::UserDefaults::standard()->set(settingsKey(), value);
    // Stored first, so slots calling value() get the new volume.
    Q_EMIT valueChanged(value);
}

} // namespace settingskit

#include "moc_in_app_volume.cpp"
