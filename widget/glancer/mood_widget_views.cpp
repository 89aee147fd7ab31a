/*
 * Shows the widget as a frameless desktop window whose parts open links into the app.
 * GlancerWindow asks the provider for a timeline and hands its first entry to
 * DiaryMoodWidgetEntryView, which picks the content for the family. Both real contents derive from
 * WidgetSurface, which tells a click from a drag: a click opens the surface's link and a drag
 * moves the window. LinkPicture buttons on top of a surface take their own clicks and open their
 * own links. Colours follow the palette, light or dark.
 */
#include "mood_widget_views.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWindow>

namespace glancer {

void openLink(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

// The app without a link: the scheme alone.
static QUrl appWithoutLink() {
    return QUrl(QLatin1String(kScheme) + QStringLiteral("://"));
}

// A missing picture is kept as a null image: nothing is painted, but the button still opens its
// link. The picture is stretched to `size`, whatever its own size is.
LinkPicture::LinkPicture(const QUrl& destination, const std::optional<QImage>& picture, QSize size, QWidget* parent)
    : QAbstractButton(parent), m_destination(destination), m_picture(picture.value_or(QImage())), m_size(size) {
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { openLink(m_destination); });
}

void LinkPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Dims the picture while the button is held down, as the only sign of the press.
    if (isDown())
        painter.setOpacity(0.6);
    if (!m_picture.isNull())
        painter.drawImage(rect(), m_picture);
}

WidgetSurface::WidgetSurface(std::optional<QUrl> link, QWidget* parent) : QWidget(parent), m_link(std::move(link)) {}

// Judges by the window colour's lightness, from 0 to 255, so it follows the palette in use and not
// a separate setting.
bool WidgetSurface::isDark() const {
    return palette().color(QPalette::Window).lightness() < 128;
}

// Only notes where the press began. The link waits for the release, because the press may still
// turn into a drag.
void WidgetSurface::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_pressedAt = event->position().toPoint();
}

// Once the pointer has moved the platform's drag distance, counted as horizontal plus vertical
// movement, the press becomes a window move. With a distance of 10, moving 6 across and 4 down is
// enough.
void WidgetSurface::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the move starts, so that a release arriving afterwards doesn't open the link
    // as well.
    m_pressed = false;
    if (QWindow* handle = window()->windowHandle())
        handle->startSystemMove();
}

// Opens the link only if the press was not turned into a drag and the pointer is still over the
// surface; releasing outside cancels the click.
void WidgetSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    if (rect().contains(event->position().toPoint()))
        openLink(m_link.value_or(appWithoutLink()));
}

// Passes no link to the base, so a click beside the buttons opens the app alone. The moods appear
// in the order given.
DiaryHomeScreenMoodSystemMediumWidget::DiaryHomeScreenMoodSystemMediumWidget(std::vector<Mood> moods, QWidget* parent)
    : WidgetSurface(std::nullopt, parent), m_moods(std::move(moods)) {
    setFixedSize(kSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 0);
    m_question = new QLabel(resources::text(QStringLiteral("how_are_you")), this);
    m_question->setObjectName(QStringLiteral("question"));
    QFont questionFont = font();
    questionFont.setPixelSize(18);
    questionFont.setWeight(QFont::Medium);
    m_question->setFont(questionFont);
    // Lets presses on the text fall through to the surface, so the question can be clicked and
    // dragged like the background.
    m_question->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->addWidget(m_question, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_addNote = new LinkPicture(addNoteLink(), resources::image(QStringLiteral("AddNote")), QSize(28, 28), this);
    header->addWidget(m_addNote, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto* row = new QHBoxLayout;
    row->setSpacing(17);
    // This stretch and its twin after the loop keep the row of moods centred.
    row->addStretch(1);
    for (Mood mood : m_moods) {
        const auto picture = resources::image(pictureName(mood));
        const QSize own = picture ? picture->deviceIndependentSize().toSize() : QSize();
        auto* button = new LinkPicture(link(mood), picture, own, this);
        // The raw value as object name lets a button be found by its mood.
        button->setObjectName(rawValue(mood));
        row->addWidget(button, 0, Qt::AlignVCenter);
        m_moodButtons.push_back(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    // Has to come after the label is created, since it sets the label's palette.
    applyColours();
}

// Without a "Label" colour in the resources the palette's own text colour is used. Only the
// label's palette is changed; setting this widget's own would send another PaletteChange and lead
// back here.
void DiaryHomeScreenMoodSystemMediumWidget::applyColours() {
    const QColor label = resources::color(QStringLiteral("Label"), isDark()).value_or(palette().color(QPalette::WindowText));
    QPalette labelPalette = m_question->palette();
    labelPalette.setColor(QPalette::WindowText, label);
    m_question->setPalette(labelPalette);
}

// Recolours the text when the desktop switches between light and dark while the widget is showing.
void DiaryHomeScreenMoodSystemMediumWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

// Fills only the rounded shape, leaving the corners to the see-through window. The colour is
// looked up on each paint, so a palette change needs no extra handling here.
void DiaryHomeScreenMoodSystemMediumWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 22, 22);
    if (auto background = resources::color(QStringLiteral("Background"), isDark()))
        painter.fillPath(shape, *background);
}

// The whole disc is one link to a new note, handled by WidgetSurface, so it needs no button.
LockScreenAccessoryCircularWidget::LockScreenAccessoryCircularWidget(QWidget* parent)
    : WidgetSurface(addNoteLink(), parent),
      m_picture(resources::image(QStringLiteral("LockScreenWidgetImage")).value_or(QImage())) {
    setFixedSize(kSize);
    setCursor(Qt::PointingHandCursor);
}

void LockScreenAccessoryCircularWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The accessory background: a translucent disc that reads on light and dark wallpapers.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(128, 128, 128, 110));
    painter.drawEllipse(QRectF(rect()));
    if (!m_picture.isNull())
        painter.drawImage(rect(), m_picture);
}

// Creates just the one content widget that the family calls for.
DiaryMoodWidgetEntryView::DiaryMoodWidgetEntryView(DiaryMoodWidgetEntry entry, WidgetFamily family, QWidget* parent)
    : QWidget(parent), m_entry(std::move(entry)), m_family(family) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    switch (family) {
    case WidgetFamily::systemMedium:
        m_content = new DiaryHomeScreenMoodSystemMediumWidget(allMoods(), this);
        break;
    case WidgetFamily::accessoryCircular:
        m_content = new LockScreenAccessoryCircularWidget(this);
        break;
    // Reached by the small, large and rectangular families, which can be asked for by name but are
    // not offered.
    default: {
        auto* label = new QLabel(resources::text(QStringLiteral("Not implemented")), this);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumSize(160, 60);
        // The window itself is see-through.
        label->setAutoFillBackground(true);
        m_content = label;
        break;
    }
    }
    layout->addWidget(m_content);
}

// Without a frame there is no title bar to drag, so moving the window is left to WidgetSurface.
GlancerWindow::GlancerWindow(WidgetFamily family, QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(DiaryMoodWidget::displayName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Capturing by reference and using `m_view` straight afterwards both depend on getTimeline()
    // calling back before it returns. front() needs at least one entry, which the provider
    // supplies.
    DairyMoodWidgetProvider().getTimeline([&](const Timeline& timeline) {
        m_view = new DiaryMoodWidgetEntryView(timeline.entries.front(), family, this);
    });
    layout->addWidget(m_view);
}

} // namespace glancer

#include "moc_mood_widget_views.cpp"
