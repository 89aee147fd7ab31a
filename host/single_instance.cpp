#include "single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace host {

SingleInstance::SingleInstance(const QString& dataFolder, QObject* parent)
    : QObject(parent)
{
    const QString folder = QDir(dataFolder).canonicalPath().isEmpty() ? QDir(dataFolder).absolutePath()
                                                                      : QDir(dataFolder).canonicalPath();
    m_lockPath = folder + QStringLiteral("/.host.lock");
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    m_serverName = QStringLiteral("penwick-%1").arg(QString::fromLatin1(hash));
}

SingleInstance::~SingleInstance()
{
    // The file stays: removing it would let a start that opened it just before lock a file
    // that no longer has a name while another start creates a new one.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool SingleInstance::acquire()
{
    if (m_lockFd >= 0)
        return true;
    m_lockProblem.clear();
    const auto fail = [this](int error) {
        m_lockProblem = QStringLiteral("%1 cannot be locked: %2")
                            .arg(QDir::toNativeSeparators(m_lockPath), QString::fromLocal8Bit(std::strerror(error)));
        return false;
    };
    const int fd = ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? false : fail(error); // held: another host runs
    }
    // The holder's process id, for a person looking into the folder. Nothing depends on it
    // reaching the disk, so it is not synced: the start does not wait for the disk here.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) != pid.size())
        qWarning("Penwick: could not note its process id in %s", qPrintable(m_lockPath));
    m_lockFd = fd;
    return true;
}

void SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_serverName); // a socket file left by a killed host
    if (!m_server->listen(m_serverName))
        qWarning("Penwick: later starts cannot reach this one: %s", qPrintable(m_server->errorString()));
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QString line = QString::fromUtf8(socket->readLine()).trimmed();
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                Q_EMIT requestReceived(line.isEmpty() ? QStringList() : line.split(u' '));
            });
        }
    });
}

bool SingleInstance::sendToRunning(const QStringList& request, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(request.join(u' ').toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    return socket.waitForReadyRead(timeoutMs) && socket.readLine().startsWith("ok");
}

} // namespace host

#include "moc_single_instance.cpp"
