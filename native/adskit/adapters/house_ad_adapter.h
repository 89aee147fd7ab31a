#pragma once
#include "adapters/scripted_ad_adapter.h"
#include "banner/banner_ads_view_manager.h"

#include <QPointer>

namespace adskit {

// The maker's own ads: pictures of AdsKit's bundle named by the ad-unit id, drawn as a banner or
// as a full-screen ad over the presenting window. Nothing is fetched; a missing picture is a
// failed load.
class ADSKIT_EXPORT HouseBannerView : public AspectFillImageView, public AdUnitNativeView {
    Q_OBJECT
public:
    explicit HouseBannerView(const QString& adUnitId);
    void show() override { AspectFillImageView::show(); }
    void hide() override { AspectFillImageView::hide(); }

protected:
    // The whole picture, as large as the strip allows and centred on the area's background: a
    // wide window does not crop it to a slice.
    void paintEvent(QPaintEvent* event) override;
};

// The full-screen picture with its close button, laid over a whole window.
class ADSKIT_EXPORT HouseFullScreenAdView : public QWidget {
    Q_OBJECT
public:
    HouseFullScreenAdView(const QImage& picture, QWidget* window);

Q_SIGNALS:
    void closed();
    void clicked();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRectF pictureRect() const;
    // What the close button does; Esc does it too.
    void closeAd();
    QImage m_picture;
    // Gets the keyboard back when the ad is gone.
    QPointer<QWidget> m_focusBefore;
};

// Loads by finding its picture and reports on the next pass of the main loop.
class ADSKIT_EXPORT HousePictureLoader {
protected:
    void loadPicture(const QString& name, std::function<void(const std::optional<QImage>&)> done);
    void cancelLoad() { m_timer.invalidate(); }

private:
    OneShotTimer m_timer;
};

class ADSKIT_EXPORT HouseBannerAdUnit : public BannerAdUnitNativeBase, private HousePictureLoader {
public:
    explicit HouseBannerAdUnit(std::shared_ptr<AdUnitParametersNative> parameters);
    void loadAdsInternal() override;
    void unloadAdsInternal() override { cancelLoad(); }
    void updatePersonalizedInternal(bool) override {}
    QString description() const override;
};

// The full-screen formats share the overlay.
class ADSKIT_EXPORT HouseFullScreenPresenter : protected HousePictureLoader {
protected:
    bool hasPicture() const { return !m_picture.isNull(); }
    void loadFullScreen(AdUnitNativeBase& unit);
    void unloadFullScreen();
    // Clicks and the close reach `unit`; `beforeCollapse` runs just before it hears of the close.
    bool presentFor(AdUnitNativeBase& unit, QWidget* from,
                    std::function<void(AdUnitNativeBase&)> beforeCollapse);
    bool present(QWidget* from, std::function<void()> onClicked, std::function<void()> onClosed);
    void setPicture(const std::optional<QImage>& picture) { m_picture = picture.value_or(QImage()); }
    bool isPresenting() const { return m_view != nullptr; }

private:
    QImage m_picture;
    QPointer<HouseFullScreenAdView> m_view;
};

class ADSKIT_EXPORT HouseInterstitialAdUnit : public InterstitialAdUnitNativeBase,
                                              private HouseFullScreenPresenter {
public:
    explicit HouseInterstitialAdUnit(std::shared_ptr<AdUnitParametersNative> parameters);
    void loadAdsInternal() override { loadFullScreen(*this); }
    void unloadAdsInternal() override { unloadFullScreen(); }
    void updatePersonalizedInternal(bool) override {}
    bool isLoaded() const override { return hasPicture(); }
    void showInternal(QWidget* from, const QString& context) override;
    QString description() const override;
};

class ADSKIT_EXPORT HouseAppOpenAdUnit : public AppOpenAdUnitNativeBase, private HouseFullScreenPresenter {
public:
    explicit HouseAppOpenAdUnit(std::shared_ptr<AdUnitParametersNative> parameters);
    void loadAdsInternal() override { loadFullScreen(*this); }
    void unloadAdsInternal() override { unloadFullScreen(); }
    void updatePersonalizedInternal(bool) override {}
    bool isLoaded() const override { return hasPicture(); }
    bool showInternal(QWidget* from) override;
    QString description() const override;
};

// One of the maker's house ads in AdsKit's bundle: its picture, its format and the app it
// promotes, named as the cross-promotion banner names the maker's apps ("diary", "sunquill").
struct HouseAd {
    QString picture;
    AdFormat format;
    QString promotedApp;
};

// The house ads the app `runningApp` may show, in the bundle's order: an ad for the app the
// user is in is not one to show.
ADSKIT_EXPORT std::vector<HouseAd> houseAdsFor(const QString& runningApp);

// Banner, interstitial and app-open house units; rewarded ads have no house form.
class ADSKIT_EXPORT HouseAdUnitFactory : public AdUnitFactoryNative {
public:
    explicit HouseAdUnitFactory(AdFormat format)
        : m_format(format) {}
    std::shared_ptr<AdUnitNativeBase>
    createWithParameters(const std::shared_ptr<AdUnitParametersNative>& parameters) override;

private:
    AdFormat m_format;
};

} // namespace adskit
