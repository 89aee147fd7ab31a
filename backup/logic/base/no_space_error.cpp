/*
 * Builds the error for a full disk and, given a caught failure, finds the folder to tell the user
 * about.
 */
#include "no_space_error.h"

#include <channels/method_codec.h>
#include <cloud/cloud_container.h>

namespace backup {

// The base is built first and still reads `folder`; the move into m_folder comes after it.
NoSpaceError::NoSpaceError(QString folder, const std::string& cause)
    : Exception("no space left in " + folder.toStdString() + ": " + cause)
    , m_folder(std::move(folder)) {}

std::optional<QString> noSpaceFolder(const std::exception_ptr& error, const std::optional<QString>& containerFolder) {
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const NoSpaceError& e) {
        return e.folder();
    } catch (const platform::PlatformException& e) {
        // Without `containerFolder` a container's own out-of-space failure yields nothing.
        if (containerFolder && platform::cloud::isNoSpaceError(e))
            return containerFolder;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace backup
