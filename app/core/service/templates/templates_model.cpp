/*
 * Decides when the template tutorial, a template suggestion and the what's-new dialog are due, and
 * records that they were shown. The state is in the preferences and none is cached, so a decision
 * reflects the latest write. The tutorial moves through modes stored by name, while suggestions
 * are limited by launch number and by a list of templates already offered. A caller checks
 * `shouldShowTemplateSuggestion`, takes the template from `suggestionTemplate`, then reports it
 * with `setTemplateSuggestionShown`.
 */
#include "templates_model.h"

#include "service/preference_keys.h"
#include "service/preferences_service.h"

#include <QMetaEnum>
#include <locator/service_locator.h>

namespace diary {

namespace {
// Counts different templates offered over all launches, not per launch.
constexpr int maxSuggestions = 3;
}

// The enumerator's own name is the stored text, so renaming an enumerator makes values saved
// earlier unknown, and they then read as `first`.
QString templateTutorialModeName(TemplateTutorialMode mode) {
    return QString::fromLatin1(QMetaEnum::fromType<TemplateTutorialMode>().valueToKey(int(mode)));
}

TemplatesModel::TemplatesModel(QObject* parent)
    : TemplatesModel(platform::ServiceLocator::instance().get<PreferencesService>(), parent) {}

TemplatesModel::TemplatesModel(std::shared_ptr<PreferencesService> prefs, QObject* parent)
    : QObject(parent)
    , m_prefs(std::move(prefs)) {}

TemplateTutorialMode TemplatesModel::templateTutorialMode() const {
    // Kept in a local so that the pointer passed to `keyToValue` stays valid during the call.
    const QByteArray name = read(*m_prefs, prefs::templateTutorialMode).toLatin1();
    bool ok = false;
    const int value = QMetaEnum::fromType<TemplateTutorialMode>().keyToValue(name.constData(), &ok);
    // A name we do not know reads as the start, like a missing one.
    return ok ? TemplateTutorialMode(value) : TemplateTutorialMode::first;
}

bool TemplatesModel::shouldShowTemplateTutorial() const {
    return templateTutorialMode() != TemplateTutorialMode::none;
}

QCoro::Task<void> TemplatesModel::setTemplateScreenShown() {
    // Without this check, opening the screen after the tutorial has ended would bring it back from
    // `none` to `second`.
    if (templateTutorialMode() == TemplateTutorialMode::first)
        co_await setTemplateTutorialMode(TemplateTutorialMode::second);
}

QCoro::Task<void> TemplatesModel::onTemplateTutorialTryItTap() {
    // Writes `second` without looking at the current mode.
    return setTemplateTutorialMode(TemplateTutorialMode::second);
}

QCoro::Task<void> TemplatesModel::setTemplateTutorialShown(qint64 launchNumber) {
    // The local copy keeps the preferences alive if the model is destroyed while a write is
    // pending; no member is used after the first await.
    auto store = m_prefs;
    // The launch is stored before the mode. If this write fails, the exception leaves the
    // coroutine and the tutorial is not marked as done.
    co_await store->setInt(prefs::templateTutorialShownSession.key(), launchNumber);
    co_await store->setString(prefs::templateTutorialMode.key(),
                              templateTutorialModeName(TemplateTutorialMode::none));
}

QCoro::Task<void> TemplatesModel::setTemplateTutorialMode(TemplateTutorialMode mode) {
    return m_prefs->setString(prefs::templateTutorialMode.key(), templateTutorialModeName(mode));
}

bool TemplatesModel::shouldShowTemplateSuggestion(qint64 launchNumber) const {
    // With the tutorial shown in launch 5, launch 5 gives false here. Launch 6 passes on to the
    // size check, where two offered templates still allow another and three do not.
    if (launchNumber == read(*m_prefs, prefs::templateTutorialShownSession) ||
        launchNumber == read(*m_prefs, prefs::templateSuggestionShownSession))
        return false;
    return m_prefs->getStringList(prefs::templateSuggestionShownItems.key()).size() < maxSuggestions;
}

// Takes the first template in catalogue order that was not offered: with only "myDay" in the list
// it is `gratitudeJournal`. It does not apply the limit of three, and gives nullopt once the whole
// catalogue is listed.
std::optional<Template> TemplatesModel::suggestionTemplate() const {
    const QStringList shown = m_prefs->getStringList(prefs::templateSuggestionShownItems.key());
    for (const auto& t : TemplateCatalogue::all())
        if (!shown.contains(t.name))
            return t.value;
    return std::nullopt;
}

QCoro::Task<void> TemplatesModel::setTemplateSuggestionShown(qint64 launchNumber, Template value) {
    auto store = m_prefs;
    co_await store->setInt(prefs::templateSuggestionShownSession.key(), launchNumber);
    // Read after the await, so names added while the first write was pending are kept.
    QStringList shown = store->getStringList(prefs::templateSuggestionShownItems.key());
    const QString name = TemplateCatalogue::name(value);
    // A template offered again must not be listed twice, since the list's length counts against
    // the limit.
    if (!shown.contains(name)) {
        shown << name;
        co_await store->setStringList(prefs::templateSuggestionShownItems.key(), shown);
    }
}

bool TemplatesModel::isTemplateWhatsNewDialogRequired() const {
    return read(*m_prefs, prefs::isTemplateWhatsNewDialogRequired);
}

QCoro::Task<void> TemplatesModel::setIsTemplateWhatsNewDialogRequired() {
    return m_prefs->setBool(prefs::isTemplateWhatsNewDialogRequired.key(), false);
}

} // namespace diary

#include "moc_templates_model.cpp"
