#pragma once
#include <QString>
#include <async/errors.h>
#include <exception>
#include <optional>

namespace backup {

// A write failed because the disk under `folder` is full: the user is told where to make room.
class NoSpaceError : public platform::Exception {
public:
    NoSpaceError(QString folder, const std::string& cause);
    const QString& folder() const { return m_folder; }

private:
    QString m_folder;
};

// The folder of a full disk's failure: a NoSpaceError's, or, with `containerFolder`, that for
// a container write that ran out of space; none for any other failure.
std::optional<QString> noSpaceFolder(const std::exception_ptr& error,
                                     const std::optional<QString>& containerFolder = std::nullopt);

} // namespace backup
