#pragma once
#include "toast_host.h"

#include <QString>
#include <chrono>
#include <optional>
#include <plinth_text_style.h>

namespace diary {

// The options of one toast.
struct ToastStyleConfig {
    // None: 2300 ms.
    std::optional<std::chrono::milliseconds> duration;
    bool isFailure = false;
    // None: size 14 in the kit's primary text colour. The family is always "Nunito".
    std::optional<plinth::TextStyle> style;
    ToastHost::Placement placement = ToastHost::Centre;
};

// The app's short messages: a success toast (tick) and a failure toast (error icon), centred
// over every screen unless placed otherwise, one at a time. They return at once and dismiss
// themselves.
class DiaryToast {
public:
    static constexpr std::chrono::milliseconds defaultDuration{2300};

    static void showSuccessToast(const QString& message,
                                 std::optional<std::chrono::milliseconds> duration = std::nullopt,
                                 std::optional<plinth::TextStyle> style = std::nullopt);
    // Always 2300 ms.
    static void showFailToast(const QString& message, std::optional<plinth::TextStyle> style = std::nullopt,
                              ToastHost::Placement placement = ToastHost::Centre);

private:
    static void showToast(const QString& message, const ToastStyleConfig& config);
};

} // namespace diary
