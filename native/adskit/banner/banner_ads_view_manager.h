#pragma once
#include "adskit_export.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace adskit {

// A picture that fills its view, cropped to keep its proportions.
class ADSKIT_EXPORT AspectFillImageView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

// The views of the banner area inside the host's container: the background picture behind, and
// in front a clear view holding every banner view, each covering the whole area.
class ADSKIT_EXPORT BannerAdsViewManager : public QObject {
    Q_OBJECT
public:
    explicit BannerAdsViewManager(QWidget* adContainerView);

    QWidget* adContainerView() const { return m_adContainerView; }
    QWidget* adMediatorView() const { return m_adMediatorView; }
    AspectFillImageView* backgroundImageView() const { return m_backgroundImageView; }

    // The view stays hidden until its unit loads.
    void addMediatedView(QWidget* view);
    void removeAllMediatedViews();
    void setBackgroundImage(const std::optional<QImage>& image);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pinToContainer(QWidget* view);

    QPointer<QWidget> m_adContainerView;
    QPointer<AspectFillImageView> m_backgroundImageView;
    QPointer<QWidget> m_adMediatorView;
};

} // namespace adskit
