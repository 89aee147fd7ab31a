#pragma once

namespace diary {

// Channel of requests the app makes to the window that holds it.
inline constexpr const char* windowChannelName = "com.oakhollow.diary/window";

} // namespace diary
