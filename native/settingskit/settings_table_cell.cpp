/*
 * Builds the table row widget with its chevron, the pill-shaped switch and a label that elides. A
 * left press highlights the row, and a release inside it emits tapped() and leaves the highlight
 * on for the listener to clear with setHighlighted(false). Setting an accessory view or type ends
 * in updateMargins, which keeps the side margins of the two nested layouts in step. The label
 * colours are derived from the palette again whenever it changes.
 */
#include "settings_table_cell.h"

#include "settings_appearance.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace settingskit {

namespace {
// The grey chevron of the disclosure mark.
class DisclosureIndicator : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {14, 20}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = SettingsAppearance::secondaryLabel(palette());
        colour.setAlphaF(0.75);
        painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = QRectF(rect()).center();
        // In the hinted 14 by 20 size the centre is (7, 10), so the line runs (4.5, 4), (10.5,
        // 10), (4.5, 16) and leaves room for the 2.2 wide round pen.
        painter.drawPolyline(QPolygonF{{c.x() - 2.5, c.y() - 6}, {c.x() + 3.5, c.y()}, {c.x() - 2.5, c.y() + 6}});
    }
};
} // namespace

SettingsTableCell::SettingsTableCell(TableCellStyle style, QString reuseIdentifier, QWidget* parent)
    : QWidget(parent), m_style(style), m_reuseIdentifier(std::move(reuseIdentifier)) {
    setMinimumHeight(kMinimumHeight);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    m_contentView = new QWidget(this);
    m_contentLayout = new QHBoxLayout(m_contentView);
    m_contentLayout->setContentsMargins(16, 0, 16, 0);
    m_contentLayout->setSpacing(12);
    m_imageView = new QLabel(m_contentView);
    m_imageView->setFixedSize(22, 22);
    m_imageView->hide();
    m_textLabel = new QLabel(m_contentView);
    m_detailTextLabel = new QLabel(m_contentView);
    m_detailTextLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_detailTextLabel->setVisible(style == TableCellStyle::value1);
    m_contentLayout->addWidget(m_imageView);
    m_contentLayout->addWidget(m_textLabel, 1);
    m_contentLayout->addWidget(m_detailTextLabel);
    outer->addWidget(m_contentView, 1);
    m_disclosureIndicator = new DisclosureIndicator(this);
    m_disclosureIndicator->hide();
    outer->addWidget(m_disclosureIndicator);
    QFont font = this->font();
    font.setPixelSize(17);
    m_textLabel->setFont(font);
    m_detailTextLabel->setFont(font);
    applyPalette();
}

void SettingsTableCell::setAccessoryView(QWidget* view) {
    // Without this early return, setting the current view again would delete it and then install
    // the dangling pointer.
    if (m_accessoryView == view)
        return;
    delete m_accessoryView;
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        // Index 1 lies between the content view at 0 and the chevron; the cast relies on the
        // QHBoxLayout installed by the constructor.
        static_cast<QHBoxLayout*>(layout())->insertWidget(1, view, 0, Qt::AlignVCenter);
        view->show();
    }
    updateMargins();
}

// With an accessory the 16 on the right moves from the content layout to the outer one, so the
// accessory, not the text, keeps that distance from the edge.
void SettingsTableCell::updateMargins() {
    const bool accessory = m_accessoryView || m_accessoryType != TableCellAccessoryType::none;
    layout()->setContentsMargins(0, 0, accessory ? 16 : 0, 0);
    const QMargins inner = m_contentLayout->contentsMargins();
    // A left margin of 0 marks content that runs edge to edge; its margins are left as they are.
    if (inner.left() > 0)
        m_contentLayout->setContentsMargins(inner.left(), 0, accessory ? 0 : 16, 0);
}

void SettingsTableCell::setAccessoryType(TableCellAccessoryType type) {
    m_accessoryType = type;
    m_disclosureIndicator->setVisible(type == TableCellAccessoryType::disclosureIndicator);
    updateMargins();
}

void SettingsTableCell::setImage(const QImage& image) {
    if (image.isNull()) {
        m_imageView->clear();
        m_imageView->hide();
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Scales by pixel ratio instead of resampling: an image 66 wide gets ratio 3 and shows 22
    // wide, while one 11 wide stays at ratio 1 and is not enlarged.
    pixmap.setDevicePixelRatio(qMax(1.0, image.width() / 22.0));
    m_imageView->setPixmap(pixmap);
    m_imageView->show();
}

void SettingsTableCell::reset() {
    m_textLabel->clear();
    m_detailTextLabel->clear();
    setSelectionStyle(TableCellSelectionStyle::defaultStyle);
    setAccessoryView(nullptr);
    setAccessoryType(TableCellAccessoryType::none);
    setImage({});
    setHighlighted(false);
}

void SettingsTableCell::setHighlighted(bool highlighted) {
    // With selection style none a request to highlight becomes a request to clear, so it also
    // removes a highlight set under an earlier style.
    if (highlighted && m_selectionStyle == TableCellSelectionStyle::none)
        highlighted = false;
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void SettingsTableCell::paintEvent(QPaintEvent*) {
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), SettingsAppearance::highlight(palette()));
}

void SettingsTableCell::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setHighlighted(true);
    // Accepting the press, whatever the button, keeps it from the parent widget and brings the
    // matching release to this cell.
    event->accept();
}

void SettingsTableCell::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    // The emit comes last and no member is used after it, as a listener may replace this very cell
    // while handling the tap.
    if (inside)
        Q_EMIT tapped();
    else
        setHighlighted(false);
}

void SettingsTableCell::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
    QWidget::changeEvent(event);
}

// The constructor's call runs this version even in a subclass, because virtual calls do not reach
// derived classes during construction; an override has to be applied by the subclass itself.
void SettingsTableCell::applyPalette() {
    QPalette textPalette = m_textLabel->palette();
    textPalette.setColor(QPalette::WindowText, SettingsAppearance::label(palette()));
    m_textLabel->setPalette(textPalette);
    QPalette detailPalette = m_detailTextLabel->palette();
    detailPalette.setColor(QPalette::WindowText, SettingsAppearance::secondaryLabel(palette()));
    m_detailTextLabel->setPalette(detailPalette);
}

SettingsSwitch::SettingsSwitch(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void SettingsSwitch::setOnTintColor(const QColor& color) {
    m_onTintColor = color;
    update();
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 51 by 31 the track is 50 by 30 with radius 15 and the knob 26 wide; its left edge is at
    // 2.5 when off and at 50.5 - 2 - 26 = 22.5 when on.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? m_onTintColor : SettingsAppearance::switchOff(palette()));
    painter.drawRoundedRect(track, radius, radius);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    // The translucent disc is drawn first and 0.6 lower than the white knob, so just a thin shadow
    // shows beneath it.
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(QRectF(x, track.top() + 2.6, knob, knob));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

void ElidingLabel::setFullText(const QString& text) {
    m_fullText = text;
    // Elided before the signal, so that listeners already read the matching text() and
    // isTruncated().
    elide();
    Q_EMIT fullTextChanged();
}

int ElidingLabel::fullTextWidth() const {
    return fontMetrics().horizontalAdvance(m_fullText);
}

void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

// Starts from the full text each time, so widening the label brings back what was cut. Text set
// directly through setText is overwritten at the next resize.
void ElidingLabel::elide() {
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, width()));
}

} // namespace settingskit

#include "moc_settings_table_cell.cpp"
