#pragma once
#include <QObject>
#include <QStringList>

class QLocalServer;

namespace host {

// One host per data folder: the first start holds a lock on a file in the folder and listens on
// a local socket named after it; a later start hands its request to that one and leaves. The
// lock is the kernel's and ends with the process, so a host that was killed leaves none behind.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& dataFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the folder's host. Needs no application object. False
    // when another host holds the folder, or when the lock could not be taken at all
    // (`lockProblem` says why).
    bool acquire();
    // Why the lock could not be taken, when no other host holds it; empty otherwise.
    QString lockProblem() const { return m_lockProblem; }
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
    int m_lockFd = -1; // open while this process holds the lock
    QString m_lockProblem;
    QLocalServer* m_server = nullptr;
};

} // namespace host
