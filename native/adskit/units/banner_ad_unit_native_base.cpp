#include "units/banner_ad_unit_native_base.h"

namespace adskit {

BannerAdUnitNativeBase::BannerAdUnitNativeBase(QWidget* widget, AdUnitNativeView* view,
                                               std::shared_ptr<AdUnitParametersNative> parameters)
    : AdUnitNativeBase(std::move(parameters))
    , m_widget(widget)
    , m_view(view) {}

BannerAdUnitNativeBase::~BannerAdUnitNativeBase() {
    delete m_widget.data(); // the unit holds its view: it leaves the banner area with the unit
}

} // namespace adskit
