/*
 * Builds the rating alert as a Qt dialog whose picture floats over blank lines at the top of the
 * title. A title set from outside is kept as the original. When the picture's size changes,
 * viewDidLayoutSubviews has adjustTitle pad that original by the lines the picture covers and grow
 * the dialog, then centres the picture over the gap. Applying a picture, resizing and showing all
 * lead into that step. Colours come from restyle, which reads the dark flag and a tint shared by
 * the whole process.
 */
#include "rating_alert_controller.h"

#include "views/window_fit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ratingkit {

namespace {
QColor& tintSlot() {
    static QColor tint(0x00, 0x7A, 0xFF);
    return tint;
}
} // namespace

const void* RatingBundle::codeAnchor() {
    return reinterpret_cast<const void*>(&RatingBundle::codeAnchor);
}

// A missing bundle gives no picture (not the main bundle's).
static std::optional<QImage> ratingHeaderImage() {
    auto bundle = RatingBundle::defaultBundle();
    return bundle ? bundle->image(QStringLiteral("HeaderImage")) : std::nullopt;
}

std::optional<QImage> VelmoraAlertRatingControllerLightAppearance::headerImage() const {
    return ratingHeaderImage();
}

QColor VelmoraAlertRatingControllerLightAppearance::accentColor() const {
    return QColor(0x00, 0x7A, 0xFF); // system blue
}

std::optional<QImage> VelmoraAlertRatingControllerDarkAppearance::headerImage() const {
    return ratingHeaderImage();
}

QColor VelmoraAlertRatingControllerDarkAppearance::accentColor() const {
    return QColor::fromRgbF(2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0); // light grey
}

namespace {
// The app's dialogs are set in Nunito; where it is missing Qt falls back to the default face.
const QString kFontFamily = QStringLiteral("Nunito");

// A dialog's frame: a title bar and nothing to minimise, maximise or close it by; the alert
// closes through its buttons.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
} // namespace

RatingAlertController::RatingAlertController(QWidget* parent) : QDialog(parent, kDialogFlags) {
    setObjectName(QStringLiteral("ratingAlert"));
    setWindowTitle(QApplication::applicationDisplayName());
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* texts = new QVBoxLayout;
    // pictureCentre starts from the same top inset, so the picture lines up with the title's blank
    // lines.
    texts->setContentsMargins(16, int(header::topInset(true)), 16, 20);
    texts->setSpacing(4);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("alertTitle"));
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("alertMessage"));
    QFont titleFont = font();
    titleFont.setFamily(kFontFamily);
    titleFont.setPixelSize(int(header::kHeadlinePointSize));
    titleFont.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(titleFont);
    QFont messageFont = font();
    messageFont.setFamily(kFontFamily);
    messageFont.setPixelSize(13);
    m_messageLabel->setFont(messageFont);
    for (QLabel* label : {m_titleLabel, m_messageLabel}) {
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Wrapping makes the height depend on the width, which is why presentFrom and adjustTitle
        // ask the layout for a height at the current width.
        label->setWordWrap(true);
        // Plain text keeps the leading line feeds; rich text would fold them into blank space and
        // lose the gap for the picture.
        label->setTextFormat(Qt::PlainText);
        texts->addWidget(label);
    }
    layout->addLayout(texts);
    m_buttons = new QVBoxLayout;
    m_buttons->setSpacing(0);
    layout->addLayout(m_buttons);
    restyle();
}

// The alert is made without a parent, so the caller holds it until presentFrom gives it to a
// presenter's window.
RatingAlertController* RatingAlertController::create(const std::optional<QString>& title,
                                                     const std::optional<QString>& message) {
    auto* alert = new RatingAlertController;
    alert->setTitle(title);
    alert->setMessage(message);
    return alert;
}

void RatingAlertController::setTitle(const std::optional<QString>& title) {
    m_title = title;
    m_titleLabel->setText(title.value_or(QString()));
    // An absent title hides the label, but once a picture pads it there is a value again, and the
    // label shows to hold the gap.
    m_titleLabel->setVisible(title.has_value());
    // The padded title written by the adjustment is not a new title from outside.
    if (!(title && *title == m_spaceAdjustedTitle))
        setOriginalTitle(title.value_or(QString()));
}

void RatingAlertController::setMessage(const std::optional<QString>& message) {
    m_message = message;
    m_messageLabel->setText(message.value_or(QString()));
    m_messageLabel->setVisible(message.has_value());
}

// The click runs the handler and nothing else, so a handler that should close the alert must call
// dismiss itself. An empty handler is allowed. The dialog owns the button, and buttons stack in
// the order they were added.
QPushButton* RatingAlertController::addAction(const QString& title, std::function<void()> handler) {
    auto* button = new QPushButton(title, this);
    button->setObjectName(QStringLiteral("alertAction"));
    button->setFlat(true);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    QFont buttonFont = font();
    buttonFont.setFamily(kFontFamily);
    buttonFont.setPixelSize(17);
    buttonFont.setWeight(QFont::DemiBold);
    button->setFont(buttonFont);
    connect(button, &QPushButton::clicked, this, [handler = std::move(handler)] {
        if (handler)
            handler();
    });
    m_buttons->addWidget(button);
    m_actions.push_back(button);
    restyle();
    return button;
}

void RatingAlertController::applyHeaderImage(const QImage& image) {
    if (m_headerImageView) {
        m_headerImageView->setPixmap(QPixmap::fromImage(image));
        m_headerImageView->resize(image.size());
    } else {
        // The picture is a child outside the layouts, so its size and place are set by hand.
        auto* view = new QLabel(this);
        view->setObjectName(QStringLiteral("headerImage"));
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->setPixmap(QPixmap::fromImage(image));
        view->resize(image.size());
        view->show();
        m_headerImageView = view;
    }
    viewDidLayoutSubviews();
}

void RatingAlertController::apply(bool usingDarkAppearance) {
    m_dark = usingDarkAppearance;
    restyle();
}

QColor RatingAlertController::appearanceTintColor() {
    return tintSlot();
}

void RatingAlertController::setAppearanceTintColor(const QColor& colour) {
    tintSlot() = colour;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* alert = qobject_cast<RatingAlertController*>(widget))
            alert->restyle();
    }
}

void RatingAlertController::restyle() {
    // The colours of the app's own dialogs: their card, title, text and hairlines.
    const QString background = m_dark ? QStringLiteral("#252525") : QStringLiteral("#FFFFFF");
    const QString title = m_dark ? QStringLiteral("#E2E2E2") : QStringLiteral("#222222");
    const QString text = m_dark ? QStringLiteral("#A3A3A3") : QStringLiteral("#555555");
    const QString separator = m_dark ? QStringLiteral("#353535") : QStringLiteral("#ECECEC");
    const QString pressed = m_dark ? QStringLiteral("#313131") : QStringLiteral("#F3F3F3");
    // The rules find widgets by object name, so the names given elsewhere must match. The
    // arguments fill %1 to %6 in order: the fourth is the tint, the fifth the hairline.
    setStyleSheet(QStringLiteral("#ratingAlert { background: %1; }"
                                 "#alertTitle { color: %2; background: transparent; }"
                                 "#alertMessage { color: %3; background: transparent; }"
                                 "#headerImage { background: transparent; }"
                                 "#alertAction { color: %4; background: transparent; border: none;"
                                 " border-top: 1px solid %5; }"
                                 "#alertAction:pressed { background: %6; }")
                      .arg(background, title, text, tintSlot().name(QColor::HexRgb), separator, pressed));
}

// The alert is shown first and measured afterwards: open() brings the show event, which lays out
// the picture, and the height is then taken from the padded texts.
void RatingAlertController::presentFrom(QWidget* presenter) {
    QWidget* window = presenter ? presenter->window() : nullptr;
    // The window becomes the owner and deletes the alert with itself. The flags are given again
    // because setParent replaces them, and without them the alert would be embedded in the window.
    if (window && parentWidget() != window)
        setParent(window, kDialogFlags);
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    open();
    // Its texts' height at its width (adjustSize would hold a top-level window to a part of a
    // small screen, and the title is then squeezed under the picture).
    if (layout()) {
        layout()->activate();
        resize(width(), layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width()) : sizeHint().height());
    }
    if (window)
        move(window->geometry().center() - rect().center());
    // Over the app's window, inside the screen's available area, as the app's window is.
    corekit::fitPresentedWindow(*this, presenter, size());
}

// Hides the alert without deleting it, so its owner still has to free it. The completion runs
// before this call returns, when the alert is already hidden.
void RatingAlertController::dismiss(std::function<void()> completion) {
    hide();
    setResult(QDialog::Accepted);
    if (completion)
        completion();
}

// Pads from the original title, so repeated calls do not pile up line feeds. A picture 60 high
// gives 60 / 17 = 3 lines, and "Hi" becomes three line feeds and "Hi".
void RatingAlertController::adjustTitle(const QLabel& picture) {
    const int lines = header::lineCount(picture.height(), header::fontPointSize(m_style == Style::alert));
    // Stored before setTitle, which compares against it to tell the padded title from a new one.
    setSpaceAdjustedTitle(header::spaceAdjustedTitle(lines, originalTitle()));
    setTitle(spaceAdjustedTitle());
    // The title's blank lines make it taller: the alert grows with it, so that the title below
    // the picture is not squeezed under it.
    if (layout() && layout()->hasHeightForWidth()) {
        const int needed = layout()->totalHeightForWidth(width());
        if (needed > height())
            resize(width(), needed);
    }
}

void RatingAlertController::viewDidLayoutSubviews() {
    QLabel* picture = m_headerImageView.data();
    if (!picture)
        return;
    const QSizeF size = picture->size();
    if (size != m_previousImageSize) {
        // Stored before adjustTitle, whose resize can bring a resize event back into this method;
        // the sizes then match and the title is not padded again.
        m_previousImageSize = size;
        adjustTitle(*picture);
    }
    const bool alertStyle = m_style == Style::alert;
    const int lines = header::lineCount(picture->height(), header::fontPointSize(alertStyle));
    // With 3 lines at width 270 the centre is (135, 22 + 17 * 3 / 2 = 47.5), so a picture 80 by 60
    // goes to (95, 18).
    const QPointF centre = header::pictureCentre(width(), alertStyle, lines);
    picture->move(qRound(centre.x() - picture->width() / 2.0), qRound(centre.y() - picture->height() / 2.0));
    // The title label covers the same area, so the picture must be on top.
    picture->raise();
}

void RatingAlertController::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    viewDidLayoutSubviews();
}

void RatingAlertController::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    viewDidLayoutSubviews();
}

} // namespace ratingkit

#include "moc_rating_alert_controller.cpp"
