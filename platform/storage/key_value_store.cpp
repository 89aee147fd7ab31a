/*
 * Holds typed values in memory, in file order with a hash index beside them, and writes them all
 * back as one JSON object. Loading streams the parsed file through FileReader into put. A write
 * changes memory at once, then joins the waiters of one commit that a zero timer runs on the next
 * turn of the event loop. The commit replaces the whole file, settles the last-committed copy that
 * a failure falls back to, and only then completes the waiting tasks. Each change to the places in
 * m_values must be matched in m_index, or lookups reach the wrong entry.
 */
#include "key_value_store.h"

#include "async/error_sink.h"
#include "atomic_file.h"
#include "paths/app_paths.h"
#include "json/json_reader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

namespace platform {

using json = nlohmann::ordered_json;

StoreWriteError::StoreWriteError(const QString& message, bool diskFull)
    : Exception(message.toStdString())
    , m_diskFull(diskFull) {}

namespace {
class CorruptStoreError : public Exception {
public:
    using Exception::Exception;
};

std::shared_ptr<KeyValueStore>& sharedSlot() {
    static std::shared_ptr<KeyValueStore> store;
    return store;
}
std::shared_ptr<KeyValueStore>& defaultsSlot() {
    static std::shared_ptr<KeyValueStore> store;
    return store;
}
} // namespace

KeyValueStore::KeyValueStore(QString path, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path)) {
    load();
}

KeyValueStore::~KeyValueStore() {
    // The pending timer does not fire once this object is gone, so a scheduled commit runs here or
    // its writes are lost.
    if (m_commitScheduled)
        commit();
}

std::shared_ptr<KeyValueStore> KeyValueStore::shared() {
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<KeyValueStore>(AppPaths::applicationSupport() +
                                               QStringLiteral("/preferences.json"));
    return slot;
}

std::shared_ptr<KeyValueStore> KeyValueStore::userDefaults() {
    auto& slot = defaultsSlot();
    if (!slot)
        slot = std::make_shared<KeyValueStore>(AppPaths::applicationSupport() +
                                               QStringLiteral("/user_defaults.json"));
    return slot;
}

void KeyValueStore::resetShared() {
    for (auto* slot : {&sharedSlot(), &defaultsSlot()}) {
        // Committed before the slot lets go: a caller that still holds the store would put off its
        // destructor, and the commit made there.
        if (*slot)
            (*slot)->flushNow();
        slot->reset();
    }
}

namespace {
// Reads the file's one object as it is parsed, each value straight into the store: a parsed
// document of many keys would search its keys once per key.
class FileReader : public nlohmann::json_sax<json> {
public:
    explicit FileReader(std::function<void(const QString&, KeyValueStore::Value)> put)
        : m_put(std::move(put)) {}
    bool complete() const { return m_complete; }

    bool null() override { return unknownKind(); }
    bool boolean(bool value) override { return scalar(value); }
    // Whole numbers and reals arrive as separate events, so 1 is kept as qint64 and 1.0 as double.
    bool number_integer(number_integer_t value) override { return scalar(qint64(value)); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(qint64(value)); }
    bool number_float(number_float_t value, const string_t&) override { return scalar(double(value)); }
    bool string(string_t& value) override {
        if (m_inList) {
            m_list << QString::fromStdString(value);
            return true;
        }
        return scalar(QString::fromStdString(value));
    }
    bool binary(binary_t&) override { return unknownKind(); }
    bool start_object(std::size_t) override {
        // Only the outermost object is taken; one nested in it arrives at depth 1 and is refused,
        // which is why a depth of 0 or 1 is enough.
        if (m_depth == 0 && !m_complete) {
            m_depth = 1;
            return true;
        }
        return unknownKind();
    }
    bool key(string_t& key) override {
        // The name arrives before its value and waits here until a scalar or the end of a list
        // stores it.
        m_key = key;
        return true;
    }
    bool end_object() override {
        m_depth = 0;
        m_complete = true;
        return true;
    }
    bool start_array(std::size_t) override {
        if (m_depth != 1 || m_inList)
            return unknownKind();
        m_inList = true;
        m_list.clear();
        return true;
    }
    bool end_array() override {
        // The list is stored once, when whole, so an empty array still gives its key an empty
        // list. Clearing the flag lets the next value count as a scalar again.
        m_inList = false;
        m_put(QString::fromStdString(m_key), m_list);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        throw CorruptStoreError(e.what());
    }

private:
    template <typename T> bool scalar(T value) {
        if (m_depth == 0)
            throw CorruptStoreError("not a JSON object");
        if (m_inList)
            throw CorruptStoreError("list of " + m_key + " holds a non-text item");
        m_put(QString::fromStdString(m_key), std::move(value));
        return true;
    }
    bool unknownKind() {
        if (m_depth == 0)
            throw CorruptStoreError("not a JSON object");
        if (m_inList)
            throw CorruptStoreError("list of " + m_key + " holds a non-text item");
        throw CorruptStoreError("value of " + m_key + " has an unknown kind");
    }

    std::function<void(const QString&, KeyValueStore::Value)> m_put;
    int m_depth = 0;
    bool m_complete = false;
    bool m_inList = false;
    std::string m_key;
    QStringList m_list;
};
} // namespace

void KeyValueStore::put(const QString& key, Value value) {
    // A known key keeps its place, so no other index changes. A new key is indexed at the size
    // before the append: with three entries held, it gets place 3.
    if (const qsizetype at = indexOf(key); at >= 0) {
        m_values[std::size_t(at)].second = std::move(value);
        return;
    }
    m_index.insert(key, qsizetype(m_values.size()));
    m_values.emplace_back(key, std::move(value));
}

// Needed whenever entries leave or the vector is replaced, as later places shift: removing place 1
// of four moves places 2 and 3 to 1 and 2.
void KeyValueStore::reindex() {
    m_index.clear();
    for (std::size_t i = 0; i < m_values.size(); ++i)
        m_index.insert(m_values[i].first, qsizetype(i));
}

void KeyValueStore::load() {
    QFile file(m_path);
    // No file yet is an ordinary first start: the store is empty, and nothing is reported or
    // moved.
    if (!file.exists())
        return;
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw CorruptStoreError("cannot read " + m_path.toStdString());
        const QByteArray bytes = file.readAll();
        file.close();
        // A key the file holds twice takes its last value, in its first place.
        FileReader reader([this](const QString& key, Value value) { put(key, std::move(value)); });
        readJsonEvents(std::string_view(bytes.constData(), std::size_t(bytes.size())), reader,
                       JsonLimits::settings());
        if (!reader.complete())
            throw CorruptStoreError("not a JSON object");
        // Reached only after the whole file has parsed; a failed commit returns the store to this
        // copy.
        m_committed = m_values;
    } catch (...) {
        // Values put before the fault was met go too, so the store holds either the whole file or
        // nothing.
        m_values.clear();
        m_index.clear();
        m_movedAside = m_path + QStringLiteral(".corrupt-") +
                       QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
        QFile::rename(m_path, m_movedAside);
        // Thrown and caught at once to obtain an exception pointer for the sink. While the message
        // is being built, current_exception is still the original read failure, whose text goes
        // into it.
        try {
            throw CorruptStoreError("The settings file " + m_path.toStdString() + " could not be read (" +
                                    describe(std::current_exception()) + "); it was moved to " +
                                    m_movedAside.toStdString() + " and the settings start empty.");
        } catch (...) {
            reportError(std::current_exception(), false);
        }
        // Loading runs inside the constructor, before a caller can connect to the signal, so it is
        // emitted from the event loop instead.
        QTimer::singleShot(0, this, [this] { Q_EMIT corruptFileMovedAside(m_movedAside); });
    }
}

namespace {
template <typename T>
std::optional<T> find(const std::vector<std::pair<QString, KeyValueStore::Value>>& values, qsizetype at) {
    // A missing key (-1) and a value of another kind both give nullopt; nothing is converted, so
    // getDouble does not find a stored qint64.
    if (at >= 0)
        if (const T* p = std::get_if<T>(&values[std::size_t(at)].second))
            return *p;
    return std::nullopt;
}
} // namespace

std::optional<bool> KeyValueStore::getBool(const QString& key) const {
    return find<bool>(m_values, indexOf(key));
}
std::optional<qint64> KeyValueStore::getInt(const QString& key) const {
    return find<qint64>(m_values, indexOf(key));
}
std::optional<double> KeyValueStore::getDouble(const QString& key) const {
    return find<double>(m_values, indexOf(key));
}
std::optional<QString> KeyValueStore::getString(const QString& key) const {
    return find<QString>(m_values, indexOf(key));
}
std::optional<QStringList> KeyValueStore::getStringList(const QString& key) const {
    return find<QStringList>(m_values, indexOf(key));
}

bool KeyValueStore::contains(const QString& key) const {
    return indexOf(key) >= 0;
}

QStringList KeyValueStore::keys() const {
    QStringList out;
    for (const auto& [k, v] : m_values)
        out << k;
    return out;
}

namespace {
QCoro::Task<void> failedWrite(QString message) {
    throw StoreWriteError(message);
    // Makes this function a coroutine, so the exception is kept in the returned task and thrown
    // where it is awaited, not out of set.
    co_return;
}

QCoro::Task<void> alreadySaved() {
    co_return;
}
} // namespace

QCoro::Task<void> KeyValueStore::set(const QString& key, Value value) {
    // JSON has no NaN or infinity: written as null, it would make the whole file unreadable
    // at the next start. Refuse it and leave the store as it was.
    if (const double* real = std::get_if<double>(&value); real && !std::isfinite(*real))
        return failedWrite(
            QStringLiteral("Could not save %1: %2 is not a finite number").arg(key).arg(*real));
    if (const qsizetype at = indexOf(key); at >= 0) {
        // The file already holds it: several values are set to what they are at every start,
        // and each write waits for the disk.
        if (m_values[std::size_t(at)].second == value && !m_commitScheduled)
            return alreadySaved();
    }
    put(key, std::move(value));
    return scheduleCommit();
}

QCoro::Task<void> KeyValueStore::remove(const QString& key) {
    // Removing an absent key changes nothing in memory but still schedules a commit, and its task
    // waits for that.
    if (indexOf(key) >= 0) {
        std::erase_if(m_values, [&](const auto& kv) { return kv.first == key; });
        reindex();
    }
    return scheduleCommit();
}

QCoro::Task<void> KeyValueStore::clear() {
    m_values.clear();
    m_index.clear();
    return scheduleCommit();
}

QCoro::Task<void> KeyValueStore::flush() {
    // With nothing scheduled there is nothing to wait for. Otherwise this joins the pending
    // commit's waiters, and fails with them if that commit fails.
    if (!m_commitScheduled)
        co_return;
    Completer<Done> done;
    m_waiters.push_back(done);
    co_await done;
}

QCoro::Task<void> KeyValueStore::scheduleCommit() {
    Completer<Done> done;
    m_waiters.push_back(done);
    // Only the first write of a turn starts a timer: three writes in a row leave three waiters and
    // cause one file write.
    if (!m_commitScheduled) {
        m_commitScheduled = true;
        QTimer::singleShot(0, this, [this] {
            // flushNow may have committed in the meantime; the flag is then down and the timer
            // writes nothing.
            if (m_commitScheduled)
                commit();
        });
    }
    co_await done;
}

void KeyValueStore::flushNow() {
    if (m_commitScheduled)
        commit();
}

void KeyValueStore::commit() {
    // The flag and the waiters are reset before any task completes: code resumed below may write
    // again, and that write needs a commit of its own.
    m_commitScheduled = false;
    auto waiters = std::move(m_waiters);
    m_waiters.clear();

    // The keys are unique: each goes on the end, unsearched (a search per key would make a
    // file of many keys cost their square).
    json doc = json::object();
    // ordered_json keeps an object's members in a class derived from this vector, and the cast
    // reaches the plain append that skips the key search.
    auto& members =
        static_cast<std::vector<std::pair<const std::string, json>>&>(doc.get_ref<json::object_t&>());
    for (const auto& [k, v] : m_values) {
        json& slot = members.emplace_back(k.toStdString(), json()).second;
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>) {
                    slot = value.toStdString();
                } else if constexpr (std::is_same_v<T, QStringList>) {
                    slot = json::array();
                    for (const auto& item : value)
                        slot.push_back(item.toStdString());
                } else {
                    slot = value;
                }
            },
            v);
    }
    const std::string text = doc.dump(2);

    std::exception_ptr failure;
    // The result needs no check: if the folder is still missing, the write below fails and gives
    // the reason.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    int error = 0;
    if (const QString why = writeFileAtomically(m_path, QByteArray::fromStdString(text), 0600, &error);
        !why.isEmpty())
        failure = std::make_exception_ptr(StoreWriteError(
            QStringLiteral("Could not save settings to %1: %2").arg(m_path, why), isNoSpaceError(error)));
    if (failure) {
        // If the file holds a=1 and a commit of a=2 and b=3 fails, a is 1 again and b is gone.
        // Places may differ in the restored copy, hence the reindex.
        m_values = m_committed;
        reindex();
    } else {
        m_committed = m_values;
    }
    // Waiters come last, so a resumed writer already reads the settled values, kept or taken back.
    for (auto& w : waiters) {
        if (failure)
            w.fail(failure);
        else
            w.complete({});
    }
}

} // namespace platform

#include "moc_key_value_store.cpp"
