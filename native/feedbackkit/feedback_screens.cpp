/*
 * Builds the feedback dialog and its pages: a window-modal stack under a navigation bar, a list of
 * reasons with check marks, and a page for writing a message. The pages take colours and fonts
 * from an appearance object and report to a delegate, which is found by a cast at the moment it is
 * needed. On the list, choosing a row stores its index and enables the button that passes the
 * reason on. On the message page one flag tells the hint from the user's text, and styling, focus
 * handling and sending depend on it.
 */
#include "feedback_screens.h"

#include "graphics/ui_color.h"
#include "localization.h"
#include "views/window_fit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace feedbackkit {

using localekit::Localization;

// The function's own address serves as the anchor, so the result lies inside the module this
// source is built into.
const void* UserFeedbackBundle::codeAnchor() {
    return reinterpret_cast<const void*>(&UserFeedbackBundle::codeAnchor);
}

namespace {
// Changes one role in a copy of the palette, which leaves the widget's other colours as they were.
void setRoleColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}
void setBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a plain child widget does not fill itself with its Window colour, and the
    // parent would show through.
    widget->setAutoFillBackground(true);
}
} // namespace

FeedbackNavigationButton::FeedbackNavigationButton(QWidget* parent) : QPushButton(parent) {
    setMinimumHeight(50);
    setCursor(Qt::PointingHandCursor);
}

// Only the font is stored in the widget. The colours are read from the appearance at each paint,
// so the button needs a repaint here. A null appearance is allowed and leaves a plain text button.
void FeedbackNavigationButton::configure(AppearancePtr appearance) {
    m_appearance = std::move(appearance);
    if (m_appearance)
        setFont(m_appearance->buttonTitleFont());
    update();
}

// Gives an invalid colour without an appearance; paintEvent() then leaves out the capsule and does
// not use it.
QColor FeedbackNavigationButton::backgroundColor() const {
    if (!m_appearance)
        return {};
    return isEnabled() ? m_appearance->buttonEnabledBackgroundColor() : m_appearance->buttonDisabledBackgroundColor();
}

QColor FeedbackNavigationButton::borderColor() const {
    if (!m_appearance)
        return {};
    return isEnabled() ? m_appearance->buttonEnabledStrokeColor() : m_appearance->buttonDisabledStrokeColor();
}

QColor FeedbackNavigationButton::titleColor() const {
    if (!m_appearance)
        return palette().color(QPalette::ButtonText);
    return isEnabled() ? m_appearance->buttonEnabledTextColor() : m_appearance->buttonDisabledTextColor();
}

void FeedbackNavigationButton::changeEvent(QEvent* event) {
    // The background, outline and title colours all depend on isEnabled(), so switching the button
    // on or off must repaint it.
    if (event->type() == QEvent::EnabledChange)
        update();
    QPushButton::changeEvent(event);
}

// A capsule: the corners are half the height.
void FeedbackNavigationButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is one pixel wide and centred on the outline. Moving the edge in by half a pixel
    // keeps the whole line inside the widget: a button 50 high gets a capsule 49 high with a
    // radius of 24.5.
    const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = capsule.height() / 2;
    if (m_appearance) {
        painter.setPen(QPen(borderColor(), 1.0));
        painter.setBrush(backgroundColor());
        painter.drawRoundedRect(capsule, radius, radius);
    }
    painter.setPen(titleColor());
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

FeedbackNavigationController::FeedbackNavigationController(QWidget* rootViewController, QWidget* parent)
    : QDialog(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new QWidget(this);
    m_bar->setFixedHeight(kBarHeight);
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(8, 0, 8, 0);
    m_back = new QToolButton(m_bar);
    m_back->setText(QStringLiteral("‹ ") + Localization::text(QStringLiteral("back")));
    m_cancel = new QToolButton(m_bar);
    m_cancel->setText(Localization::text(QStringLiteral("cancel")));
    m_barTitle = new QLabel(m_bar);
    m_barTitle->setAlignment(Qt::AlignCenter);
    for (auto* button : {m_back, m_cancel}) {
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        QFont font = button->font();
        font.setPixelSize(17);
        button->setFont(font);
    }
    row->addWidget(m_back);
    row->addWidget(m_barTitle, 1);
    row->addWidget(m_cancel);
    column->addWidget(m_bar);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);
    connect(m_cancel, &QToolButton::clicked, this, &FeedbackNavigationController::cancelButtonTapped);
    connect(m_back, &QToolButton::clicked, this, [this] {
        // The first page cannot be popped; leaving it is the cancel button's task.
        if (depth() <= 1)
            return;
        QWidget* top = topViewController();
        // Removing the last page makes the one before it current, but does not delete the removed
        // widget. That is left to deleteLater(), which waits for the event loop, so code of the
        // page that is still running can finish.
        m_stack->removeWidget(top);
        top->deleteLater();
        updateBar();
    });
    pushViewController(rootViewController);
}

// Null when no delegate is set and also when the object set does not implement the interface, so
// callers must test the result.
FeedbackNavigationControllerDelegate* FeedbackNavigationController::feedbackNavigationControllerDelegate() const {
    return m_delegate ? dynamic_cast<FeedbackNavigationControllerDelegate*>(m_delegate.data()) : nullptr;
}

// Styles the bar and the area behind the pages. Pages already on the stack are not restyled here;
// they get their appearance through their own configure().
void FeedbackNavigationController::apply(AppearancePtr appearance) {
    m_appearance = std::move(appearance);
    if (!m_appearance)
        return;
    for (auto* button : {m_back, m_cancel})
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 4px 6px; color: %1; }")
                                  .arg(m_appearance->navigationBarButtonsColor().name()));
    setRoleColour(m_barTitle, QPalette::WindowText, m_appearance->textColor());
    setBackground(m_stack, m_appearance->backgroundColor());
    update();
}

// The stack becomes the page's parent and so owns it. New pages are added at the end and made
// current, which the back button relies on when it removes the current page. Null is ignored.
void FeedbackNavigationController::pushViewController(QWidget* viewController) {
    if (!viewController)
        return;
    m_stack->addWidget(viewController);
    m_stack->setCurrentWidget(viewController);
    updateBar();
}

QWidget* FeedbackNavigationController::topViewController() const {
    return m_stack->currentWidget();
}

int FeedbackNavigationController::depth() const {
    return m_stack->count();
}

void FeedbackNavigationController::updateBar() {
    m_back->setVisible(depth() > 1);
}

void FeedbackNavigationController::presentFrom(QWidget* presenter) {
    // Setting a parent together with window flags hides the widget, so this has to come before the
    // dialog is opened.
    if (presenter)
        setParent(presenter->window(), Qt::Dialog);
    // The app window's size, as far as the screen has room.
    corekit::fitPresentedWindow(*this, presenter);
    setWindowModality(Qt::WindowModal);
    open();
    // Fitted again once open, this time with the size the window then has.
    corekit::fitPresentedWindow(*this, presenter, size());
}

// The flag is set for as long as the base class closes the dialog. A reject() that arrives
// meanwhile goes straight to the base instead of being reported as another cancel.
void FeedbackNavigationController::dismiss() {
    m_dismissing = true;
    QDialog::reject();
    m_dismissing = false;
}

// The delegate is told after the dialog has closed, so it can open something else at once.
void FeedbackNavigationController::cancelButtonTapped() {
    QPointer<FeedbackNavigationController> self(this);
    dismiss();
    if (self)
        if (auto* delegate = feedbackNavigationControllerDelegate())
            delegate->feedbackNavigationControllerDidCancel(*this);
}

// Escape or the window's close button: the user left the stack.
void FeedbackNavigationController::reject() {
    if (m_dismissing) {
        QDialog::reject();
        return;
    }
    cancelButtonTapped();
}

void FeedbackNavigationController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor bar = m_appearance ? m_appearance->navigationBarColor() : palette().color(QPalette::Window);
    // The page background goes under the bar first, so a bar colour with some transparency blends
    // with it.
    painter.fillRect(QRect(0, 0, width(), kBarHeight), m_appearance ? m_appearance->backgroundColor() : bar);
    painter.fillRect(QRect(0, 0, width(), kBarHeight), bar);
}

FeedbackReasonTableViewCell::FeedbackReasonTableViewCell(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    m_reasonLabel = new QLabel(this);
    m_reasonLabel->setWordWrap(true);
    m_checkmark = new QLabel(this);
    m_checkmark->setFixedSize(24, 24);
    row->addWidget(m_reasonLabel, 1);
    row->addWidget(m_checkmark);
    setMinimumHeight(56);
    // Clicks pass through the row to the list beneath, which then changes its current row and so
    // selects the reason.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A picture that cannot be loaded becomes a null image, for which drawCheckmark() leaves the
    // label empty.
    m_image = UserFeedbackBundle::image(QStringLiteral("UnselectedCheckmark")).value_or(QImage());
    m_highlightedImage = UserFeedbackBundle::image(QStringLiteral("SelectedCheckmark")).value_or(QImage());
    drawCheckmark();
}

void FeedbackReasonTableViewCell::configure(const UserFeedbackReason& reason, AppearancePtr appearance) {
    m_appearance = std::move(appearance);
    m_reasonLabel->setText(reason.localizedReason());
    if (m_appearance) {
        m_reasonLabel->setFont(m_appearance->reasonFont());
        // The list's style sheet reaches its rows, so the colour goes through a style sheet too.
        m_reasonLabel->setStyleSheet(QStringLiteral("color: %1;").arg(m_appearance->textColor().name()));
    }
    drawCheckmark();
}

void FeedbackReasonTableViewCell::setSelected(bool selected) {
    m_selected = selected;
    drawCheckmark();
}

// No tint without an appearance; drawCheckmark() then shows the picture in its own colours.
std::optional<QColor> FeedbackReasonTableViewCell::checkmarkTint() const {
    if (!m_appearance)
        return std::nullopt;
    return m_selected ? m_appearance->accentColor() : m_appearance->unselectedCheckmarkColor();
}

// Drawn as a template: the image's shape in the tint.
void FeedbackReasonTableViewCell::drawCheckmark() {
    const QImage& image = m_selected ? m_highlightedImage : m_image;
    if (image.isNull()) {
        m_checkmark->clear();
        return;
    }
    const auto tint = checkmarkTint();
    const QImage shown = tint ? corekit::UIImage::imageTinted(image, *tint).value_or(image) : image;
    QPixmap pixmap = QPixmap::fromImage(shown);
    // Shows larger pictures at 24 logical pixels: one 48 wide gets a ratio of 2. The lower limit
    // of 1 keeps a smaller picture, say 16 wide, at its own size instead of enlarging it.
    pixmap.setDevicePixelRatio(qMax(1.0, shown.width() / 24.0));
    m_checkmark->setPixmap(pixmap);
}

FeedbackReasonsViewController::FeedbackReasonsViewController(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 24, 0, 24);
    column->setSpacing(16);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setContentsMargins(20, 0, 20, 0);
    m_list = new QListWidget(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; } QListWidget::item:selected, "
                                         "QListWidget::item:hover { background: transparent; }"));
    m_next = new FeedbackNavigationButton(this);
    m_next->setText(QLocale().toUpper(Localization::text(QStringLiteral("localization_next"))));
    // Stays off until selectRow() accepts a row.
    m_next->setEnabled(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(20, 0, 20, 0);
    buttonRow->addWidget(m_next);
    column->addWidget(m_titleLabel);
    column->addWidget(m_list, 1);
    column->addLayout(buttonRow);
    // The list reports -1 when it has no current row, for example after being emptied; that is not
    // a choice.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            selectRow(row);
    });
    connect(m_next, &QPushButton::clicked, this, &FeedbackReasonsViewController::nextButtonTapped);
}

FeedbackReasonsViewController* FeedbackReasonsViewController::create() {
    return new FeedbackReasonsViewController;
}

FeedbackReasonsViewControllerDelegate* FeedbackReasonsViewController::delegate() const {
    return m_delegate ? dynamic_cast<FeedbackReasonsViewControllerDelegate*>(m_delegate.data()) : nullptr;
}

FeedbackReasonTableViewCell* FeedbackReasonsViewController::cell(int row) const {
    auto* item = m_list->item(row);
    return item ? qobject_cast<FeedbackReasonTableViewCell*>(m_list->itemWidget(item)) : nullptr;
}

void FeedbackReasonsViewController::configure(AppearancePtr appearance, const QString& title,
                                              std::vector<UserFeedbackReasonPtr> reasons) {
    m_appearance = std::move(appearance);
    m_titleText = title;
    m_reasons = std::move(reasons);
    m_titleLabel->setText(title);
    applyAppearance();
    m_list->clear();
    for (const auto& reason : m_reasons) {
        auto* item = new QListWidgetItem(m_list);
        // The item adds itself to the list through its constructor, and setItemWidget() hands the
        // cell over to the list, so neither is deleted here.
        auto* row = new FeedbackReasonTableViewCell;
        if (m_appearance)
            row->configure(*reason, m_appearance);
        // The list takes the row height from the item, not from the cell, so this must match the
        // cell's minimum height of 56.
        item->setSizeHint(QSize(0, 56));
        m_list->setItemWidget(item, row);
    }
}

void FeedbackReasonsViewController::applyAppearance() {
    if (!m_appearance)
        return;
    setBackground(this, m_appearance->backgroundColor());
    m_next->configure(m_appearance);
    m_titleLabel->setFont(m_appearance->titleFont());
    setRoleColour(m_titleLabel, QPalette::WindowText, m_appearance->textColor());
}

// Serves clicks and calls from code alike. Setting the current row sends currentRowChanged, which
// calls this method again; by then the row is already current, so the second call goes no deeper.
// Rows outside the reasons are ignored.
void FeedbackReasonsViewController::selectRow(int row) {
    if (row < 0 || row >= static_cast<int>(m_reasons.size()))
        return;
    m_selectedIndex = row;
    if (m_list->currentRow() != row)
        m_list->setCurrentRow(row);
    for (int i = 0; i < m_list->count(); ++i)
        if (auto* c = cell(i))
            c->setSelected(i == row);
    m_next->setEnabled(true);
}

// The index is checked against the present reasons before it is used, so nothing is sent when no
// row has been chosen.
void FeedbackReasonsViewController::nextButtonTapped() {
    auto* listener = delegate();
    if (!listener || m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(m_reasons.size()))
        return;
    listener->feedbackController(*this, m_reasons[static_cast<std::size_t>(m_selectedIndex)], m_selectedIndex);
}

// Starts with the light scheme so that the page is fully styled even before configure() is called.
FeedbackComposeViewController::FeedbackComposeViewController(QWidget* parent)
    : QWidget(parent), m_appearance(std::make_shared<UserFeedbackAppearanceLight>()) {
    auto* column = new QVBoxLayout(this);
    setFocusPolicy(Qt::ClickFocus);
    column->setContentsMargins(20, 24, 20, 20);
    column->setSpacing(12);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setWordWrap(true);
    m_text = new QPlainTextEdit(this);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->document()->setDocumentMargin(10);
    // The filter sees keys and focus changes before the field does, which lets eventFilter()
    // remove the hint ahead of the first character.
    m_text->installEventFilter(this);
    // Clicked into, or focused as the screen appears (showEvent) with the hint kept until the first key.
    m_text->setFocusPolicy(Qt::ClickFocus);
    m_send = new FeedbackNavigationButton(this);
    m_send->setText(QLocale().toUpper(Localization::text(QStringLiteral("rating_submit"))));
    m_send->setEnabled(false);
    column->addWidget(m_titleLabel);
    column->addWidget(m_text, 1);
    column->addSpacing(8);
    column->addWidget(m_send);
    showHint();
    applyAppearance();
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        // While the hint shows, the field holds text that is not the user's and must not enable
        // sending.
        if (!m_hintShowing)
            m_send->setEnabled(!m_text->toPlainText().isEmpty());
    });
    connect(m_send, &QPushButton::clicked, this, &FeedbackComposeViewController::sendButtonTapped);
}

FeedbackComposeViewController* FeedbackComposeViewController::create() {
    return new FeedbackComposeViewController;
}

FeedbackComposeViewControllerDelegate* FeedbackComposeViewController::delegate() const {
    return m_delegate ? dynamic_cast<FeedbackComposeViewControllerDelegate*>(m_delegate.data()) : nullptr;
}

void FeedbackComposeViewController::setTitleText(const QString& title) {
    m_titleText = title;
    m_titleLabel->setText(title);
}

void FeedbackComposeViewController::configure(AppearancePtr appearance, const QString& title) {
    m_appearance = std::move(appearance);
    setTitleText(title);
    applyAppearance();
}

// The field is drawn by a style sheet (rounded corners), so its colours go there too: a palette
// set beside a style sheet is replaced when the style sheet is applied again.
void FeedbackComposeViewController::setTextColour(const QColor& colour) {
    const QColor background = m_appearance ? m_appearance->buttonDisabledBackgroundColor() : palette().color(QPalette::Base);
    // HexArgb writes the alpha as well, so a translucent colour keeps it in the style sheet.
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { border-radius: 20px; background: %1; color: %2; }")
                              .arg(background.name(QColor::HexArgb), colour.name(QColor::HexArgb)));
}

void FeedbackComposeViewController::applyAppearance() {
    if (!m_appearance)
        return;
    setBackground(this, m_appearance->backgroundColor());
    m_send->configure(m_appearance);
    m_titleLabel->setFont(m_appearance->titleFont());
    setRoleColour(m_titleLabel, QPalette::WindowText, m_appearance->textColor());
    m_text->setFont(m_appearance->textFieldFont());
    // The flag picks the colour, so changing the appearance keeps both a shown hint and a
    // half-written message.
    setTextColour(m_hintShowing ? m_appearance->placeholderColor() : m_appearance->textColor());
}

// The hint is known by the flag, not by the text colour: a scheme whose two colours match must
// not wipe the user's text.
void FeedbackComposeViewController::showHint() {
    m_hintShowing = true;
    // No caret in the hint: it is no text of the user's.
    m_text->setCursorWidth(0);
    // Keeps textChanged from announcing the hint as an edit. Since no signal arrives, the send
    // button is switched off directly below.
    const QSignalBlocker block(m_text);
    m_text->setPlainText(Localization::text(QStringLiteral("feedback_message_hint")));
    if (m_appearance)
        setTextColour(m_appearance->placeholderColor());
    m_send->setEnabled(false);
}

// What the user types goes into the field at once: no click first.
void FeedbackComposeViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // This reason is not one that beginsEditing() accepts, so the field gets the focus and the
    // hint stays.
    m_text->setFocus(Qt::OtherFocusReason);
}

// The user begins editing by clicking or tabbing into the field, or by typing into it.
static bool beginsEditing(QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn: {
        // Focus that comes back for other reasons, such as the window becoming active again, does
        // not count as editing.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
               reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys, Backspace and Return carry no printable text and leave the hint alone. Paste
        // is tested by itself because its shortcut has no printable text either.
        return key->matches(QKeySequence::Paste) || (!key->text().isEmpty() && key->text().at(0).isPrint());
    }
    case QEvent::InputMethod:
        // Text still being composed counts too, so the hint is gone before the first composed
        // character is committed.
        return !static_cast<QInputMethodEvent*>(event)->commitString().isEmpty() ||
               !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
    default:
        return false;
    }
}

// The event is passed on after the change. Typing H over the hint clears the field here, then the
// field inserts H itself, and its textChanged enables the send button.
bool FeedbackComposeViewController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_text && m_hintShowing && beginsEditing(event)) {
        m_hintShowing = false;
        m_text->setCursorWidth(1);
        // Lasts only to the end of this branch, so the key that follows is reported normally. The
        // silent clear needs no button update, as showHint() has already disabled sending.
        const QSignalBlocker block(m_text);
        m_text->clear();
        if (m_appearance)
            setTextColour(m_appearance->textColor());
    } else if (watched == m_text && event->type() == QEvent::FocusOut && !m_hintShowing &&
               m_text->toPlainText().isEmpty()) {
        // The hint returns when the focus leaves an empty field, not at the moment the last
        // character is deleted.
        showHint();
    }
    return QWidget::eventFilter(watched, event);
}

// A click outside the field ends editing.
void FeedbackComposeViewController::mousePressEvent(QMouseEvent* event) {
    // Taking the focus sends the field a FocusOut event, on which eventFilter() brings the hint
    // back if nothing was written.
    if (m_text->hasFocus())
        setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void FeedbackComposeViewController::sendButtonTapped() {
    // Keeps the hint from being sent as the user's message. Real text goes to the delegate as
    // typed, with spaces and line breaks untrimmed.
    if (m_hintShowing)
        return;
    if (auto* listener = delegate())
        listener->feedbackComposeController(*this, m_text->toPlainText());
}

} // namespace feedbackkit

#include "moc_feedback_screens.cpp"
