/*
 * Stamps each line with the local time and writes it to stderr and, if the log file could be
 * opened, to that file too. A file that fails to open leaves the console alone.
 */
#include "host_log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <paths/app_paths.h>

namespace host {

HostLog::HostLog(const QString& filePath) {
    if (filePath.isEmpty())
        return;
    platform::AppPaths::ensurePrivateDir(QFileInfo(filePath).absolutePath());
    m_file = std::make_unique<QFile>(filePath);
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        std::fprintf(stderr, "host: cannot open the log %s\n", qPrintable(filePath));
        m_file.reset();
        return;
    }
    m_file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void HostLog::write(const QString& line) {
    const QByteArray text =
        (QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u' ' + line).toUtf8() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    if (m_file) {
        // Flushed line by line, so lines are not left in the buffer when the host crashes.
        m_file->write(text);
        m_file->flush();
    }
}

} // namespace host
