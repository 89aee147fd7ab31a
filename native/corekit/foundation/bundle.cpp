/*
 * Finds resources by name in one folder and turns them into images, colours, fonts and info
 * values. The lookups go through pathForResource, so a resource counts as present only when it
 * resolves to an existing regular file. A missing or unusable resource gives an empty result,
 * while font loading throws with the reason. Bundle objects hold just a path and a flag; the set
 * of registered fonts is shared by the process and guarded by one mutex.
 */
#include "foundation/bundle.h"

#include "app/velmora_application.h"
#include "foundation/main_bundle.h"
#include "foundation/value_conversion.h"
#include "graphics/text_helpers.h"
#include "graphics/ui_color.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QSet>
#include <dlfcn.h>
#include <json/json_reader.h>
#include <mutex>

namespace corekit {

namespace {

std::mutex& fontMutex() {
    static std::mutex mutex;
    return mutex;
}

// Contents of every font file registered so far, by hash: registering one twice is an error.
QSet<QByteArray>& registeredFonts() {
    static QSet<QByteArray> fonts;
    return fonts;
}

// A missing key gives an invalid variant, so absent entries rely on convert::toString to answer
// with nothing.
std::optional<QString> infoText(const QVariantMap& info, const char* key) {
    return convert::toString(info.value(QLatin1String(key)));
}

} // namespace

Bundle::Bundle(QString path, bool isMain)
    : m_path(std::move(path))
    , m_isMain(isMain) {}

std::shared_ptr<Bundle> Bundle::main() {
    // applicationDirPath needs an application object, so before one exists the current directory
    // stands in. The path is worked out again on each call.
    const QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return std::make_shared<Bundle>(dir, true);
}

QString Bundle::codeLocation(const void* address) {
    Dl_info info{};
    // dladdr returns 0 when the address lies in no loaded object; info is meaningful only after a
    // nonzero result.
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QFile::decodeName(info.dli_fname)).canonicalPath();
}

std::optional<QString> Bundle::pathForResource(const QString& name, const QString& extension) const {
    // Two dots in a row are refused wherever they stand, so "a..b" fails just like "../a".
    if (name.isEmpty() || name.contains(QStringLiteral("..")))
        return std::nullopt;
    const QString file =
        QDir(m_path).filePath(extension.isEmpty() ? name : name + QLatin1Char('.') + extension);
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    return file;
}

std::optional<QImage> Bundle::image(const QString& name) const {
    // Order is preference. A file that exists but does not decode is passed over: with a broken
    // "logo.png" beside a good "logo.svg", the svg is returned.
    for (const char* extension : {"png", "svg", "jpg", "webp"}) {
        auto file = pathForResource(name, QLatin1String(extension));
        if (!file)
            continue;
        QImageReader reader(*file);
        QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return std::nullopt;
}

std::optional<QColor> Bundle::color(const QString& name) const {
    auto file = pathForResource(QStringLiteral("colors"), QStringLiteral("json"));
    if (!file)
        return std::nullopt;
    QFile table(*file);
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Unparsable JSON becomes an empty document, whose lookup gives an undefined value. Bad table,
    // missing name and non-text entry therefore all end at the string check below.
    const QJsonValue value =
        platform::readQtJson(table.readAll()).value_or(QJsonDocument()).object().value(name);
    if (!value.isString())
        return std::nullopt;
    return UIColor::fromHexString(value.toString());
}

QVariantMap Bundle::infoDictionary() const {
    // The main bundle shares MainBundle's cached dictionary, including one installed by a test.
    // Other bundles read their file again on each call, and a missing file gives an empty map
    // without the console line of readInfoFile.
    if (m_isMain)
        return MainBundle::infoDictionary();
    auto file = pathForResource(QStringLiteral("Info"), QStringLiteral("plist"));
    return file ? MainBundle::readInfoFile(*file) : QVariantMap();
}

void Bundle::loadFont(const QString& name, const QString& extension) const {
    auto file = pathForResource(name, extension);
    if (!file)
        throw StringError(QStringLiteral("Font file is not exist"));
    QFile font(*file);
    if (!font.open(QIODevice::ReadOnly))
        throw StringError(QStringLiteral("CGDataProvider failed"));
    const QByteArray data = font.readAll();
    // The raw font is built only to test that the bytes parse as a font; its size of 12 does not
    // affect the registration.
    if (data.isEmpty() || !QRawFont(data, 12).isValid())
        throw StringError(QStringLiteral("CGFont init failed"));
    const QByteArray hash = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    // The lock covers check, registration and insert together; otherwise two threads loading the
    // same file could both pass the check.
    std::lock_guard lock(fontMutex());
    if (registeredFonts().contains(hash))
        throw StringError(QStringLiteral("Failed to load font: the font in \"%1\" is already registered")
                              .arg(QFileInfo(*file).fileName()));
    if (QFontDatabase::addApplicationFontFromData(data) < 0)
        throw StringError(QStringLiteral("Failed to load font: the font database refused \"%1\"")
                              .arg(QFileInfo(*file).fileName()));
    // Recorded only after the database accepted the font, so a refused one can be tried again. The
    // key is the content, so a copy under another file name counts as a duplicate.
    registeredFonts().insert(hash);
}

std::optional<QImage> Bundle::appIcon() const {
    const auto icons = convert::toMap(infoDictionary().value(QStringLiteral("CFBundleIcons")));
    if (!icons)
        return std::nullopt;
    const auto primary = convert::toMap(icons->value(QStringLiteral("CFBundlePrimaryIcon")));
    if (!primary)
        return std::nullopt;
    const auto files = convert::to<QStringList>(primary->value(QStringLiteral("CFBundleIconFiles")));
    if (!files || files->isEmpty())
        return std::nullopt;
    // The name comes from this bundle's dictionary, but the picture is searched for in the main
    // bundle.
    return main()->image(files->last());
}

QString Bundle::appName() {
    const QVariantMap info = MainBundle::infoDictionary();
    QString name = infoText(info, "CFBundleDisplayName").value_or(QString());
    // An empty display name is treated like a missing one and falls through to the next source.
    if (name.isEmpty()) {
        auto current = VelmoraApplication::shared()->current();
        name = current ? current->localizedName() : QString();
    }
    if (!name.isEmpty())
        return name;
    return infoText(info, "CFBundleName").value_or(QString());
}

} // namespace corekit
