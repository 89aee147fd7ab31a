/*
 * Builds the detail row, the disclosure row with its two hand-placed labels, and the volume row
 * with its painted slider. Mouse and key input on the slider becomes a value in
 * VolumeSlider::setValue, which emits valueChanged to the shared InAppVolume; a change made there
 * comes back through the same setValue. The circle ends because setValue returns when the value is
 * already the current one. Painting and hit testing both take their geometry from trackRect, so
 * the knob stays under the pointer.
 */
#include "AdditionalCells/detail_settings_cell_view.h"
#include "AdditionalCells/disclosure_detail_settings_cell_view.h"
#include "AdditionalCells/volume_settings_cell_view.h"
#include "Extensions/system_colors.h"
#include "in_app_volume.h"
#include "settings_appearance.h"
#include "settings_kit_bundle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace settingskit {

// The style argument is unnamed because value1 goes to the base whatever the caller asks for.
DetailSettingsCellView::DetailSettingsCellView(TableCellStyle, QString reuseIdentifier, QWidget* parent)
    : SettingsTableCell(TableCellStyle::value1, std::move(reuseIdentifier), parent) {}

DisclosureDetailSettingsCellView::DisclosureDetailSettingsCellView(TableCellStyle style, QString reuseIdentifier,
                                                                   QWidget* parent)
    : SettingsTableCell(style, std::move(reuseIdentifier), parent) {
    setAccessoryType(TableCellAccessoryType::disclosureIndicator);
    // The container starts at the content's leading margin and ends at the content's edge.
    contentLayout()->setContentsMargins(16, 0, 0, 0);
    // The base's own label stays hidden, but its font is still read below so that both new labels
    // match the other rows.
    textLabel()->hide();
    m_containerView = new QWidget(contentView());
    m_containerView->setAttribute(Qt::WA_TranslucentBackground);
    contentLayout()->addWidget(m_containerView, 1);
    m_titleLabel = new ElidingLabel(m_containerView);
    m_detailLabel = new ElidingLabel(m_containerView);
    m_titleLabel->setFont(textLabel()->font());
    m_detailLabel->setFont(textLabel()->font());
    m_detailLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette detailPalette = m_detailLabel->palette();
    detailPalette.setColor(QPalette::WindowText, SystemColors::grey());
    m_detailLabel->setPalette(detailPalette);
    applyPalette();
    // The labels are in no layout, so the container's resize events are what tells the cell to
    // place them again.
    m_containerView->installEventFilter(this);
    // A new text changes the wanted width without resizing the container, so each label's text
    // change has to start a layout too.
    connect(m_titleLabel, &ElidingLabel::fullTextChanged, this, &DisclosureDetailSettingsCellView::layoutLabels);
    connect(m_detailLabel, &ElidingLabel::fullTextChanged, this, &DisclosureDetailSettingsCellView::layoutLabels);
}

void DisclosureDetailSettingsCellView::applyPalette() {
    SettingsTableCell::applyPalette();
    // Called by the base's constructor too, before the labels exist.
    if (!m_titleLabel)
        return;
    // Starting from the label's own palette keeps its other roles; only the text colour follows
    // the cell. The detail's grey is set once in the constructor and is not touched here.
    QPalette titlePalette = m_titleLabel->palette();
    titlePalette.setColor(QPalette::WindowText, SettingsAppearance::label(palette()));
    m_titleLabel->setPalette(titlePalette);
}

bool DisclosureDetailSettingsCellView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == m_containerView)
        layoutLabels();
    // The event goes on to the base even after a relayout, so the base's own filtering still runs.
    return SettingsTableCell::eventFilter(watched, event);
}

// The title keeps its width (it resists being shortened more), the detail takes what is left,
// 4 points after the title, ending 4 points before the content edge.
void DisclosureDetailSettingsCellView::layoutLabels() {
    const int width = m_containerView->width();
    const int height = m_containerView->height();
    const int titleWanted = m_titleLabel->fullTextWidth() + 1;
    const int detailWanted = m_detailLabel->fullTextWidth() + 1;
    // With a width of 200 the room is 196. A title wanting 120 gets all of it, which leaves 196 -
    // 120 - 4 = 72 for a detail wanting 100, placed from 124 to 196. A title wanting 300 takes all
    // 196 and the detail gets width 0. The qMax calls keep widths from going negative in a very
    // narrow cell.
    const int room = qMax(0, width - kTrailingInset);
    const int titleWidth = qMin(titleWanted, room);
    const int detailRoom = qMax(0, room - titleWidth - kSpacing);
    const int detailWidth = qMin(detailWanted, detailRoom);
    const int titleHeight = m_titleLabel->sizeHint().height();
    const int detailHeight = m_detailLabel->sizeHint().height();
    m_titleLabel->setGeometry(0, (height - titleHeight) / 2, titleWidth, titleHeight);
    m_detailLabel->setGeometry(room - detailWidth, (height - detailHeight) / 2, detailWidth, detailHeight);
}

VolumeSlider::VolumeSlider(QWidget* parent) : QWidget(parent), m_minimumTrackTintColor(SystemColors::blue()) {
    // Strong focus lets both Tab and a click focus the slider, which keyPressEvent needs to
    // receive the arrow keys.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(20);
}

void VolumeSlider::setValue(double value) {
    value = std::clamp(value, 0.0, 1.0);
    // Slider and InAppVolume are connected in both directions, so this return is what stops a
    // change from being passed back and forth.
    if (value == m_value)
        return;
    // Stored before the signal, so a slot that reads value() or calls setValue again meets the new
    // value.
    m_value = value;
    update();
    Q_EMIT valueChanged(value);
}

void VolumeSlider::setMinimumTrackTintColor(const QColor& color) {
    m_minimumTrackTintColor = color;
    update();
}

void VolumeSlider::setMinimumValueImage(const QImage& image) {
    m_minimumValueImage = image;
    update();
}

void VolumeSlider::setMaximumValueImage(const QImage& image) {
    m_maximumValueImage = image;
    update();
}

namespace {
// trackRect and paintEvent share these sizes; the track is kept clear of the images only while
// both use the same ones.
constexpr int kEndImage = 20;
constexpr int kEndGap = 10;
constexpr qreal kKnob = 20;
} // namespace

QRectF VolumeSlider::trackRect() const {
    // A missing image takes no space, so the track reaches that end of the widget.
    const qreal left = m_minimumValueImage.isNull() ? 0 : kEndImage + kEndGap;
    const qreal right = width() - (m_maximumValueImage.isNull() ? 0 : kEndImage + kEndGap);
    // Half a knob is left free at each end, so the knob stays inside at 0 and 1. At width 300 with
    // both images, left is 30 and right is 270, so the track runs from 40 to 260; the value 0.5
    // puts the knob's centre at 150.
    return QRectF(left + kKnob / 2, height() / 2.0 - 2, qMax(0.0, right - left - kKnob), 4);
}

void VolumeSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal mid = height() / 2.0;
    if (!m_minimumValueImage.isNull())
        painter.drawImage(QRectF(0, mid - kEndImage / 2.0, kEndImage, kEndImage), m_minimumValueImage);
    if (!m_maximumValueImage.isNull())
        painter.drawImage(QRectF(width() - kEndImage, mid - kEndImage / 2.0, kEndImage, kEndImage), m_maximumValueImage);
    const QRectF track = trackRect();
    const qreal x = track.left() + track.width() * m_value;
    painter.setPen(Qt::NoPen);
    // QColor::darker with a factor below 100 lightens, so the unfilled track gets lighter in dark
    // mode and darker in light mode.
    painter.setBrush(SettingsAppearance::switchOff(palette()).darker(SettingsAppearance::isDark(palette()) ? 70 : 110));
    painter.drawRoundedRect(track, 2, 2);
    painter.setBrush(m_minimumTrackTintColor);
    painter.drawRoundedRect(QRectF(track.left(), track.top(), x - track.left(), track.height()), 2, 2);
    // A faint shadow, painted before the knob and 0.8 lower, so that only its lower rim shows.
    painter.setBrush(QColor(0, 0, 0, 45));
    painter.drawEllipse(QRectF(x - kKnob / 2, mid - kKnob / 2 + 0.8, kKnob, kKnob));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x - kKnob / 2, mid - kKnob / 2, kKnob, kKnob));
}

void VolumeSlider::mousePressEvent(QMouseEvent* event) {
    // A press anywhere jumps to that place; one left of the track, such as on the minimum image,
    // clamps to 0.
    setValueFromPosition(event->position().x());
    event->accept();
}

void VolumeSlider::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking is not turned on here, so Qt sends moves only while a button is held, which
    // makes this the drag. Positions beyond the ends are clamped by setValue.
    setValueFromPosition(event->position().x());
}

void VolumeSlider::keyPressEvent(QKeyEvent* event) {
    // Each key moves a sixteenth of the range. 0.0625 is exact in binary, so sixteen steps from 0
    // land exactly on 1.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down)
        setValue(m_value - 0.0625);
    else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up)
        setValue(m_value + 0.0625);
    else
        QWidget::keyPressEvent(event);
}

void VolumeSlider::setValueFromPosition(double x) {
    const QRectF track = trackRect();
    // A widget too narrow for the knob and images has a track of width 0, and the division below
    // would give no usable value.
    if (track.width() <= 0)
        return;
    // With the track from 40 to 260, x = 205 gives 165 / 220 = 0.75.
    setValue((x - track.left()) / track.width());
}

SettingsVolumeView::SettingsVolumeView(QWidget* parent) : QWidget(parent) {
    // This has to stay the first child, because VolumeSettingsCellView finds the slider as child
    // 0.
    m_slider = new VolumeSlider(this);
    auto& volume = InAppVolume::shared();
    // The current volume is taken over before the connections are made, so building the view does
    // not write to InAppVolume.
    m_slider->setValue(volume.value());
    connect(m_slider, &VolumeSlider::valueChanged, &volume, &InAppVolume::setValue);
    connect(&volume, &InAppVolume::valueChanged, m_slider, &VolumeSlider::setValue);
}

void SettingsVolumeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_slider->setGeometry(volumeSliderRect(rect()));
}

VolumeSettingsCellView::VolumeSettingsCellView(TableCellStyle style, QString reuseIdentifier, QWidget* parent)
    : SettingsTableCell(style, std::move(reuseIdentifier), parent) {
    setSelectionStyle(TableCellSelectionStyle::none);
    textLabel()->hide();
    contentLayout()->setContentsMargins(0, 0, 0, 0);
    m_containerView = new QWidget(contentView());
    m_containerView->setFixedHeight(44);
    contentLayout()->addWidget(m_containerView, 1);
    m_volumeView = new SettingsVolumeView(m_containerView);
    auto* inset = new QVBoxLayout(m_containerView);
    // 44 less 12 above and below leaves 20, which is the slider's minimum height and also the size
    // of the end images and the knob.
    inset->setContentsMargins(16, 12, 16, 12);
    inset->addWidget(m_volumeView);
    // value(0) gives null for an empty child list and the cast gives null for another type; in
    // both cases the images are left unset.
    if (auto* slider = qobject_cast<VolumeSlider*>(m_volumeView->children().value(0))) {
        // An image that cannot be had becomes a null QImage, which trackRect and paintEvent treat
        // as no image.
        slider->setMinimumValueImage(SettingsKitBundle::image(QStringLiteral("VolumeMin")).value_or(QImage()));
        slider->setMaximumValueImage(SettingsKitBundle::image(QStringLiteral("VolumeMax")).value_or(QImage()));
    }
}

} // namespace settingskit

#include "moc_base_custom_table_view_cell.cpp"
#include "moc_detail_settings_cell_view.cpp"
#include "moc_disclosure_detail_settings_cell_view.cpp"
#include "moc_settings_volume_view.cpp"
#include "moc_volume_settings_cell_view.cpp"
