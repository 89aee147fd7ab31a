#pragma once
#include "glancer/mood_widget.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace glancer {

// What glancer's command line asks for. Read before the application object exists, so that
// --help and bad input answer without a display; Qt's own options (-platform …) are left to Qt.
struct GlancerOptions {
    WidgetFamily family = WidgetFamily::systemMedium;
    // Printed to stdout, exit 0: --help.
    std::optional<QString> answer;
    // Printed to stderr, exit 2.
    std::optional<QString> error;
};
GlancerOptions parseGlancerOptions(const QStringList& arguments);

} // namespace glancer
