#pragma once
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace backup {

// The engine's accessors of the app's preferences store (the shared instance).
namespace preferences {
bool getBool(const QString& key, bool defaultValue);
std::optional<qint64> getInt(const QString& key);
QStringList getStringList(const QString& key);
QString getString(const QString& key);
QCoro::Task<void> setBool(const QString& key, bool value);
QCoro::Task<void> setInt(const QString& key, qint64 value);
QCoro::Task<void> setStringList(const QString& key, const QStringList& value);
QCoro::Task<void> setString(const QString& key, const QString& value);
} // namespace preferences

} // namespace backup
