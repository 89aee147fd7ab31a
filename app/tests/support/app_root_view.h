#pragma once
#include <QQuickView>
#include <memory>

// The app's root page in a phone-sized window, as the host shows it, after the composition root
// has built what the page needs (start-up's services must be registered); null when it fails.
std::unique_ptr<QQuickView> openAppRootView();
