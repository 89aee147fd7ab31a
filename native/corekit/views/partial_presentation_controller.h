#pragma once
#include "views/corekit_views_export.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <functional>

class QPropertyAnimation;
class QWidget;

namespace corekit {

// A pan on the dimmed area, as its recognizer reports it.
struct PanGesture {
    enum class State { began, changed, ended };
    State state;
    QPointF location;    // in the container
    QPointF translation; // since the pan began
};

// Adopted by a widget presented over part of the window: it decides its frame and hears about
// taps and pans on the dimmed area (doing nothing unless it overrides them).
class COREKITVIEWS_EXPORT PresentationControllerDelegate {
public:
    virtual ~PresentationControllerDelegate() = default;
    // The presented widget's frame in the container's coordinates.
    virtual QRect frameForPresentation() const = 0;
    virtual void tapOutsideOccurred() {}
    virtual void panOutsideOccurred(const PanGesture&) {}
};

// Shows a widget over part of a window (the container) above a dimmed background: an overlay
// child of the window, black at `dimmingViewAlpha`, that fades in while the presentation runs
// and out while the dismissal runs. Taps and pans on it go to the presented widget when it
// adopts PresentationControllerDelegate; the controller never dismisses itself. Main thread.
class COREKITVIEWS_EXPORT PartialPresentationController : public QObject {
    Q_OBJECT
public:
    enum class Recognizer { tap, pan };
    static constexpr int kTransitionMs = 300;

    PartialPresentationController(QWidget* presented, QWidget* container, double backgroundAlpha = 0.5,
                                  QObject* parent = nullptr);
    ~PartialPresentationController() override;

    double dimmingViewAlpha() const { return m_dimmingViewAlpha; }
    // Created on first use, sized to the container.
    QWidget* dimmingView();
    QWidget* presentedView() const { return m_presented; }
    QWidget* containerView() const { return m_container; }
    // The presented widget's frame when it does not decide it: the whole container.
    QRect frameOfPresentedViewInContainerView() const;

    // Runs the whole transition; `animated` fades the dimming over kTransitionMs.
    void present(bool animated = true);
    void dismiss(bool animated = true);

    // The transition steps, for transitions driven from outside (interactive ones, tests).
    // `withCoordinator` false: no animation runs alongside, the dimming keeps its opacity.
    void presentationTransitionWillBegin(bool withCoordinator, bool animated = true);
    void presentationTransitionDidEnd(bool completed);
    void dismissalTransitionWillBegin(bool withCoordinator, bool animated = true);
    void dismissalTransitionDidEnd(bool completed);
    void containerViewWillLayoutSubviews();

    // Only the pan may run together with the tap.
    static bool shouldRecognizeSimultaneously(Recognizer asking, Recognizer other) {
        return asking == Recognizer::pan && other == Recognizer::tap;
    }

    // The dimming view's current opacity (0 to 1).
    double dimmingOpacity() const;

    void handleSingleTapOutside();
    void handlePanOutside(const PanGesture& pan);

Q_SIGNALS:
    void presentationFinished();
    void dismissalFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fadeDimming(double to, bool animated, std::function<void()> then);

    QPointer<QWidget> m_presented;
    QPointer<QWidget> m_container;
    double m_dimmingViewAlpha;
    QPointer<QWidget> m_dimmingView;
    QPointer<QPropertyAnimation> m_fade;
};

} // namespace corekit
