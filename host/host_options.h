#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace host {

struct HostOptions {
    QString dataDir;
    QString flavor = QStringLiteral("production");
    QString locale;
    // Start as if the last delivery of this notification had been tapped.
    std::optional<int> openNotification;
};

// Reads --data-dir, --flavor and --locale; an error text for anything it cannot accept.
struct ParsedOptions {
    HostOptions options;
    std::optional<QString> error;
};
ParsedOptions parseOptions(const QStringList& arguments);

} // namespace host
