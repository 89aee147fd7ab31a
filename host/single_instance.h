#pragma once
#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;
class QLockFile;

namespace host {

// One host per data folder: the first start holds a lock file in the folder and listens on a
// local socket named after it; a later start hands its request to that one and leaves. A lock
// left by a host that was killed is taken over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the folder's host. Needs no application object.
    bool acquire();
    // Listens for later starts; call once the application object exists.
    void listen();
    // Hands `request` to the running host; false when none answered.
    bool sendToRunning(const QStringList& request, int timeoutMs = 3000) const;

    QString serverName() const { return m_serverName; }

Q_SIGNALS:
    // A later start asked for this (its request words; empty: just come to the front).
    void requestReceived(const QStringList& request);

private:
    QString m_lockPath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace host
