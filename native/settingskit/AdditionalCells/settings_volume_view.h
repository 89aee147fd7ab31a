#pragma once
#include "settingskit_views_export.h"

#include <QImage>
#include <QWidget>

namespace settingskit {

// A horizontal slider from 0 to 1 with images at its two ends and a tinted track up to the knob.
class SETTINGSKITVIEWS_EXPORT VolumeSlider : public QWidget {
    Q_OBJECT
public:
    explicit VolumeSlider(QWidget* parent = nullptr);
    double value() const { return m_value; }
    void setValue(double value);
    void setMinimumTrackTintColor(const QColor& color);
    QColor minimumTrackTintColor() const { return m_minimumTrackTintColor; }
    void setMinimumValueImage(const QImage& image);
    void setMaximumValueImage(const QImage& image);
    const QImage& minimumValueImage() const { return m_minimumValueImage; }
    const QImage& maximumValueImage() const { return m_maximumValueImage; }
    // The track between the end images.
    QRectF trackRect() const;

Q_SIGNALS:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setValueFromPosition(double x);
    double m_value = 0;
    QColor m_minimumTrackTintColor;
    QImage m_minimumValueImage;
    QImage m_maximumValueImage;
};

// The volume slider of a volume row. The desktop has no system volume to move: the slider moves
// the in-app output volume (InAppVolume). Its first child is the slider, filling the view.
class SETTINGSKITVIEWS_EXPORT SettingsVolumeView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsVolumeView(QWidget* parent = nullptr);
    // The slider fills the whole view.
    QRect volumeSliderRect(const QRect& bounds) const { return bounds; }
    VolumeSlider* slider() const { return m_slider; }
    // There is no audio route to pick on the desktop; the button stays hidden.
    void setShowsRouteButton(bool) {}
    bool showsRouteButton() const { return false; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VolumeSlider* m_slider;
};

} // namespace settingskit
