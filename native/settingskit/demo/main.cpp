#include "demo/demo_settings_screen.h"

#include <QApplication>

// Shows the demo settings screen in a phone-sized window.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto screen = settingskit::demo::makeDemoSettingsScreen();
    screen->resize(390, 844);
    screen->show();
    return app.exec();
}
