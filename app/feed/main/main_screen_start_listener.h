#pragma once

namespace diary {

// Hears the main screen's start: a host that measures the app's start registers one in the
// service locator. A measured start runs no post-start actions.
class MainScreenStartListener {
public:
    virtual ~MainScreenStartListener() = default;
    // The screen is built; its first frame follows.
    virtual void built() = 0;
    // Its first frame is shown, and the earlier days are being read.
    virtual void firstFrameShown() = 0;
};

} // namespace diary
