/*
 * Presents a widget inside a container above a black overlay, and takes both away again. present
 * and dismiss drive the step methods and fadeDimming, which animates the overlay's opacity effect
 * and runs the closing step when the fade is done. Mouse input on the overlay goes through the
 * controller to the presented widget if that implements the delegate interface. An event filter on
 * the container keeps overlay and presented widget fitted to it. The widgets are held by QPointer,
 * since they can be destroyed independently of the controller.
 */
#include "views/partial_presentation_controller.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QWidget>

namespace corekit {

namespace {

// The dimmed area: black at the controller's alpha; a press and release is a tap, a press and
// move past the drag distance is a pan.
class DimmingView : public QWidget {
public:
    DimmingView(PartialPresentationController* controller, double alpha, QWidget* parent)
        : QWidget(parent)
        , m_controller(controller)
        , m_alpha(alpha) {
        setObjectName(QStringLiteral("dimmingView"));
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // This alpha multiplies with the opacity effect set in dimmingView: alpha 0.5 under an
        // effect opacity of 0.4 darkens the container by 0.2.
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, m_alpha));
    }
    void mousePressEvent(QMouseEvent* event) override {
        m_pressed = true;
        m_panning = false;
        m_start = event->position();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!m_pressed)
            return;
        // The distance is measured from the press, not from the previous move. With a drag
        // distance of 10, a press at (50, 50) and a move to (56, 53) gives 9 and is ignored; a
        // move to (57, 54) gives 11 and reports began with translation (7, 4).
        const QPointF delta = event->position() - m_start;
        if (!m_panning && delta.manhattanLength() < QApplication::startDragDistance())
            return;
        const auto state = m_panning ? PanGesture::State::changed : PanGesture::State::began;
        m_panning = true;
        // The overlay is a child of the container, so mapToParent yields container coordinates.
        m_controller->handlePanOutside({state, mapToParent(event->position()), delta});
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!m_pressed)
            return;
        m_pressed = false;
        if (m_panning)
            m_controller->handlePanOutside(
                {PanGesture::State::ended, mapToParent(event->position()), event->position() - m_start});
        else
            m_controller->handleSingleTapOutside();
        m_panning = false;
    }

private:
    PartialPresentationController* m_controller;
    double m_alpha;
    bool m_pressed = false;
    bool m_panning = false;
    QPointF m_start;
};

} // namespace

PartialPresentationController::PartialPresentationController(QWidget* presented, QWidget* container,
                                                             double backgroundAlpha, QObject* parent)
    : QObject(parent)
    , m_presented(presented)
    , m_container(container)
    , m_dimmingViewAlpha(backgroundAlpha) {
    if (m_container)
        m_container->installEventFilter(this);
}

PartialPresentationController::~PartialPresentationController() {
    if (m_container)
        m_container->removeEventFilter(this);
}

// The overlay belongs to the container through Qt parenting. If it is destroyed with the
// container, the QPointer turns null and the next call builds a new one. It starts hidden, and its
// effect must stay a QGraphicsOpacityEffect because the other methods cast to that type unchecked.
QWidget* PartialPresentationController::dimmingView() {
    if (!m_dimmingView) {
        auto* view = new DimmingView(this, m_dimmingViewAlpha, m_container);
        view->setGeometry(m_container ? m_container->rect() : QRect());
        auto* opacity = new QGraphicsOpacityEffect(view);
        opacity->setOpacity(1.0);
        view->setGraphicsEffect(opacity);
        view->hide();
        m_dimmingView = view;
    }
    return m_dimmingView;
}

QRect PartialPresentationController::frameOfPresentedViewInContainerView() const {
    return m_container ? m_container->rect() : QRect();
}

double PartialPresentationController::dimmingOpacity() const {
    if (!m_dimmingView)
        return 0;
    return static_cast<QGraphicsOpacityEffect*>(m_dimmingView->graphicsEffect())->opacity();
}

// An animated fade starts from the current opacity, so a dismissal begun at 0.6 runs from 0.6 to 0
// without a jump, still over the full kTransitionMs.
void PartialPresentationController::fadeDimming(double to, bool animated, std::function<void()> then) {
    auto* opacity = static_cast<QGraphicsOpacityEffect*>(dimmingView()->graphicsEffect());
    // Stopping an animation before its end does not emit finished, so the callback of an
    // interrupted fade is dropped: a present cut short by dismiss emits no presentationFinished.
    if (m_fade)
        m_fade->stop();
    if (!animated) {
        // Without animation the callback runs before this method returns, so the finishing signals
        // are emitted inside present or dismiss.
        opacity->setOpacity(to);
        if (then)
            then();
        return;
    }
    auto* fade = new QPropertyAnimation(opacity, "opacity", this);
    fade->setDuration(kTransitionMs);
    fade->setStartValue(opacity->opacity());
    fade->setEndValue(to);
    if (then)
        connect(fade, &QPropertyAnimation::finished, this, then);
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void PartialPresentationController::presentationTransitionWillBegin(bool withCoordinator, bool animated) {
    QWidget* dimming = dimmingView();
    dimming->setGeometry(m_container ? m_container->rect() : QRect());
    // The opacity is cleared before show, so the overlay does not appear at its previous strength.
    static_cast<QGraphicsOpacityEffect*>(dimming->graphicsEffect())->setOpacity(0);
    dimming->show();
    dimming->raise();
    if (withCoordinator)
        fadeDimming(1.0, animated, nullptr);
}

void PartialPresentationController::presentationTransitionDidEnd(bool completed) {
    if (!completed && m_dimmingView)
        m_dimmingView->hide();
}

void PartialPresentationController::dismissalTransitionWillBegin(bool withCoordinator, bool animated) {
    if (withCoordinator)
        fadeDimming(0.0, animated, nullptr);
}

void PartialPresentationController::dismissalTransitionDidEnd(bool completed) {
    if (completed && m_dimmingView)
        m_dimmingView->hide();
}

void PartialPresentationController::containerViewWillLayoutSubviews() {
    if (m_dimmingView && m_container)
        m_dimmingView->setGeometry(m_container->rect());
    if (!m_presented)
        return;
    // QWidget and the delegate interface are unrelated types, so only a dynamic_cast can find the
    // interface on a widget that derives from both. It gives null for other widgets and for a
    // destroyed one.
    auto* delegate = dynamic_cast<PresentationControllerDelegate*>(m_presented.data());
    m_presented->setGeometry(delegate ? delegate->frameForPresentation()
                                      : frameOfPresentedViewInContainerView());
}

void PartialPresentationController::present(bool animated) {
    if (!m_container || !m_presented)
        return;
    // The fade below runs alongside, and ends the transition.
    presentationTransitionWillBegin(false);
    // setParent hides the widget, hence the later show. The geometry is set after reparenting
    // because it is in container coordinates, and raise comes after the overlay's own raise so
    // that the widget ends up on top.
    m_presented->setParent(m_container);
    containerViewWillLayoutSubviews();
    m_presented->show();
    m_presented->raise();
    fadeDimming(1.0, animated, [this] {
        presentationTransitionDidEnd(true);
        Q_EMIT presentationFinished();
    });
}

// Does nothing, and emits nothing, when no overlay was ever created. If the presented widget is
// gone, the overlay still fades out and dismissalFinished is still emitted.
void PartialPresentationController::dismiss(bool animated) {
    if (!m_dimmingView)
        return;
    fadeDimming(0.0, animated, [this] {
        if (m_presented)
            m_presented->hide();
        dismissalTransitionDidEnd(true);
        Q_EMIT dismissalFinished();
    });
}

void PartialPresentationController::handleSingleTapOutside() {
    if (auto* delegate = dynamic_cast<PresentationControllerDelegate*>(m_presented.data()))
        delegate->tapOutsideOccurred();
}

void PartialPresentationController::handlePanOutside(const PanGesture& pan) {
    if (auto* delegate = dynamic_cast<PresentationControllerDelegate*>(m_presented.data()))
        delegate->panOutsideOccurred(pan);
}

bool PartialPresentationController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_container && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        containerViewWillLayoutSubviews();
    // Returning false lets the container go on to handle the event itself.
    return false;
}

} // namespace corekit

#include "moc_partial_presentation_controller.cpp"
