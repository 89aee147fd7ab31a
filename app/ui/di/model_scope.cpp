/*
 * Creates the app's long-lived models on demand and remembers them in order of creation. get()
 * first searches the models already made, then the provider table, and runs the matching factory.
 * dispose() walks the record backwards and deletes just the models the scope owns; a later get()
 * would create them afresh.
 */
#include "model_scope.h"

#include "launch_model.h"
#include "notes_model_singleton.h"
#include "privacy_model.h"
#include "service/preferences_service.h"
#include "service/user_name_field.h"
#include "settings_model.h"
#include "daily_reminders/daily_reminder_model.h"
#include "daily_reminders/themes_reminder_model.h"
#include "secure_access/secure_access_model.h"
#include "service/templates/templates_model.h"

#include <QJSEngine>
#include <locator/service_locator.h>
#include <stdexcept>

namespace diary {

namespace {

// Records the factory under typeid(T), the same key get<T>() asks with. The match is exact: asking
// for a base class of a provided model finds nothing.
template <typename T>
ModelScope::Provider provider(const char* name, std::function<QObject*()> create, bool owned = true)
{
    return {name, typeid(T), std::move(create), owned};
}

// None of the host's notifications is read until the notifications bridge exists.
QCoro::Task<std::optional<QString>> noLaunchPayload()
{
    co_return std::nullopt;
}

} // namespace

const std::vector<ModelScope::Provider>& ModelScope::providers()
{
    static const std::vector<Provider> table = {
        // The same instance the backup engine reads.
        provider<NotesModel>(
            "NotesModel", [] { return &NotesModel::instance(); }, false),
        provider<SettingsModel>("SettingsModel",
                                [] {
                                    // The services are fetched when the factory runs, not when the
                                    // table is built, so they must be registered before the first
                                    // read of SettingsModel.
                                    auto& locator = platform::ServiceLocator::instance();
                                    return new SettingsModel(locator.get<PreferencesService>(),
                                                             locator.get<UserNameField>());
                                }),
        provider<PrivacyModel>("PrivacyModel", [] { return new PrivacyModel; }),
        provider<LaunchModel>("LaunchModel", [] { return new LaunchModel(noLaunchPayload); }),
        provider<SecureAccessModel>("SecureAccessModel", [] { return new SecureAccessModel; }),
        provider<DailyReminderModel>("DailyReminderModel", [] { return new DailyReminderModel; }),
        provider<ThemesReminderModel>("ThemesReminderModel", [] { return new ThemesReminderModel; }),
        provider<TemplatesModel>("TemplatesModel", [] { return new TemplatesModel; }),
    };
    return table;
}

ModelScope& ModelScope::instance()
{
    static ModelScope scope;
    return scope;
}

bool ModelScope::isCreated(std::type_index type) const
{
    for (const auto& c : m_created)
        if (c.type == type)
            return true;
    return false;
}

QObject* ModelScope::get(std::type_index type)
{
    for (const auto& c : m_created)
        if (c.type == type)
            return c.model;
    for (const auto& p : providers()) {
        if (p.type == type) {
            QObject* model = p.create();
            // The scope decides when a model dies; a QML engine that was handed one must not
            // delete it.
            QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
            // Recorded only once the factory has returned. If a factory asks the scope for another
            // model, that one is listed first and so deleted later than the model that needed it.
            m_created.push_back({type, model, p.owned});
            return model;
        }
    }
    throw std::logic_error(std::string("no model provided as ") + type.name());
}

void ModelScope::dispose()
{
    while (!m_created.empty()) {
        const Created last = m_created.back();
        // Taken off the list before the delete, so a destructor that asks the scope cannot be
        // given the model being destroyed.
        m_created.pop_back();
        if (last.owned)
            delete last.model;
    }
}

} // namespace diary
