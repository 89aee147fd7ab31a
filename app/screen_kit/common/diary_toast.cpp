/*
 * Turns the success and failure calls into one ToastStyleConfig and hands it to the shared
 * ToastHost, filling in the default duration on the way.
 */
#include "diary_toast.h"

#include "toast_host.h"

#include <QVariant>

namespace diary {

void DiaryToast::showSuccessToast(const QString& message, std::optional<std::chrono::milliseconds> duration,
                                  std::optional<plinth::TextStyle> style) {
    showToast(message, {duration, false, std::move(style)});
}

void DiaryToast::showFailToast(const QString& message, std::optional<plinth::TextStyle> style,
                               ToastHost::Placement placement) {
    // The empty duration becomes defaultDuration in showToast().
    showToast(message, {std::nullopt, true, std::move(style), placement});
}

// A missing style travels as an invalid QVariant, which the receiver can tell apart from a style
// that was set.
void DiaryToast::showToast(const QString& message, const ToastStyleConfig& config) {
    ToastHost::instance().showDiaryToast(message, config.isFailure,
                                         config.style ? QVariant::fromValue(*config.style) : QVariant(),
                                         config.duration.value_or(defaultDuration), config.placement);
}

} // namespace diary
