/*
 * Reads and writes the string preference "username" through a shared preferences service, which
 * must not be null; no copy is held, so a later read sees the new name.
 */
#pragma once
#include "preferences_service.h"

#include <memory>

namespace diary {

// The name the user gave.
class UserNameField {
public:
    explicit UserNameField(std::shared_ptr<PreferencesService> prefs)
        : m_prefs(std::move(prefs))
    {
    }
    QString value() const { return m_prefs->getString(QStringLiteral("username")); }
    QCoro::Task<void> setUsername(const QString& name) { return m_prefs->setString(QStringLiteral("username"), name); }

private:
    std::shared_ptr<PreferencesService> m_prefs;
};

} // namespace diary
