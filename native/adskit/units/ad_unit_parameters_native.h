#pragma once
#include "adskit_export.h"

#include <QString>
#include <memory>

namespace adskit {

// What the host tells AdsKit about one ad unit; the unit keeps it and the adapter reads it.
class ADSKIT_EXPORT AdUnitParametersNative {
public:
    AdUnitParametersNative(QString adUnitId, double displayTime, bool isPersonalized);
    virtual ~AdUnitParametersNative() = default;

    static std::shared_ptr<AdUnitParametersNative> parameters(const QString& adUnitId, double displayTime,
                                                              bool personalized);

    const QString& adUnitId() const { return m_adUnitId; }
    // Seconds a banner of this unit stays before the next unit is loaded.
    double displayTime() const { return m_displayTime; }
    virtual bool isPersonalized() const { return m_isPersonalized; }
    virtual void setIsPersonalized(bool value) { m_isPersonalized = value; }
    virtual void updatePersonalized(bool value) { setIsPersonalized(value); }

private:
    QString m_adUnitId;
    double m_displayTime;
    bool m_isPersonalized;
};

} // namespace adskit
