#pragma once
#include <QString>
#include <optional>

namespace host {

// Checks the data folder before the host writes anything: an existing folder must be one the
// user can write into (its access is never changed); a missing one is created for the user
// alone. Returns the one line that says what is wrong, or none.
std::optional<QString> checkDataFolder(const QString& path);

} // namespace host
