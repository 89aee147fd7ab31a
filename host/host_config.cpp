/*
 * Turns the ini file in the data root into a HostConfig and collects whatever it cannot use as
 * warning lines. The file is read twice: once as plain text to find lines that do not parse, then
 * through QSettings for the values. Addresses, switches and choices are checked before they
 * replace a default, so a bad one costs a warning and not the start. A second function reports on
 * an environment variable in the same style, and the last answers the app's channel calls from
 * copies of two settings.
 */
#include "host_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QSettings>
#include <optional>
#include <paths/app_paths.h>
#include <service/internet_connection_checker.h>

#include <unistd.h>

namespace host {

HostConfig HostConfig::load() {
    return fromFile(QDir(platform::AppPaths::root()).filePath(QStringLiteral("host.ini")));
}

namespace {

// Lines that are neither a section, a key with a value, a comment nor blank.
QStringList junkLines(const QString& path) {
    // QSettings does not tell which lines it could not use, so the raw text is scanned here to
    // name them.
    QStringList out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    // The whole trimmed line must be bracketed around at least one character: "[ads]" passes, "[]"
    // and "[ads" are reported.
    static const QRegularExpression section(QStringLiteral("^\\[[^\\]]+\\]$"));
    // The key needs a character before the equals sign but the value may be empty: "accessCode="
    // passes, "=x" and a bare "accessCode" are reported.
    static const QRegularExpression entry(QStringLiteral("^[^=\\s][^=]*=.*$"));
    int number = 0;
    while (!file.atEnd()) {
        // Counted before the skip below, so blank and comment lines count too and the number
        // matches the one an editor shows.
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') || section.match(line).hasMatch() ||
            entry.match(line).hasMatch())
            continue;
        out << QStringLiteral("host.ini line %1 is not a setting and is ignored: %2").arg(number).arg(line);
    }
    return out;
}

// Trims and ignores case, so " Yes " is true. Other text, the empty one included, gives nullopt
// and not false, which lets the caller keep its default and warn.
std::optional<bool> parseBool(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"yes" || t == u"on" || t == u"1")
        return true;
    if (t == u"false" || t == u"no" || t == u"off" || t == u"0")
        return false;
    return std::nullopt;
}

} // namespace

HostConfig HostConfig::fromFile(const QString& path) {
    HostConfig config;
    // A missing file is a normal state: the defaults declared in the struct serve, without a
    // warning.
    if (!QFileInfo::exists(path))
        return config;
    // This assigns the list where later steps append to it, so it has to come first or their
    // warnings would be lost.
    config.warnings = junkLines(path);
    const QSettings settings(path, QSettings::IniFormat);
    // Only words the warning: `fallback` is text for the reader, and the caller itself must leave
    // the default in place.
    const auto bad = [&](const QString& key, const QString& value, const QString& fallback) {
        config.warnings << QStringLiteral("host.ini %1=%2 is not understood; %3 is used.").arg(key, value, fallback);
    };

    // An address of one of `schemes` with a host (only scheme://host[:port] when `originOnly`),
    // or none (also for a value that is not one, with a warning).
    const auto address = [&](const QString& key, const QStringList& schemes, bool originOnly,
                             const QString& fallback) -> std::optional<QString> {
        // An absent key and a blank value look the same here, and both mean "none" without a
        // warning.
        const QString text = settings.value(key).toString().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        const QUrl url(text, QUrl::StrictMode);
        const bool origin = url.path().isEmpty() && !url.hasQuery() && !url.hasFragment() && url.userInfo().isEmpty();
        if (url.isValid() && schemes.contains(url.scheme()) && !url.host().isEmpty() && (origin || !originOnly))
            return text;
        bad(key, text, fallback);
        return std::nullopt;
    };
    const QStringList https{QStringLiteral("https")};
    // No address becomes an empty string, which serveHostConfig later answers as null.
    config.pinRecoveryServer = address(QStringLiteral("secureAccess/pinRecoveryServer"), https, false,
                                       QStringLiteral("no recovery server (only https addresses are taken)"))
                                   .value_or(QString());
    if (const auto remote = address(QStringLiteral("remoteConfig/address"), https, false,
                                    QStringLiteral("no server (only https addresses are taken)")))
        config.remoteConfigAddress = QUrl(*remote);
    config.placeholderPicturesAddress = address(QStringLiteral("debug/placeholderPictures"),
                                                {QStringLiteral("http"), QStringLiteral("https")}, true,
                                                QStringLiteral("none (only http(s)://host[:port] is taken)"))
                                            .value_or(QString());

    // Keys of earlier versions that set up a biometric stand-in anyone at the keyboard could
    // pass: whatever they say, no check is offered unless fprintd knows this user's finger.
    QStringList retired;
    for (const QString& key : {QStringLiteral("secureAccess/biometrics"), QStringLiteral("secureAccess/biometricAnswer")})
        if (settings.contains(key))
            retired << QStringLiteral("%1=%2").arg(key, settings.value(key).toString());
    if (!retired.isEmpty())
        config.warnings << QStringLiteral("host.ini %1 %2 no longer used and ignored: the fingerprint check is offered "
                                          "only where fprintd has a finger enrolled for this user.")
                               .arg(retired.join(QStringLiteral(", ")),
                                    retired.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));

    // `into` holds the default on entry, so the warning can name the value that stays. An absent
    // key is silent, but "personalized=" warns, because empty text is no boolean.
    const auto readBool = [&](const QString& key, bool& into) {
        if (!settings.contains(key))
            return;
        const QString text = settings.value(key).toString();
        if (const auto value = parseBool(text))
            into = *value;
        else
            bad(key, text, into ? QStringLiteral("true") : QStringLiteral("false"));
    };
    readBool(QStringLiteral("ads/personalized"), config.adsPersonalized);

    // One of `choices`, in any case; else the default stays, with a warning.
    const auto readChoice = [&](const QString& key, const QStringList& choices, QString& into) {
        if (!settings.contains(key))
            return;
        const QString text = settings.value(key).toString();
        for (const QString& choice : choices) {
            if (text.trimmed().compare(choice, Qt::CaseInsensitive) == 0) {
                // The spelling from the list is stored, not the user's: "DENIED" becomes "denied",
                // so later code can compare exactly.
                into = choice;
                return;
            }
        }
        bad(key, text, into);
    };
    readChoice(QStringLiteral("photos/permission"),
               {QStringLiteral("granted"), QStringLiteral("denied"), QStringLiteral("permanentlyDenied")},
               config.photoPermission);

    // A container folder the user names is never made (a missing one is an unmounted share or a
    // typo): backups fail until it can be used, so the start says so at once.
    const QString container = settings.value(QStringLiteral("backup/containerFolder")).toString().trimmed();
    if (!container.isEmpty()) {
        // A relative path counts from the ini file's folder, not the working directory: "Sync"
        // beside /data/host.ini gives /data/Sync. An absolute path stays as it is.
        const QString folder = QFileInfo(path).absoluteDir().absoluteFilePath(container);
        // Kept even when a check below fails: an empty value would mean the backup engine's own
        // default folder, not the one the user chose.
        config.backupContainerFolder = folder;
        // The checks run from general to specific, since a missing folder would fail the later
        // ones as well. Creating files in a folder takes both write and search permission, hence
        // the two flags.
        const QFileInfo info(folder);
        QString why;
        if (!info.exists())
            why = QStringLiteral("does not exist");
        else if (!info.isDir())
            why = QStringLiteral("is not a folder");
        else if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0)
            why = QStringLiteral("cannot be written");
        if (!why.isEmpty())
            config.warnings << QStringLiteral("host.ini backup/containerFolder=%1: the folder %2 %3; backups fail until it can be used.")
                                   .arg(container, folder, why);
    }

    // Taken as typed, with no check and no warning.
    config.supportAddress = settings.value(QStringLiteral("backup/supportAddress")).toString().trimmed();

    const QString code = settings.value(QStringLiteral("debug/accessCode")).toString().trimmed();
    // A blank code leaves the optional unset, so a code that is present is never empty.
    if (!code.isEmpty())
        config.debugAccessCode = code;
    return config;
}

QStringList environmentWarnings() {
    QStringList out;
    const QString name = QStringLiteral("DIARY_INTERNET_CHECK_ADDRESSES");
    const QString value = qEnvironmentVariable(qPrintable(name));
    QStringList rejected;
    // One call answers two questions: which entries were refused, and whether at least one address
    // remains. The second decides if the warning mentions the defaults.
    const bool usable = !diary::InternetConnectionChecker::addressesFrom(value, &rejected).isEmpty();
    // One line for the whole value: what is wrong in it, and what is used instead.
    const QString instead = usable ? QStringLiteral("ignored") : QStringLiteral("ignored; the default addresses are used");
    // Refused entries share one line, worded for one or for several. The last case is a value that
    // is set but yields neither an address nor a refused entry; an unset variable gives no
    // warning.
    if (rejected.size() == 1)
        out << QStringLiteral("%1 entry \"%2\" is not host:port and is %3.").arg(name, rejected.first(), instead);
    else if (rejected.size() > 1)
        out << QStringLiteral("%1 entries \"%2\" are not host:port and are %3.")
                   .arg(name, rejected.join(QStringLiteral("\", \"")), instead);
    else if (!value.isEmpty() && !usable)
        out << QStringLiteral("%1 names no usable address; the default addresses are used.").arg(name);
    return out;
}

std::unique_ptr<platform::MethodChannel> serveHostConfig(platform::Messenger* hostEnd,
                                                         const HostConfig& config) {
    auto channel =
        std::make_unique<platform::MethodChannel>(QStringLiteral("com.oakhollow.diary/host_config"), hostEnd);
    // Copied because the handler outlives this call, while `config` is only a reference that the
    // caller may drop.
    const QString server = config.pinRecoveryServer;
    const QString pictures = config.placeholderPicturesAddress;
    channel->setSyncMethodCallHandler([server, pictures](const platform::MethodCall& call) -> QCborValue {
        if (call.method == QLatin1String("getPinRecoveryServerAddress"))
            return server.isEmpty() ? QCborValue(nullptr) : QCborValue(server);
        if (call.method == QLatin1String("getPlaceholderPicturesAddress"))
            return pictures.isEmpty() ? QCborValue(nullptr) : QCborValue(pictures);
        // An unknown method is refused by exception, because a null answer already means that the
        // setting is not configured.
        throw platform::MissingPluginException(call.method);
    });
    return channel;
}

} // namespace host
