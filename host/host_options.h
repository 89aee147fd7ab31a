#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace host {

struct HostOptions {
    QString dataDir;
    QString flavor = QStringLiteral("production");
    QString locale;
};

// Reads --data-dir, --flavor and --locale; an error text for anything it cannot accept.
struct ParsedOptions {
    HostOptions options;
    std::optional<QString> error;
};
ParsedOptions parseOptions(const QStringList& arguments);

} // namespace host
