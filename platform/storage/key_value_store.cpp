#include "key_value_store.h"

#include "async/error_sink.h"
#include "atomic_file.h"
#include "paths/app_paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <nlohmann/json.hpp>

namespace platform {

using json = nlohmann::ordered_json;

StoreWriteError::StoreWriteError(const QString& message, bool diskFull)
    : Exception(message.toStdString())
    , m_diskFull(diskFull)
{
}

namespace {
class CorruptStoreError : public Exception {
public:
    using Exception::Exception;
};

std::shared_ptr<KeyValueStore>& sharedSlot()
{
    static std::shared_ptr<KeyValueStore> store;
    return store;
}
std::shared_ptr<KeyValueStore>& defaultsSlot()
{
    static std::shared_ptr<KeyValueStore> store;
    return store;
}
} // namespace

KeyValueStore::KeyValueStore(QString path, QObject* parent)
    : QObject(parent)
    , m_path(std::move(path))
{
    load();
}

KeyValueStore::~KeyValueStore()
{
    if (m_commitScheduled)
        commit();
}

std::shared_ptr<KeyValueStore> KeyValueStore::shared()
{
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<KeyValueStore>(AppPaths::applicationSupport() + QStringLiteral("/preferences.json"));
    return slot;
}

std::shared_ptr<KeyValueStore> KeyValueStore::userDefaults()
{
    auto& slot = defaultsSlot();
    if (!slot)
        slot = std::make_shared<KeyValueStore>(AppPaths::applicationSupport() + QStringLiteral("/user_defaults.json"));
    return slot;
}

void KeyValueStore::resetShared()
{
    for (auto* slot : {&sharedSlot(), &defaultsSlot()}) {
        if (*slot)
            (*slot)->flushNow();
        slot->reset();
    }
}

void KeyValueStore::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw CorruptStoreError("cannot read " + m_path.toStdString());
        const QByteArray bytes = file.readAll();
        file.close();
        const json doc = json::parse(bytes.constData(), bytes.constData() + bytes.size());
        if (!doc.is_object())
            throw CorruptStoreError("not a JSON object");
        for (const auto& [key, v] : doc.items()) {
            const QString k = QString::fromStdString(key);
            if (v.is_boolean())
                m_values.emplace_back(k, v.get<bool>());
            else if (v.is_number_integer())
                m_values.emplace_back(k, v.get<qint64>());
            else if (v.is_number_float())
                m_values.emplace_back(k, v.get<double>());
            else if (v.is_string())
                m_values.emplace_back(k, QString::fromStdString(v.get<std::string>()));
            else if (v.is_array()) {
                QStringList list;
                for (const auto& item : v) {
                    if (!item.is_string())
                        throw CorruptStoreError("list of " + key + " holds a non-text item");
                    list << QString::fromStdString(item.get<std::string>());
                }
                m_values.emplace_back(k, list);
            } else {
                throw CorruptStoreError("value of " + key + " has an unknown kind");
            }
        }
    } catch (...) {
        m_values.clear();
        m_movedAside = m_path + QStringLiteral(".corrupt-") +
                       QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
        QFile::rename(m_path, m_movedAside);
        try {
            throw CorruptStoreError("The settings file " + m_path.toStdString() + " could not be read (" +
                                    describe(std::current_exception()) + "); it was moved to " +
                                    m_movedAside.toStdString() + " and the settings start empty.");
        } catch (...) {
            reportError(std::current_exception(), false);
        }
        QTimer::singleShot(0, this, [this] { Q_EMIT corruptFileMovedAside(m_movedAside); });
    }
}

namespace {
template <typename T>
std::optional<T> find(const std::vector<std::pair<QString, KeyValueStore::Value>>& values, const QString& key)
{
    for (const auto& [k, v] : values)
        if (k == key)
            if (const T* p = std::get_if<T>(&v))
                return *p;
    return std::nullopt;
}
} // namespace

std::optional<bool> KeyValueStore::getBool(const QString& key) const { return find<bool>(m_values, key); }
std::optional<qint64> KeyValueStore::getInt(const QString& key) const { return find<qint64>(m_values, key); }
std::optional<double> KeyValueStore::getDouble(const QString& key) const { return find<double>(m_values, key); }
std::optional<QString> KeyValueStore::getString(const QString& key) const { return find<QString>(m_values, key); }
std::optional<QStringList> KeyValueStore::getStringList(const QString& key) const
{
    return find<QStringList>(m_values, key);
}

bool KeyValueStore::contains(const QString& key) const
{
    for (const auto& [k, v] : m_values)
        if (k == key)
            return true;
    return false;
}

QStringList KeyValueStore::keys() const
{
    QStringList out;
    for (const auto& [k, v] : m_values)
        out << k;
    return out;
}

namespace {
QCoro::Task<void> failedWrite(QString message)
{
    throw StoreWriteError(message);
    co_return;
}

QCoro::Task<void> alreadySaved()
{
    co_return;
}
} // namespace

QCoro::Task<void> KeyValueStore::set(const QString& key, Value value)
{
    // JSON has no NaN or infinity: written as null, it would make the whole file unreadable
    // at the next start. Refuse it and leave the store as it was.
    if (const double* real = std::get_if<double>(&value); real && !std::isfinite(*real))
        return failedWrite(QStringLiteral("Could not save %1: %2 is not a finite number").arg(key).arg(*real));
    bool replaced = false;
    for (auto& [k, v] : m_values) {
        if (k == key) {
            // The file already holds it: several values are set to what they are at every
            // start, and each write waits for the disk.
            if (v == value && !m_commitScheduled && !m_fileBehind)
                return alreadySaved();
            v = value;
            replaced = true;
            break;
        }
    }
    if (!replaced)
        m_values.emplace_back(key, std::move(value));
    return scheduleCommit();
}

QCoro::Task<void> KeyValueStore::remove(const QString& key)
{
    std::erase_if(m_values, [&](const auto& kv) { return kv.first == key; });
    return scheduleCommit();
}

QCoro::Task<void> KeyValueStore::clear()
{
    m_values.clear();
    return scheduleCommit();
}

QCoro::Task<void> KeyValueStore::flush()
{
    if (!m_commitScheduled)
        co_return;
    Completer<Done> done;
    m_waiters.push_back(done);
    co_await done;
}

QCoro::Task<void> KeyValueStore::scheduleCommit()
{
    Completer<Done> done;
    m_waiters.push_back(done);
    if (!m_commitScheduled) {
        m_commitScheduled = true;
        QTimer::singleShot(0, this, [this] {
            if (m_commitScheduled)
                commit();
        });
    }
    co_await done;
}

void KeyValueStore::flushNow()
{
    if (m_commitScheduled)
        commit();
}

void KeyValueStore::commit()
{
    m_commitScheduled = false;
    auto waiters = std::move(m_waiters);
    m_waiters.clear();

    json doc = json::object();
    for (const auto& [k, v] : m_values) {
        const std::string key = k.toStdString();
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, QString>) {
                    doc[key] = value.toStdString();
                } else if constexpr (std::is_same_v<T, QStringList>) {
                    json list = json::array();
                    for (const auto& item : value)
                        list.push_back(item.toStdString());
                    doc[key] = std::move(list);
                } else {
                    doc[key] = value;
                }
            },
            v);
    }
    const std::string text = doc.dump(2);

    std::exception_ptr failure;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    int error = 0;
    if (const QString why = writeFileAtomically(m_path, QByteArray::fromStdString(text), 0600, &error); !why.isEmpty())
        failure = std::make_exception_ptr(
            StoreWriteError(QStringLiteral("Could not save settings to %1: %2").arg(m_path, why), isNoSpaceError(error)));
    m_fileBehind = bool(failure);
    for (auto& w : waiters) {
        if (failure)
            w.fail(failure);
        else
            w.complete({});
    }
}

} // namespace platform

#include "moc_key_value_store.cpp"
