#pragma once
#include <QObject>

namespace diary {

// Stands in for the splash screen until it exists: applies the stored settings (the theme)
// and opens the main route in place of everything.
class SplashPlaceholder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void start();
};

} // namespace diary
