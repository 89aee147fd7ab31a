#pragma once
#include "units/ad_unit_native_base.h"

#include <QPointer>
#include <QWidget>

namespace adskit {

// A banner unit cannot exist without its view: a widget that also implements AdUnitNativeView.
// The unit owns the view, also while the banner area shows it.
class ADSKIT_EXPORT BannerAdUnitNativeBase : public AdUnitNativeBase {
public:
    template <typename View>
    BannerAdUnitNativeBase(View* adUnitView, std::shared_ptr<AdUnitParametersNative> parameters)
        : BannerAdUnitNativeBase(static_cast<QWidget*>(adUnitView),
                                 static_cast<AdUnitNativeView*>(adUnitView), std::move(parameters)) {}
    ~BannerAdUnitNativeBase() override;

    QWidget* adUnitView() const { return m_widget; }
    // None once the widget is gone.
    AdUnitNativeView* nativeView() const { return m_widget ? m_view : nullptr; }

private:
    BannerAdUnitNativeBase(QWidget* widget, AdUnitNativeView* view,
                           std::shared_ptr<AdUnitParametersNative> parameters);

    QPointer<QWidget> m_widget;
    AdUnitNativeView* m_view;
};

} // namespace adskit
