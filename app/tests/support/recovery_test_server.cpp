/*
 * Runs the openssl command line in a given folder to make a small certificate set, then loads the
 * resulting files into the struct's fields. One server certificate is signed by the new CA and the
 * rogue one signs itself, so only the first chains to the CA added to the default TLS
 * configuration. The commands depend on each other's output files and run strictly in order.
 */
#include "recovery_test_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

QString runOpenssl(const QString& folder, const QStringList& arguments) {
    QProcess openssl;
    // The argument lists name their files without a path, so they resolve against this folder.
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    // Blocks for at most 30 seconds per command; an empty result means success to the caller.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return QString::fromLocal8Bit(openssl.readAllStandardError());
    return {};
}

} // namespace

bool RecoveryTestCertificates::make(const QString& folder) {
    const QDir dir(folder);
    // "-nodes" leaves the private keys unencrypted, so they load below without a passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile ext(dir.filePath(QStringLiteral("server.ext")));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    ext.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
              "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1\n");
    // Closing flushes the buffered text to disk before the openssl process reads it through
    // "-extfile".
    ext.close();
    const QList<QStringList> steps{
        QStringList{"req", "-x509"} + ec +
            QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj", "/CN=Penwick Test CA",
                        "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                        "keyUsage=critical,keyCertSign,cRLSign"},
        QStringList{"req"} + ec +
            QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
        QStringList{"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                    "-CAcreateserial", "-out", "server.crt", "-days", "2", "-extfile", "server.ext"},
        QStringList{"req", "-x509"} + ec +
            QStringList{"-keyout", "rogue.key", "-out", "rogue.crt", "-days", "2", "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1"},
    };
    // Stops at the first failure, since signing needs the CA files and the request from the steps
    // before it.
    for (const auto& step : steps) {
        const QString error = runOpenssl(folder, step);
        if (!error.isEmpty()) {
            qWarning("openssl failed: %s", qPrintable(error));
            return false;
        }
    }
    const auto read = [&](const char* name) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    serverCertificate = QSslCertificate(read("server.crt"));
    // QSslKey has to be told the algorithm; Ec matches the "-newkey ec" of the steps.
    serverKey = QSslKey(read("server.key"), QSsl::Ec);
    rogueCertificate = QSslCertificate(read("rogue.crt"));
    rogueKey = QSslKey(read("rogue.key"), QSsl::Ec);
    // The default is copied, extended and set again, so the CAs already in it stay.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromData(read("ca.crt")));
    QSslConfiguration::setDefaultConfiguration(tls);
    return !serverCertificate.isNull() && !serverKey.isNull() && !rogueCertificate.isNull();
}

