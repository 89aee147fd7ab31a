// The app's own types as QML sees them (import Diary); the feature libraries' types are declared
// in their own headers (Diary.Core, Diary.ScreenKit, Diary.Editor, Diary.Feed, Diary.Settings).
#pragma once
#include "ui/screens/splash/splash_screen_controller.h"
#include "ui/screens/themes/themes_screen_controller.h"

#include <QtQml/qqml.h>

namespace diary::qml {

struct SplashScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::SplashScreenController)
    QML_NAMED_ELEMENT(SplashScreenController)
};

struct ThemesScreenControllerForeign {
    Q_GADGET
    QML_FOREIGN(diary::ThemesScreenController)
    QML_NAMED_ELEMENT(ThemesScreenController)
};

} // namespace diary::qml
