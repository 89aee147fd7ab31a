/*
 * Builds sample notes for debugging: one fixed text, a batch of random ones, and a few with
 * pictures. The picture path asks a replaceable provider for a base address, checks it, then
 * downloads, saves and thumbnails each picture before the note naming it is built. Any failure on
 * that path is thrown to the caller, and the notes built so far are not returned. The functions
 * only return notes; storing them is left to the caller.
 */
#include "debug_data_utils.h"

#include "secure_access/pin_service.h"
#include "util/image_helper.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <async/completer.h>
#include <async/errors.h>
#include <channels/method_channel.h>
#include <nlohmann/json.hpp>
#include <storage/atomic_file.h>

namespace diary {

namespace {

const QString loremIpsum = QStringLiteral(
    "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et "
    "dolore magna aliqua. Ut enim ad minim veniam, quis nostrud exercitation ullamco laboris nisi ut aliquip ex "
    "ea commodo consequat. Duis aute irure dolor in reprehenderit in voluptate velit esse cillum dolore eu "
    "fugiat nulla pariatur.");

// Wraps the text as a delta with a single insert: "Hi" becomes [{"insert":"Hi"}].
nlohmann::ordered_json oneInsert(const QString& text)
{
    return nlohmann::ordered_json::array({{{"insert", text.toStdString()}}});
}

QString randomText(QRandomGenerator& random, int maxLength, int first, int last)
{
    // bounded() excludes its upper limit, so the + 1 here and below makes the limits inclusive.
    // With 9, 32 and 63 the result has 0 to 9 characters from space to "?", so it can be empty.
    const int length = random.bounded(maxLength + 1);
    QString out;
    for (int i = 0; i < length; ++i)
        out += QChar(first + random.bounded(last - first + 1));
    return out;
}

class DownloadError : public platform::Exception {
public:
    using Exception::Exception;
};

// Gives an empty string when the host does not know the method or replies with something other
// than text; isPlainBase() then rejects it. Other channel errors pass through to the caller.
QCoro::Task<QString> baseAddressFromHost()
{
    static platform::MethodChannel channel(QString::fromLatin1(PinService::hostConfigChannelName));
    try {
        const QCborValue reply = co_await channel.invokeMethod(QStringLiteral("getPlaceholderPicturesAddress"));
        co_return reply.isString() ? reply.toString() : QString();
    } catch (const platform::MissingPluginException&) {
        co_return QString();
    }
}

DebugDataUtils::BaseAddressProvider& baseAddressProvider()
{
    // Created on first use and returned by reference, which lets setPicturesBaseAddressProvider()
    // replace it in place.
    static DebugDataUtils::BaseAddressProvider provider = baseAddressFromHost;
    return provider;
}

QCoro::Task<QByteArray> download(QUrl url)
{
    auto* network = new QNetworkAccessManager();
    // Releases the manager on every way out, including the throw below. The reply is its child and
    // goes with it, so it needs no cleanup of its own. Deletion is deferred because the coroutine
    // may resume inside the reply's own signal.
    struct DeleteLater {
        QObject* object;
        ~DeleteLater() { object->deleteLater(); }
    } guard{network};
    QNetworkRequest request(url);
    // A transfer that stalls for 30 seconds is aborted and ends as a reply error, so the await
    // below does not hang.
    request.setTransferTimeout(30000);
    QNetworkReply* reply = network->get(request);
    platform::Completer<platform::Done> finished;
    QObject::connect(reply, &QNetworkReply::finished, [finished]() mutable { finished.complete({}); });
    // A reply that has already finished will not signal again, so awaiting it would never end.
    if (!reply->isFinished())
        co_await finished;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Only 200 counts: a 204 fails despite having no network error, and a missing status reads as
    // 0 and fails too.
    if (reply->error() != QNetworkReply::NoError || status.toInt() != 200)
        throw DownloadError("Download of " + url.toString().toStdString() + " failed: " +
                            reply->errorString().toStdString());
    co_return reply->readAll();
}

// Accepts scheme, host and optional port only, because the caller sets the path itself. Even a
// trailing slash is refused, since the path is then "/" and not empty.
bool isPlainBase(const QUrl& base)
{
    return base.isValid() && (base.scheme() == QLatin1String("https") || base.scheme() == QLatin1String("http")) &&
           !base.host().isEmpty() && base.path().isEmpty() && base.userInfo().isEmpty() && !base.hasQuery();
}

} // namespace

Note DebugDataUtils::createDebugNote(const QDateTime& date)
{
    NoteDeltaOptions options;
    options.creationDateTime = QDateTime::currentDateTime();
    return Note::fromDelta(date, oneInsert(loremIpsum + u'\n'), 0, QStringLiteral("Debug generated note"),
                           std::move(options));
}

QList<Note> DebugDataUtils::createNotes()
{
    QRandomGenerator random = QRandomGenerator::securelySeeded();
    QList<Note> notes;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 100; ++i) {
        const int mood = random.bounded(6);
        const QString title = randomText(random, 9, 32, 63);
        // Goes back 0 to 29 days plus 0 to 86399 seconds, so by clock time a note is always less
        // than 30 days old.
        const QDateTime day = now.addDays(-random.bounded(30)).addSecs(-random.bounded(86400));
        const QString body = randomText(random, 99, 64, 95);
        NoteDeltaOptions options;
        options.creationDateTime = QDateTime::currentDateTime();
        notes << Note::fromDelta(day, oneInsert(body), mood, title, std::move(options));
    }
    return notes;
}

QCoro::Task<QList<Note>> DebugDataUtils::getNotesWithPhotos()
{
    const QUrl base(co_await baseAddressProvider()());
    // Checked before the loop, so a bad address fails before any download or file write.
    if (!isPlainBase(base))
        throw DownloadError("No placeholder-picture address is set");
    const QString folder = ImageHelper::getOrCreateImagesDirectoryPath();
    QList<Note> notes;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 5; ++i) {
        QStringList names;
        for (int j = 0; j < 3; ++j) {
            // Keeps the numbers distinct across notes: note 2 gets 2, 102 and 202. They also name
            // the files, so each run uses the same 15 names.
            const int seed = i + 100 * j;
            QUrl url = base;
            url.setPath(QStringLiteral("/seed/%1/200/300").arg(seed));
            const QByteArray bytes = co_await download(url);
            const QString name = QString::number(seed) + QStringLiteral(".jpg");
            const QString path = folder + u'/' + name;
            if (const QString why = platform::writeFileAtomically(path, bytes); !why.isEmpty())
                throw DownloadError("Could not write " + path.toStdString() + ": " + why.toStdString());
            // Comes after the write because the thumbnail is made from the saved file's path.
            co_await ImageHelper::createThumbnail(path);
            names << name;
        }
        NoteDeltaOptions options;
        options.creationDateTime = QDateTime::currentDateTime();
        options.images = names.join(u',');
        notes << Note::fromDelta(now.addDays(-i), oneInsert(names.join(u',') + u'\n'), i % 6,
                                 QStringLiteral("Note #") + QString::number(i), std::move(options));
    }
    co_return notes;
}

void DebugDataUtils::setPicturesBaseAddressProvider(BaseAddressProvider provider)
{
    // An empty provider restores the host lookup; storing it as it is would make the next call
    // throw.
    baseAddressProvider() = provider ? std::move(provider) : BaseAddressProvider(baseAddressFromHost);
}

} // namespace diary
