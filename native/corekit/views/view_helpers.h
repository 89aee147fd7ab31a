#pragma once
#include "views/corekit_views_export.h"
#include "views/nib.h"

#include <QString>
#include <memory>

class QLabel;
class QWidget;

namespace corekit {

class Bundle;
class UIPaddingLabel;

class COREKITVIEWS_EXPORT UILabel {
public:
    // The label is narrower (or lower) than its text wants.
    static bool isTruncated(const QLabel& label);
    static bool isClipped(const QLabel& label);
};

class COREKITVIEWS_EXPORT UIView {
public:
    // The form named after `View` from `bundle` (the main bundle when none).
    template <typename View> static std::unique_ptr<View> loadInstanceNibFromBundle(const Bundle* bundle);

    // Centres `view` horizontally on `other` and rests it on other's bottom edge.
    static void positionCenteredHorizontallyToBottomOfView(QWidget& view, const QWidget& other);
    // Shrinks `view` to fit its parent's size, keeping its position.
    static void trimViewToSuperviewSize(QWidget& view);

    // A rounded dark message centred near the bottom of `view`, `bottomOffset` above its edge;
    // fully shown for `duration` seconds, then it fades over 0.5 s and goes. Each call adds its
    // own toast. The delay runs on platform::TimerSource.
    static UIPaddingLabel* showToast(QWidget& view, const QString& message, double duration = 2.0,
                                     double bottomOffset = 20.0);

    static constexpr int kToastFadeMs = 500;
    static constexpr double kToastOpacity = 0.9;
};

COREKITVIEWS_EXPORT std::shared_ptr<Bundle> mainBundleForViews();

template <typename View> std::unique_ptr<View> UIView::loadInstanceNibFromBundle(const Bundle* bundle) {
    if (bundle)
        return loadFromNibViewOf<View>(*bundle);
    return loadFromNibViewOf<View>(*mainBundleForViews());
}

} // namespace corekit
