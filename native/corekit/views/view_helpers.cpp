/*
 * Small widget helpers: size checks for labels, placing and trimming of views, and a toast that
 * removes itself. showToast builds a padded label and gives it to a ToastPlacement, which measures
 * and places it at once and again whenever the view resizes. A timer then starts the fade, and the
 * end of the fade deletes the label. The placement, the opacity effect and the fade are children
 * of the toast, so they go with it.
 */
#include "views/view_helpers.h"

#include "foundation/bundle.h"
#include "time/clock.h"
#include "views/ui_padding_label.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace corekit {

namespace {

// Keeps a toast where its constraints put it while the view it stands on changes size.
class ToastPlacement : public QObject {
public:
    // The toast's text, padding and word wrap must be set before this runs, because place()
    // measures them at once. As a child of the toast, the filter disappears together with it.
    ToastPlacement(UIPaddingLabel* toast, QWidget* view, double bottomOffset)
        : QObject(toast)
        , m_toast(toast)
        , m_view(view)
        , m_offset(bottomOffset) {
        view->installEventFilter(this);
        place();
    }

    void place() {
        const QRect safe = m_view->contentsRect();
        // At least 20 pixels stay free on each side: a view 400 wide allows a toast of 360.
        const int maxWidth = std::max(0, safe.width() - 40);
        m_toast->setMaximumWidth(maxWidth);
        // As wide as the text wants on one line, wrapping only past the widest the view allows.
        const QMargins margins = m_toast->contentsMargins();
        // With padding 10 a widest toast of 360 leaves 340 for text. The floor of 1 keeps the
        // measuring rectangle valid in a very narrow view.
        const int textRoom = std::max(1, maxWidth - margins.left() - margins.right());
        const QRect text = m_toast->fontMetrics().boundingRect(
            QRect(0, 0, textRoom, 100000), Qt::TextWordWrap | Qt::AlignCenter, m_toast->text());
        // Text measured at 200 gives 200 + 10 + 10 + 1 = 221, unless the view allows less.
        const int width = std::min(text.width() + margins.left() + margins.right() + 1, maxWidth);
        const int height =
            m_toast->hasHeightForWidth() ? m_toast->heightForWidth(width) : m_toast->sizeHint().height();
        const int x = m_view->width() / 2 - width / 2;
        // QRect::bottom() is the last row inside, hence the + 1. In a view 600 high, offset 20 and
        // a toast 40 high give 599 + 1 − 20 − 40 = 540.
        const int y = safe.bottom() + 1 - static_cast<int>(std::lround(m_offset)) - height;
        m_toast->setGeometry(x, y, width, height);
        // A radius past half the height would draw square corners: a short toast is a capsule.
        m_toast->setStyleSheet(QStringLiteral("background-color: #555555; color: white; border-radius: %1px;")
                                   .arg(std::min(20, height / 2)));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_view && event->type() == QEvent::Resize)
            place();
        // The event is only observed, so the view still handles its own resize.
        return false;
    }

private:
    UIPaddingLabel* m_toast;
    QWidget* m_view;
    double m_offset;
};

} // namespace

std::shared_ptr<Bundle> mainBundleForViews() {
    return Bundle::main();
}

bool UILabel::isTruncated(const QLabel& label) {
    return label.width() < label.sizeHint().width();
}

bool UILabel::isClipped(const QLabel& label) {
    return label.height() < label.sizeHint().height();
}

// The position is in other's own coordinates, which suits a `view` that is a child of `other`. For
// other 300 × 200 and view 100 × 50 the centre is (150, 175) and the view moves to (100, 150).
void UIView::positionCenteredHorizontallyToBottomOfView(QWidget& view, const QWidget& other) {
    const QPointF center(other.width() * 0.5, other.height() - view.height() * 0.5);
    view.move(QPointF(center.x() - view.width() * 0.5, center.y() - view.height() * 0.5).toPoint());
}

void UIView::trimViewToSuperviewSize(QWidget& view) {
    const QWidget* parent = view.parentWidget();
    // A parent without a size yet would otherwise shrink the view to nothing.
    if (!parent || parent->size().isEmpty())
        return;
    view.resize(std::min(view.width(), parent->width()), std::min(view.height(), parent->height()));
}

// The view owns the toast, which deletes itself after the fade, so a caller must not delete it
// later or keep the plain pointer past that time.
UIPaddingLabel* UIView::showToast(QWidget& view, const QString& message, double duration,
                                  double bottomOffset) {
    auto* toast = new UIPaddingLabel(&view);
    toast->setObjectName(QStringLiteral("toast"));
    toast->setPadding(10);
    toast->setText(message);
    toast->setWordWrap(true);
    toast->setAlignment(Qt::AlignCenter);
    auto* opacity = new QGraphicsOpacityEffect(toast);
    opacity->setOpacity(kToastOpacity);
    toast->setGraphicsEffect(opacity);
    new ToastPlacement(toast, &view, bottomOffset);
    toast->show();
    toast->raise();

    // A negative duration counts as zero; 2.0 becomes 2000 ms.
    const auto delay = std::chrono::milliseconds(std::llround(std::max(duration, 0.0) * 1000));
    platform::TimerSource::current().singleShot(delay, toast, [toast, opacity] {
        auto* fade = new QPropertyAnimation(opacity, "opacity", toast);
        fade->setDuration(kToastFadeMs);
        fade->setStartValue(kToastOpacity);
        fade->setEndValue(0.0);
        // Deletion waits for the event loop because the animation, a child of the toast, is still
        // emitting this signal.
        QObject::connect(fade, &QPropertyAnimation::finished, toast, &QObject::deleteLater);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    });
    return toast;
}

} // namespace corekit
