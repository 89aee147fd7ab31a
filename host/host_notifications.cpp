/*
 * Keeps scheduled notifications, each a request with the moment it is next due, and emits
 * `delivered` when that moment comes. Changes to the list are saved to the store file and followed
 * by arm, which sets a timer for the earliest entry; the timer runs fireDue, which delivers, moves
 * repeats on and arms again. nextDelivery computes the moments for new, repeating and missed
 * requests. The last delivery of each id is stored too, so that a launch from a notification can
 * find its payload.
 */
#include "host_notifications.h"

#include "localizations/localization_strings.h"

#include <QFile>
#include <QRandomGenerator>
#include <nlohmann/json.hpp>
#include <storage/atomic_file.h>
#include <time/clock.h>
#include <time/local_time.h>

#include <algorithm>
#include <cstdio>
#include <json/json_reader.h>
#include <limits>
#include <stdexcept>

namespace host {
namespace {

// Long waits are cut into pieces so that a changed clock or a suspend is noticed.
constexpr qint64 maxWaitMs = 60 * 60 * 1000;
// A one-time request 59,999 ms late is still delivered; at 60,000 ms it is dropped.
constexpr qint64 lateGraceMs = 60 * 1000;

// These three are keys of the store file: a changed one would make load miss what an earlier run
// saved.
const QString kPending = QStringLiteral("pending");
const QString kDelivered = QStringLiteral("delivered");
const QString kPermission = QStringLiteral("permission");

// What a record may hold: moments within the years 1970 to 9999, times of day on the clock,
// and a repeat period of whole days within a year. Anything else could never be delivered
// (or, for a huge period, would be stepped through for ever).
constexpr qint64 maxRepeatPeriodDays = 366;
const qint64 maxMomentMs =
    QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch();

bool isMoment(const QCborValue& value) {
    return value.isInteger() && value.toInteger() >= 0 && value.toInteger() <= maxMomentMs;
}

// Why a request cannot be kept, none when it can.
std::optional<std::string> problemOf(const QCborValue& value) {
    if (!value.isMap())
        return "a request is not a map";
    const QCborMap m = value.toMap();
    const QCborValue id = m.value(QStringLiteral("id"));
    // deliveryFor narrows the id to int, so a wider one would come out as a different id.
    if (!id.isInteger() || id.toInteger() < std::numeric_limits<int>::min() ||
        id.toInteger() > std::numeric_limits<int>::max())
        return "\"id\" is not an integer of 32 bits";
    if (!m.value(QStringLiteral("date")).isInteger())
        return "\"date\" is not an integer";
    if (!isMoment(m.value(QStringLiteral("date"))))
        return "\"date\" is not within the years 1970 to 9999";
    const QCborValue time = m.value(QStringLiteral("time"));
    if (!time.isMap())
        return "\"time\" is not a map";
    const std::pair<const char*, qint64> fields[] = {{"hour", 23}, {"minute", 59}, {"second", 59}};
    // The limits are inclusive: hour 23 passes and 24 is refused, and so is second 60.
    for (const auto& [key, max] : fields) {
        const QCborValue field = time.toMap().value(QLatin1String(key));
        if (!field.isInteger())
            return "a field of \"time\" is not an integer";
        if (field.toInteger() < 0 || field.toInteger() > max)
            return std::string("\"time\" has an out-of-range ") + key;
    }
    if (!m.value(QStringLiteral("repeat")).isBool())
        return "\"repeat\" is not a boolean";
    const QCborValue period = m.value(QStringLiteral("repeatPeriod"));
    // A null or absent period is accepted, since a one-time request needs none.
    if (!(period.isNull() || period.isUndefined() || period.isInteger()))
        return "\"repeatPeriod\" is not an integer";
    if (period.isInteger() && (period.toInteger() < 1 || period.toInteger() > maxRepeatPeriodDays))
        return "\"repeatPeriod\" is not a count of days from 1 to 366";
    return std::nullopt;
}

void validate(const QCborValue& value) {
    if (const auto problem = problemOf(value))
        throw std::invalid_argument("schedule: " + *problem);
}

// The payload with the key of the title variant that was shown.
QString withVariantKey(const QString& payload, const QString& key) {
    // A payload that is not a JSON object is passed on unchanged, without the key. In an object, a
    // key already there is overwritten.
    auto json = platform::tryReadJson(payload.toStdString());
    if (!json || !json->is_object())
        return payload;
    (*json)["dailyReminderAnalyticsQuestionKey"] = key.toStdString();
    return QString::fromStdString(json->dump());
}

} // namespace

HostNotifications::HostNotifications(QString storePath, QObject* parent)
    : QObject(parent)
    , m_storePath(std::move(storePath))
    , m_clock(platform::Clock::current()) {
    // Loading comes first because arm looks for the earliest entry in the list that load fills.
    load();
    arm();
}

// Gives the first moment of the request that is not before `after`, `after` itself for a one-time
// request that is just late, or none when it is invalid or over.
std::optional<QDateTime> HostNotifications::nextDelivery(const QCborMap& request, const QDateTime& after) {
    if (problemOf(request))
        return std::nullopt;
    // Only the local calendar day of "date" counts; its time of day is dropped in favour of
    // "time".
    const QDate day = QDateTime::fromMSecsSinceEpoch(request.value(QStringLiteral("date")).toInteger())
                          .toLocalTime()
                          .date();
    const QCborMap t = request.value(QStringLiteral("time")).toMap();
    const QTime at(int(t.value(QStringLiteral("hour")).toInteger()),
                   int(t.value(QStringLiteral("minute")).toInteger()),
                   int(t.value(QStringLiteral("second")).toInteger()));
    if (!day.isValid() || !at.isValid())
        return std::nullopt;
    // A time the clock skips that night fires the skipped span later; one it shows twice, on its
    // first pass only.
    const QDateTime first = platform::localDateTime(day, at);
    // Equality counts as still to come, which is why fireDue asks from a second later.
    if (first >= after)
        return first;
    const bool repeats = request.value(QStringLiteral("repeat")).toBool();
    const qint64 period = request.value(QStringLiteral("repeatPeriod")).toInteger(0);
    if (!repeats || period <= 0) {
        // `first` is before `after` here. Thirty seconds late returns `after`, so the request is
        // due at once; two minutes late returns none.
        if (first.msecsTo(after) < lateGraceMs)
            return after;
        return std::nullopt;
    }
    // Whole periods past the first day, then one more if that is still before `after`.
    const qint64 periods = first.date().daysTo(after.date()) / period;
    // With a first day 1 at 09:00, a period of 7 and `after` on day 17 at 10:00, 16 / 7 gives 2
    // whole periods and day 15. That is before `after`, so one step moves it to day 22.
    QDateTime next = platform::localDateTime(first.date().addDays(periods * period), at);
    // One step normally passes `after`; the cap keeps the loop finite. Each step rebuilds the
    // moment from day and time, so the clock time holds across a daylight saving change.
    for (int step = 0; next.isValid() && next < after && step < 3; ++step)
        next = platform::localDateTime(next.date().addDays(period), at);
    if (!next.isValid() || next < after)
        return std::nullopt;
    return next;
}

void HostNotifications::schedule(const QCborArray& requests) {
    // The whole batch is checked before the list is touched: one bad request throws and leaves the
    // schedule as it was.
    for (const QCborValue& value : requests)
        validate(value);
    const QDateTime now = localNow();
    for (const QCborValue& value : requests) {
        const QCborMap request = value.toMap();
        const qint64 id = request.value(QStringLiteral("id")).toInteger();
        // A request replaces the pending one of the same id, also within one batch. The old one
        // goes even when the new one has no delivery left.
        m_pending.removeIf(
            [id](const Pending& p) { return p.request.value(QStringLiteral("id")).toInteger() == id; });
        if (const auto next = nextDelivery(request, now))
            m_pending.append({request, *next});
    }
    save();
    arm();
}

void HostNotifications::cancel(const QCborArray& ids) {
    qsizetype removed = 0;
    for (const QCborValue& id : ids) {
        const qint64 value = id.toInteger(-1);
        removed += m_pending.removeIf(
            [value](const Pending& p) { return p.request.value(QStringLiteral("id")).toInteger() == value; });
    }
    // The app cancels at every start; a file that would not change is not written (a disk sync).
    if (!removed)
        return;
    save();
    arm();
}

QCborArray HostNotifications::pending() const {
    QCborArray list;
    for (const Pending& p : m_pending) {
        QCborMap out;
        for (const char* key : {"id", "title", "titleVariants", "body"})
            out.insert(QLatin1String(key), p.request.value(QLatin1String(key)));
        // The next delivery, not the first day that the request named.
        out.insert(QStringLiteral("date"), p.next.toMSecsSinceEpoch());
        for (const char* key : {"payload", "repeat", "repeatPeriod"})
            out.insert(QLatin1String(key), p.request.value(QLatin1String(key)));
        // Keys the request did not carry travel as none.
        for (auto it = out.begin(); it != out.end(); ++it)
            if (it.value().isUndefined())
                it.value() = QCborValue(nullptr);
        list.append(out);
    }
    return list;
}

bool HostNotifications::requestPermission() {
    // Granted without asking, and stored so that load restores it at the next start.
    m_permission = QStringLiteral("authorized");
    save();
    return true;
}

std::optional<QCborMap> HostNotifications::lastDelivery(int id) const {
    const QCborValue last = m_lastDelivered.value(QString::number(id));
    if (!last.isMap())
        return std::nullopt;
    return last.toMap();
}

bool HostNotifications::launchFromNotification(int id) {
    const QCborValue last = m_lastDelivered.value(QString::number(id));
    // An id with no recorded delivery leaves any earlier launch details as they are.
    if (!last.isMap())
        return false;
    setLaunchPayload(last.toMap().value(QStringLiteral("payload")).toString(),
                     last.toMap().value(QStringLiteral("logText")).toString());
    return true;
}

void HostNotifications::setLaunchPayload(const QString& payload, const QString& logText) {
    QCborMap details;
    details.insert(QStringLiteral("notificationLaunchedApp"), true);
    details.insert(QStringLiteral("payload"), payload);
    details.insert(QStringLiteral("logText"), logText);
    m_launch = details;
}

Delivery HostNotifications::deliveryFor(const QCborMap& request) const {
    Delivery d;
    d.id = int(request.value(QStringLiteral("id")).toInteger());
    d.body = request.value(QStringLiteral("body")).toString();
    d.payload = request.value(QStringLiteral("payload")).toString();
    d.logText = request.value(QStringLiteral("logText")).toString();
    const QCborValue title = request.value(QStringLiteral("title"));
    const QCborValue variants = request.value(QStringLiteral("titleVariants"));
    // A fixed title wins over the variants; with neither, the title stays empty.
    if (title.isString()) {
        d.title = title.toString();
    } else if (variants.isMap() && !variants.toMap().isEmpty()) {
        const QCborMap map = variants.toMap();
        // For three variants, bounded gives 0 to 2, so the iterator stays short of the end; the
        // check for an empty map above is needed for that. The draw is made at each delivery, so a
        // repeat can change its title.
        const auto pick = map.begin() + QRandomGenerator::global()->bounded(int(map.size()));
        const QString key = pick.key().toString();
        // The weekday question names today, in the app's language.
        d.title =
            diary::LocalizationStrings::withReminderWeekday(key, pick.value().toString(), localNow().date());
        d.payload = withVariantKey(d.payload, key);
    }
    return d;
}

void HostNotifications::fireDue() {
    const QDateTime now = localNow();
    // Deliveries are collected here and emitted only after the loop: a slot may call schedule or
    // cancel, which would change the list under the iterator.
    QList<Delivery> due;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // Waits are capped at an hour, so a wake-up with nothing due is normal.
        if (it->next > now) {
            ++it;
            continue;
        }
        due.append(deliveryFor(it->request));
        const bool repeats = it->request.value(QStringLiteral("repeat")).toBool();
        // The extra second keeps nextDelivery from returning the moment just delivered: a daily
        // 09:00:00 fired on the dot is asked from 09:00:01 and gives tomorrow. Days missed during
        // a suspend are skipped, not delivered one by one. One-time requests do not ask, as the
        // late grace would give them another moment.
        const auto next = repeats ? nextDelivery(it->request, now.addSecs(1)) : std::nullopt;
        if (next) {
            it->next = *next;
            ++it;
        } else {
            it = m_pending.erase(it);
        }
    }
    // Taken from the finished delivery, so the payload holds the key of the title shown. A later
    // delivery of the same id replaces the record.
    for (const Delivery& d : due) {
        QCborMap last;
        last.insert(QStringLiteral("payload"), d.payload);
        last.insert(QStringLiteral("logText"), d.logText);
        m_lastDelivered.insert(QString::number(d.id), last);
    }
    if (!due.isEmpty())
        save();
    // List, file and timer are up to date before the slots run, so a slot that schedules anew
    // builds on the finished state.
    arm();
    for (const Delivery& d : due)
        Q_EMIT delivered(d);
}

QDateTime HostNotifications::localNow() const {
    return m_clock->now().toLocalTime();
}

void HostNotifications::arm() {
    // Earlier timers are not cancelled; the new number makes their callbacks do nothing. It is
    // raised even for an empty list, so that a timer left from a cancelled request stays quiet.
    const quint64 armed = ++m_armed;
    if (m_pending.isEmpty())
        return;
    const auto earliest =
        std::min_element(m_pending.begin(), m_pending.end(),
                         [](const Pending& a, const Pending& b) { return a.next < b.next; });
    // An overdue entry gives a negative wait, raised to 0. Three hours become one; fireDue then
    // finds nothing due and arms for the rest.
    const qint64 wait = std::clamp<qint64>(localNow().msecsTo(earliest->next), 0, maxWaitMs);
    m_clock->timers().singleShot(std::chrono::milliseconds(wait), this, [this, armed] {
        if (armed == m_armed)
            fireDue();
    });
}

void HostNotifications::load() {
    QFile file(m_storePath);
    // With no readable store the schedule starts empty.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Content that is not a map reads as an empty one.
    const QCborMap store = QCborValue::fromCbor(file.readAll()).toMap();
    m_permission = store.value(kPermission).toString(m_permission);
    m_lastDelivered = store.value(kDelivered).toMap();
    const QDateTime now = localNow();
    for (const QCborValue& value : store.value(kPending).toArray()) {
        const QCborMap entry = value.toMap();
        const QCborValue request = entry.value(QStringLiteral("request"));
        // A damaged or foreign record is dropped, never stepped through.
        std::optional<std::string> problem = problemOf(request);
        if (!problem && !isMoment(entry.value(QStringLiteral("next"))))
            problem = "\"next\" is not a moment within the years 1970 to 9999";
        if (problem) {
            std::fprintf(stderr, "host: dropped a stored notification of %s: %s\n", qPrintable(m_storePath),
                         problem->c_str());
            continue;
        }
        const QDateTime next =
            QDateTime::fromMSecsSinceEpoch(entry.value(QStringLiteral("next")).toInteger());
        // Missed while the host was not running: repeats go on from their next day, a one-time
        // notification only when it is just late.
        if (next >= now)
            m_pending.append({request.toMap(), next});
        else if (const auto later = nextDelivery(request.toMap(), now))
            m_pending.append({request.toMap(), *later});
    }
}

void HostNotifications::save() const {
    QCborArray pending;
    for (const Pending& p : m_pending) {
        QCborMap entry;
        entry.insert(QStringLiteral("request"), p.request);
        // Stored beside the request so that load can tell a missed delivery from one still ahead.
        // Counted from the epoch, the moment stays the same if the time zone changes.
        entry.insert(QStringLiteral("next"), p.next.toMSecsSinceEpoch());
        pending.append(entry);
    }
    // One file holds all three parts, so a save for any of them rewrites the others from memory.
    QCborMap store;
    store.insert(kPending, pending);
    store.insert(kDelivered, m_lastDelivered);
    store.insert(kPermission, m_permission);
    // The schedule kept on disk stays whole when it cannot be replaced.
    if (const QString why = platform::writeFileAtomically(m_storePath, QCborValue(store).toCbor());
        !why.isEmpty())
        std::fprintf(stderr, "host: cannot save the notifications to %s: %s\n", qPrintable(m_storePath),
                     qPrintable(why));
}

} // namespace host

#include "moc_host_notifications.cpp"
