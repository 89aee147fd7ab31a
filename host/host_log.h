#pragma once
#include <QFile>
#include <QString>
#include <memory>

namespace host {

// Where the app's events, log lines and failure reports end up: the console, and outside
// production builds also the host's log file.
class HostLog {
public:
    // An empty path logs to the console only.
    explicit HostLog(const QString& filePath = {});

    void write(const QString& line);
    QString filePath() const { return m_file ? m_file->fileName() : QString(); }

private:
    std::unique_ptr<QFile> m_file;
};

} // namespace host
