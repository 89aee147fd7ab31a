/*
 * Converts a notification record into the CBOR map sent to the host, into a one-shot copy for
 * trying it out, and into a line of log text. The nested maps are built first and then inserted
 * into the outer one. Optional fields that are unset go out as null rather than being left out, so
 * a reader of the map finds the same keys for each record. None of the conversions changes the
 * record itself.
 */
#include "native_notification.h"

#include <QCborArray>
#include <time/clock.h>

namespace diary {
namespace {
// Both branches name QCborValue because the conditional needs one common type. An unset flag
// becomes null and so stays distinct from false.
template <typename T> QCborValue orNone(const std::optional<T>& value) {
    return value ? QCborValue(*value) : QCborValue(nullptr);
}
} // namespace

QCborMap NativeNotification::toMap() const {
    QCborMap android;
    android.insert(QStringLiteral("icon"), androidSpecific.icon);
    android.insert(QStringLiteral("priority"), androidSpecific.priority.value);
    // The packed colour goes out as four channels of 0 to 255: 0xFF336699 gives alpha 255, red 51,
    // green 102 and blue 153.
    android.insert(QStringLiteral("colorAlpha"), qAlpha(androidSpecific.color));
    android.insert(QStringLiteral("colorRed"), qRed(androidSpecific.color));
    android.insert(QStringLiteral("colorGreen"), qGreen(androidSpecific.color));
    android.insert(QStringLiteral("colorBlue"), qBlue(androidSpecific.color));

    QCborMap ios;
    ios.insert(QStringLiteral("presentAlert"), orNone(iosSpecific.presentAlert));
    ios.insert(QStringLiteral("presentSound"), orNone(iosSpecific.presentSound));
    ios.insert(QStringLiteral("presentBadge"), orNone(iosSpecific.presentBadge));
    ios.insert(QStringLiteral("sound"), orNone(iosSpecific.sound));

    // Stays null when there are no variants; a list that is set but empty goes out as an empty map
    // instead.
    QCborValue variants(nullptr);
    if (titleVariants) {
        QCborMap map;
        // Inserting a key again overwrites its value, so of two variants with the same key the
        // later text wins.
        for (const auto& [key, text] : *titleVariants)
            map.insert(key, text);
        variants = map;
    }

    QCborMap timeMap;
    timeMap.insert(QStringLiteral("hour"), time.hour);
    timeMap.insert(QStringLiteral("minute"), time.minute);
    timeMap.insert(QStringLiteral("second"), time.second);

    QCborMap map;
    map.insert(QStringLiteral("id"), id);
    map.insert(QStringLiteral("body"), body);
    map.insert(QStringLiteral("payload"), payload);
    map.insert(QStringLiteral("repeat"), repeat);
    map.insert(QStringLiteral("androidSpecific"), android);
    map.insert(QStringLiteral("iosSpecific"), ios);
    map.insert(QStringLiteral("logText"), logText);
    map.insert(QStringLiteral("title"), orNone(title));
    map.insert(QStringLiteral("titleVariants"), variants);
    map.insert(QStringLiteral("isBigText"), isBigText);
    map.insert(QStringLiteral("repeatPeriod"),
               repeatPeriod ? QCborValue(*repeatPeriod) : QCborValue(nullptr));
    // Milliseconds since the epoch do not depend on the time zone, unlike the hour, minute and
    // second beside them.
    map.insert(QStringLiteral("date"), date.toMSecsSinceEpoch());
    map.insert(QStringLiteral("time"), timeMap);
    return map;
}

NativeNotification NativeNotification::toDebug() const {
    return toDebug(platform::Clock::current()->now());
}

// Starts from a default record and copies field by field. repeatPeriod is left unset, which goes
// with repeat being false. The result is a plain NativeNotification, so kindName no longer gives
// the subclass's name.
NativeNotification NativeNotification::toDebug(const QDateTime& now) const {
    NativeNotification debug;
    debug.id = id;
    debug.title = title;
    debug.titleVariants = titleVariants;
    debug.body = body;
    debug.payload = payload;
    debug.date = date;
    debug.androidSpecific = androidSpecific;
    debug.iosSpecific = iosSpecific;
    debug.logText = logText;
    debug.repeat = false;
    debug.isBigText = true;
    // The second is added to the full date and time, so it carries over: 21:59:59 gives 22:0:0.
    const QTime at = now.toLocalTime().addSecs(1).time();
    debug.time = {at.hour(), at.minute(), at.second()};
    return debug;
}

// Numbers are not padded, so five past nine reads 9:5:0. kindName is virtual and puts the
// subclass's name in the text.
QString NativeNotification::toString() const {
    // Concatenated, not formatted: titles may hold placeholders of their own.
    return QStringLiteral("id=>") + QString::number(id) + QStringLiteral(" date=> ") +
           date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" time=> ") +
           QString::number(time.hour) + u':' + QString::number(time.minute) + u':' +
           QString::number(time.second) + QStringLiteral(" repeat=> ") +
           (repeat ? QStringLiteral("true") : QStringLiteral("false")) + u' ' + kindName() +
           QStringLiteral(" title=> ") + title.value_or(QStringLiteral("null"));
}

} // namespace diary
