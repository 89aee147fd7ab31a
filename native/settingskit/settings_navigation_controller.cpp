/*
 * Shows a stack of screens under a title bar, with push, pop and one modal presentation at a time.
 * The stack list holds the screens by shared_ptr while the stacked widget is their Qt parent, so
 * each screen must be unparented before that parent goes, or it would be deleted twice. Every push
 * and pop ends in updateBar, which takes the title and buttons from the top screen and follows its
 * change signal. Both constructors run setUp before setTintColor, because the tint is applied to
 * buttons that setUp creates.
 */
#include "settings_navigation_controller.h"

#include "settings_appearance.h"
#include "settings_view_controller.h"
#include "views/window_fit.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace settingskit {

namespace {
// A modal window around a screen that others may still hold: the screen is handed back, not
// deleted, when the window goes.
class PresentationDialog : public QDialog {
public:
    // The content must not be null, and its window title is read once here, so later changes to it
    // do not reach the dialog.
    PresentationDialog(std::shared_ptr<QWidget> content, QWidget* parent) : QDialog(parent), m_content(std::move(content)) {
        // Closing deletes the dialog, which runs the destructor that releases the content.
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowModality(Qt::WindowModal);
        setWindowTitle(m_content->windowTitle());
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_content.get());
        // Qt hides a widget when its parent changes, so content that was shown before needs an
        // explicit show.
        m_content->show();
    }
    ~PresentationDialog() override {
        layout()->removeWidget(m_content.get());
        // Without this the base destructor would delete the content as a child while shared
        // pointers still own it.
        m_content->setParent(nullptr);
    }

private:
    std::shared_ptr<QWidget> m_content;
};

void styleButton(QToolButton* button, const std::optional<QString>& title, BarButtonItemStyle style) {
    button->setText(title.value_or(QString()));
    QFont font = button->font();
    font.setPixelSize(17);
    font.setBold(style == BarButtonItemStyle::done);
    button->setFont(font);
}
} // namespace

SettingsNavigationController::SettingsNavigationController(
    std::shared_ptr<SettingsViewControllerConfiguration> configuration, QWidget* parent)
    : QWidget(parent) {
    auto root = std::make_shared<SettingsViewController>();
    root->configure(configuration);
    // Set before setUp, which pushes this screen as the first of the stack.
    m_rootViewController = root;
    setUp();
    setTintColor(configuration ? configuration->accentTintColor() : SystemColors::blue());
}

SettingsNavigationController::SettingsNavigationController(std::shared_ptr<QWidget> rootViewController, QWidget* parent)
    : QWidget(parent), m_rootViewController(std::move(rootViewController)) {
    setUp();
    setTintColor(SystemColors::blue());
}

SettingsNavigationController::~SettingsNavigationController() {
    disconnect(m_topConnection);
    // The dialog's parent is the window, which may outlive this widget, so it is deleted here
    // explicitly.
    if (m_presented)
        delete m_presented.data();
    // The screens go back to their other holders; the ones only the stack held go with it.
    for (const auto& screen : m_stack) {
        m_stacked->removeWidget(screen.get());
        screen->setParent(nullptr);
    }
}

void SettingsNavigationController::setUp() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new QWidget(this);
    m_bar->setFixedHeight(kBarHeight);
    // The title is centred on the whole bar, whatever the buttons' widths.
    auto* grid = new QGridLayout(m_bar);
    grid->setContentsMargins(8, 0, 8, 0);
    auto* row = new QHBoxLayout;
    m_leftButton = new QToolButton(m_bar);
    m_rightButton = new QToolButton(m_bar);
    for (auto* button : {m_leftButton, m_rightButton}) {
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::TabFocus);
    }
    m_titleLabel = new QLabel(m_bar);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(17);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    // Keeps the title text out of 88 pixels on each side; at a width of 390, less the grid's
    // margins of 8 and 8, this leaves 198 pixels for it.
    m_titleLabel->setContentsMargins(88, 0, 88, 0);
    row->addWidget(m_leftButton, 0, Qt::AlignLeft);
    row->addStretch(1);
    row->addWidget(m_rightButton, 0, Qt::AlignRight);
    // The label and the button row share one grid cell, so the buttons' widths do not shift the
    // title.
    grid->addWidget(m_titleLabel, 0, 0);
    grid->addLayout(row, 0, 0);
    column->addWidget(m_bar);
    m_stacked = new QStackedWidget(this);
    column->addWidget(m_stacked, 1);
    connect(m_leftButton, &QToolButton::clicked, this, [this] {
        // The top screen is looked up at click time, as it changes with each push and pop. Its own
        // left item takes precedence over going back, the same order as in updateBar.
        auto* top = qobject_cast<SettingsViewController*>(topViewController());
        if (top && top->leftBarButtonItem())
            top->leftBarButtonItem()->trigger();
        else if (depth() > 1)
            popViewController();
    });
    connect(m_rightButton, &QToolButton::clicked, this, [this] {
        auto* top = qobject_cast<SettingsViewController*>(topViewController());
        if (top && top->rightBarButtonItem())
            top->rightBarButtonItem()->trigger();
    });
    applyPalette();
    if (m_rootViewController)
        pushViewController(m_rootViewController);
}

// Needs the buttons to exist. The style sheet gets the colour as #RRGGBB, so an alpha value is
// lost.
SettingsNavigationController& SettingsNavigationController::setTintColor(const QColor& color) {
    m_tintColor = color;
    for (auto* button : {m_leftButton, m_rightButton})
        button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 4px 6px; color: %1; }")
                                  .arg(color.name()));
    return *this;
}

void SettingsNavigationController::pushViewController(std::shared_ptr<QWidget> viewController) {
    // A widget can stand in the stack only once, so pushing a screen already there is ignored,
    // even if it is not on top.
    if (!viewController || std::find(m_stack.begin(), m_stack.end(), viewController) != m_stack.end())
        return;
    m_stack.push_back(viewController);
    m_stacked->addWidget(viewController.get());
    m_stacked->setCurrentWidget(viewController.get());
    updateBar();
}

void SettingsNavigationController::popViewController() {
    // The root screen stays: with one screen left there is nothing to go back to.
    if (m_stack.size() <= 1)
        return;
    // This copy keeps the screen alive until the end of the method, after updateBar has dropped
    // the connection to it; if nobody else holds it, it is destroyed then.
    const auto top = m_stack.back();
    m_stack.pop_back();
    m_stacked->setCurrentWidget(m_stack.back().get());
    m_stacked->removeWidget(top.get());
    top->setParent(nullptr);
    updateBar();
}

void SettingsNavigationController::present(std::shared_ptr<QWidget> viewController) {
    // While one dialog is up, further requests are dropped, not queued.
    if (!viewController || m_presented)
        return;
    auto* dialog = new PresentationDialog(std::move(viewController), window());
    corekit::fitPresentedWindow(*dialog, this);
    m_presented = dialog;
    // open() returns at once, so the code after it runs while the dialog is showing.
    dialog->open();
    corekit::fitPresentedWindow(*dialog, this, dialog->size());
}

QWidget* SettingsNavigationController::topViewController() const {
    return m_stack.empty() ? nullptr : m_stack.back().get();
}

void SettingsNavigationController::updateBar() {
    // Dropping the old connection first leaves only the top screen able to refresh the bar and
    // avoids a second connection to the same screen.
    disconnect(m_topConnection);
    auto* top = topViewController();
    auto* settings = qobject_cast<SettingsViewController*>(top);
    if (settings)
        m_topConnection = connect(settings, &SettingsViewController::navigationItemChanged, this,
                                  &SettingsNavigationController::updateBar);
    // A screen that is no SettingsViewController has no bar items and shows its window title.
    m_titleLabel->setText(settings ? settings->navigationTitle().value_or(QString()) : (top ? top->windowTitle() : QString()));
    const auto left = settings ? settings->leftBarButtonItem() : nullptr;
    const auto right = settings ? settings->rightBarButtonItem() : nullptr;
    if (left) {
        styleButton(m_leftButton, left->title(), left->style());
    } else if (depth() > 1) {
        // The screen below the top: with two screens this is index 0, the root. The depth check
        // above keeps the index from going below zero.
        const QString previous = m_stack[m_stack.size() - 2]->windowTitle();
        styleButton(m_leftButton, QStringLiteral("‹ ") + previous, BarButtonItemStyle::plain);
    }
    m_leftButton->setVisible(left || depth() > 1);
    m_rightButton->setVisible(bool(right));
    if (right)
        styleButton(m_rightButton, right->title(), right->style());
}

void SettingsNavigationController::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        applyPalette();
    QWidget::changeEvent(event);
}

// Only the label's palette is changed, not this widget's own, so the call from changeEvent does
// not set off another palette change here.
void SettingsNavigationController::applyPalette() {
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, SettingsAppearance::label(this->palette()));
    m_titleLabel->setPalette(palette);
}

void SettingsNavigationController::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool dark = SettingsAppearance::isDark(palette());
    // Matches the place of m_bar, which the margin-free column puts at the top with this same
    // height; the child widgets are drawn over it.
    const QRect bar(0, 0, width(), kBarHeight);
    painter.fillRect(bar, dark ? QColor(0x1C, 0x1C, 0x1E) : QColor(0xF9, 0xF9, 0xF9));
    painter.setPen(SettingsAppearance::separator(palette()));
    // QRect's bottom is top + height - 1, so the separator lies on the bar's last pixel row and
    // not on the screen below.
    painter.drawLine(bar.bottomLeft(), bar.bottomRight());
}

} // namespace settingskit

#include "moc_settings_navigation_controller.cpp"
