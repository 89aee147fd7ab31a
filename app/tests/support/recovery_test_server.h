#pragma once
// What the PIN recovery tests share: a loopback HTTPS server that plays the recovery server,
// and a test CA with a certificate for 127.0.0.1 that the process trusts while a test runs.
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>

// A one-shot HTTPS server on 127.0.0.1 that records what it is asked and answers as told.
class RecoveryTestServer : public QObject {
public:
    enum class Mode { Answer, Hang };

    RecoveryTestServer(const QSslCertificate& certificate, const QSslKey& key) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(key);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone); // clients bring no certificate
        m_server.setSslConfiguration(tls);
        QObject::connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (auto* socket = static_cast<QSslSocket*>(m_server.nextPendingConnection())) {
                socket->setParent(this);
                QObject::connect(socket, &QSslSocket::readyRead, this, [this, socket] { onData(socket); });
            }
        });
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
    }

    QString baseAddress() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_server.serverPort()); }

    Mode mode = Mode::Answer;
    int status = 200;
    QByteArray body = "emailSent";
    QList<QByteArray> requests; // the request lines, "GET /path?query HTTP/1.1"

private:
    void onData(QSslSocket* socket) {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        requests << buffer.left(buffer.indexOf("\r\n"));
        if (mode == Mode::Hang)
            return;
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/plain\r\n";
        if (status / 100 == 3)
            head += "Location: /elsewhere\r\n";
        socket->write(head + "Content-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QSslServer m_server;
    QHash<QSslSocket*, QByteArray> m_buffers;
};

// A test CA with a server certificate for 127.0.0.1 (made with the openssl command), and a
// self-signed "rogue" certificate for the same address that nothing trusts. `make` adds the CA
// to the process's default TLS configuration.
struct RecoveryTestCertificates {
    QSslCertificate serverCertificate, rogueCertificate;
    QSslKey serverKey, rogueKey;

    bool make(const QString& folder);
};
