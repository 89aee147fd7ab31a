/*
 * Turns pictures of AdsKit's bundle into ads: a load looks up the picture named by the ad-unit id,
 * and the unit hears adLoaded() or adLoadFailed(). A banner unit passes the picture to its view,
 * while the full-screen units keep it in their presenter until a show lays an overlay over the
 * window. The overlay's signals come back to the unit as adClicked() and adCollapsed(). A
 * full-screen show therefore needs a finished load, and a presenter has one overlay at a time.
 */
#include "adapters/house_ad_adapter.h"

#include "banner/ads_kit_bundle.h"
#include "units/ad_unit_parameters_native.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <iterator>

namespace adskit {

HouseBannerView::HouseBannerView(const QString& adUnitId) {
    setObjectName(QStringLiteral("houseBanner_") + adUnitId);
}

void HouseBannerView::paintEvent(QPaintEvent*) {
    if (image().isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 320 by 50 picture in a 640 by 200 strip is drawn at 640 by 100, with 50 pixels free above
    // and below.
    const QSizeF fitted = QSizeF(image().size()).scaled(size(), Qt::KeepAspectRatio);
    painter.drawImage(QRectF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                             fitted.height()),
                      image());
}

HouseFullScreenAdView::HouseFullScreenAdView(const QImage& picture, QWidget* window)
    : QWidget(window)
    , m_picture(picture) {
    setObjectName(QStringLiteral("houseFullScreenAd"));
    // Closing deletes the overlay, which clears the presenter's m_view and so allows the next
    // show.
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(window->rect());
    // A child is not resized with its parent, so the overlay watches the window and follows it in
    // eventFilter().
    window->installEventFilter(this);

    auto* close = new QPushButton(QStringLiteral("\u2715"), this);
    close->setObjectName(QStringLiteral("houseAdCloseButton"));
    close->setFixedSize(36, 36);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgba(0,0,0,140); border: none;"
                       " border-radius: 18px; font-size: 18px; }"));
    // Needs the geometry set above: in a window 800 wide the button lands at x = 748, 16 pixels
    // from the right edge.
    close->move(width() - close->width() - 16, 16);
    connect(close, &QPushButton::clicked, this, &HouseFullScreenAdView::closeAd);
    // The ad has the keyboard while it shows, so Esc closes it rather than reaching the app below.
    setFocusPolicy(Qt::StrongFocus);
    // Noted before the show event moves the focus here; it may be null.
    m_focusBefore = QApplication::focusWidget();
}

// The signal goes out first, while the overlay still exists and the presenter still counts as
// presenting. A bare close() would tell the unit nothing, so each way of dismissing the ad has to
// come through here.
void HouseFullScreenAdView::closeAd() {
    Q_EMIT closed();
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    close();
}

bool HouseFullScreenAdView::event(QEvent* event) {
    // Taken before any shortcut of the window (the app's own Esc) can see it.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
        // Accepting the override makes Qt deliver Esc as an ordinary key press, which
        // keyPressEvent() then handles.
        event->accept();
        return true;
    }
    // Done on show because a widget that is still hidden cannot hold the keyboard.
    if (event->type() == QEvent::Show)
        setFocus(Qt::OtherFocusReason);
    return QWidget::event(event);
}

void HouseFullScreenAdView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        closeAd();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Painting and click testing share this rectangle, so they cannot disagree. A 400 by 300 picture
// in a 1000 by 600 window gets 800 by 600, starting at x = 100.
QRectF HouseFullScreenAdView::pictureRect() const {
    const QSizeF scaled = QSizeF(m_picture.size()).scaled(size(), Qt::KeepAspectRatio);
    return {(width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
            scaled.height()};
}

void HouseFullScreenAdView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 235));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_picture);
}

// Only a release over the picture counts as a click, not one on the dark margin. The ad stays open
// after it.
void HouseFullScreenAdView::mouseReleaseEvent(QMouseEvent* event) {
    if (pictureRect().contains(event->position()))
        Q_EMIT clicked();
}

// The event is only observed, and the window still handles its own resize.
bool HouseFullScreenAdView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        if (auto* close = findChild<QPushButton*>(QStringLiteral("houseAdCloseButton")))
            close->move(width() - close->width() - 16, 16);
    }
    return QWidget::eventFilter(watched, event);
}

// The lookup runs in the timer callback too, so a picture not yet cached is decoded there. The
// cache also remembers a name without a picture, so later loads of it fail without another search.
void HousePictureLoader::loadPicture(const QString& name,
                                     std::function<void(const std::optional<QImage>&)> done) {
    // Reported later, never inside the mediator's own call.
    m_timer.schedule(0, [name, done = std::move(done)] { done(AdsKitBundle::cachedImage(name)); });
}

namespace {
QString missingPicture(const QString& name) {
    return QStringLiteral("no house picture named \"%1\"").arg(name);
}
} // namespace

// For "diary" this leaves the two sunquill ads, for "sunquill" the three diary ones; a name that
// promotes nothing here gets all five.
std::vector<HouseAd> houseAdsFor(const QString& runningApp) {
    static const std::vector<HouseAd> all{
        {QStringLiteral("house_banner_1"), AdFormat::banner, QStringLiteral("diary")},
        {QStringLiteral("house_banner_2"), AdFormat::banner, QStringLiteral("diary")},
        {QStringLiteral("house_interstitial"), AdFormat::interstitial, QStringLiteral("diary")},
        {QStringLiteral("house_banner_sunquill"), AdFormat::banner, QStringLiteral("sunquill")},
        {QStringLiteral("house_interstitial_sunquill"), AdFormat::interstitial, QStringLiteral("sunquill")},
    };
    std::vector<HouseAd> shown;
    std::copy_if(all.begin(), all.end(), std::back_inserter(shown),
                 [&](const HouseAd& ad) { return ad.promotedApp != runningApp; });
    return shown;
}

// `parameters` is copied, not moved: the arguments have no fixed order of evaluation, and a move
// could empty it before the id is read.
HouseBannerAdUnit::HouseBannerAdUnit(std::shared_ptr<AdUnitParametersNative> parameters)
    : BannerAdUnitNativeBase(new HouseBannerView(parameters->adUnitId()), parameters) {}

void HouseBannerAdUnit::loadAdsInternal() {
    const QString name = parameters()->adUnitId();
    loadPicture(name, [this, name](const std::optional<QImage>& picture) {
        if (!picture) {
            adLoadFailed(missingPicture(name));
            return;
        }
        // The cast relies on the constructor having given the base a HouseBannerView. The picture
        // is set before adLoaded(), so whoever reacts to the load finds it in place.
        if (auto* view = static_cast<HouseBannerView*>(adUnitView()))
            view->setImage(*picture);
        adLoaded();
    });
}

QString HouseBannerAdUnit::description() const {
    return QStringLiteral("House banner ") + parameters()->adUnitId();
}

// Refuses without a presenting widget, without a picture, or while an earlier overlay still
// exists; the callbacks are then never called. Both connections have the view as context and end
// with it.
bool HouseFullScreenPresenter::present(QWidget* from, std::function<void()> onClicked,
                                       std::function<void()> onClosed) {
    if (!from || m_picture.isNull() || m_view)
        return false;
    auto* view = new HouseFullScreenAdView(m_picture, from->window());
    QObject::connect(view, &HouseFullScreenAdView::clicked, view, std::move(onClicked));
    QObject::connect(view, &HouseFullScreenAdView::closed, view, std::move(onClosed));
    m_view = view;
    view->show();
    // Puts the overlay above the window's other children.
    view->raise();
    return true;
}

// The callers pass themselves as `unit`, so the captured reference lives as long as this
// presenter. The picture is stored before the report, so isLoaded() is already right when the unit
// hears of it; a failed load also drops an earlier picture.
void HouseFullScreenPresenter::loadFullScreen(AdUnitNativeBase& unit) {
    const QString name = unit.parameters()->adUnitId();
    loadPicture(name, [this, &unit, name](const std::optional<QImage>& picture) {
        setPicture(picture);
        if (picture)
            unit.adLoaded();
        else
            unit.adLoadFailed(missingPicture(name));
    });
}

// An overlay on screen stays up, since it holds its own image.
void HouseFullScreenPresenter::unloadFullScreen() {
    cancelLoad();
    setPicture(std::nullopt);
}

// The unit must be owned by a shared_ptr, as the factory's units are, or the weak pointer is empty
// and neither clicks nor the close reach it.
bool HouseFullScreenPresenter::presentFor(AdUnitNativeBase& unit, QWidget* from,
                                          std::function<void(AdUnitNativeBase&)> beforeCollapse) {
    // The overlay may outlive the unit (a destroy while it is on screen).
    const std::weak_ptr<AdUnitNativeBase> weak = unit.weak_from_this();
    return present(
        from,
        [weak] {
            if (auto shown = weak.lock())
                shown->adClicked();
        },
        [weak, beforeCollapse = std::move(beforeCollapse)] {
            // The lock keeps the unit alive through both calls, even if the first one releases its
            // last other owner.
            auto shown = weak.lock();
            if (!shown)
                return;
            if (beforeCollapse)
                beforeCollapse(*shown);
            shown->adCollapsed();
        });
}

HouseInterstitialAdUnit::HouseInterstitialAdUnit(std::shared_ptr<AdUnitParametersNative> parameters)
    : InterstitialAdUnitNativeBase(std::move(parameters)) {}

void HouseInterstitialAdUnit::showInternal(QWidget* from, const QString&) {
    presentFor(*this, from, [](AdUnitNativeBase& shown) {
        // Holds because presentFor() hands back the very unit passed to it. The picture goes
        // before the delegate is told, so isLoaded() is false by then, and adCollapsed() follows
        // last.
        auto& unit = static_cast<HouseInterstitialAdUnit&>(shown);
        unit.setPicture(std::nullopt); // shown once: the next show needs a new load
        if (auto host = unit.delegate())
            host->interstitialAdUnitDidComplete(unit);
    });
}

QString HouseInterstitialAdUnit::description() const {
    return QStringLiteral("House interstitial ") + parameters()->adUnitId();
}

HouseAppOpenAdUnit::HouseAppOpenAdUnit(std::shared_ptr<AdUnitParametersNative> parameters)
    : AppOpenAdUnitNativeBase(std::move(parameters)) {}

// Nothing runs before the collapse, and the picture is kept: isLoaded() stays true after a show.
bool HouseAppOpenAdUnit::showInternal(QWidget* from) {
    return presentFor(*this, from, {});
}

QString HouseAppOpenAdUnit::description() const {
    return QStringLiteral("House app-open ") + parameters()->adUnitId();
}

// Gives null for the rewarded format, so the caller has to check the result.
std::shared_ptr<AdUnitNativeBase>
HouseAdUnitFactory::createWithParameters(const std::shared_ptr<AdUnitParametersNative>& parameters) {
    switch (m_format) {
    case AdFormat::banner:
        return std::make_shared<HouseBannerAdUnit>(parameters);
    case AdFormat::interstitial:
        return std::make_shared<HouseInterstitialAdUnit>(parameters);
    case AdFormat::appOpen:
        return std::make_shared<HouseAppOpenAdUnit>(parameters);
    case AdFormat::rewarded:
        break;
    }
    return nullptr;
}

} // namespace adskit

#include "moc_house_ad_adapter.cpp"
