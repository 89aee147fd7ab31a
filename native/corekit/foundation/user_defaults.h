#pragma once
#include "corekit_export.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <mutex>

namespace corekit {

// The native frameworks' user defaults: property-list values by key, kept in one XML property
// list that is written again (to a temporary file, then renamed) on every change, so a killed
// process loses nothing it was told. Values keep their kinds. A registration domain supplies
// values for keys that were never written; it is never stored. Safe to use from any thread.
class COREKIT_EXPORT UserDefaults {
public:
    // Backed by the file at `path`; an empty path keeps everything in memory (the test double).
    // A file that cannot be read as a property-list dictionary is moved aside and the store
    // starts empty.
    explicit UserDefaults(QString path = {});

    // The process-wide store, in the app's support folder, created on first use.
    static std::shared_ptr<UserDefaults> standard();
    // Replaces the process-wide store (tests, or a host that keeps it elsewhere).
    static void setStandard(std::shared_ptr<UserDefaults> defaults);
    static QString standardPath();

    // The written value, else the registered one; an invalid QVariant when neither exists.
    QVariant object(const QString& key) const;
    // Stores `value`. A value a property list cannot carry is refused (false, nothing changes).
    bool set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void registerDefaults(const QVariantMap& defaults);

    // The registered values overlaid by the written ones.
    QVariantMap dictionaryRepresentation() const;
    QVariantMap persistentDomain() const;
    const QString& path() const { return m_path; }
    // Where a corrupt file was moved at load, if it was.
    QString movedAsidePath() const;

private:
    void load();
    void save(); // with m_mutex held

    const QString m_path;
    mutable std::mutex m_mutex;
    QVariantMap m_values;
    QVariantMap m_registered;
    QString m_movedAside;
};

} // namespace corekit
