#pragma once
#include "template.h"

#include <QCoroTask>
#include <QObject>
#include <memory>
#include <optional>

namespace diary {

class PreferencesService;

// How far the user has come with the template tutorial; stored by name.
namespace TemplateTutorialModeNs {
Q_NAMESPACE
enum class TemplateTutorialMode { first, second, none };
Q_ENUM_NS(TemplateTutorialMode)
} // namespace TemplateTutorialModeNs
using TemplateTutorialModeNs::TemplateTutorialMode;

QString templateTutorialModeName(TemplateTutorialMode mode);

// The template tutorial, the suggestions offered to an idle new entry and the what's-new
// dialog, all kept in the preferences. A launch number is the launch counter the caller read.
// Nothing here notifies listeners: every read goes to the store.
class TemplatesModel : public QObject {
    Q_OBJECT
public:
    // Takes the preferences from the service locator.
    explicit TemplatesModel(QObject* parent = nullptr);
    explicit TemplatesModel(std::shared_ptr<PreferencesService> prefs, QObject* parent = nullptr);

    TemplateTutorialMode templateTutorialMode() const;
    bool shouldShowTemplateTutorial() const;
    // The template screen opened: the first mode moves on to the second.
    QCoro::Task<void> setTemplateScreenShown();
    QCoro::Task<void> onTemplateTutorialTryItTap();
    QCoro::Task<void> setTemplateTutorialShown(qint64 launchNumber);
    // Only for the debug screen: the mode is otherwise only moved forward.
    QCoro::Task<void> setTemplateTutorialMode(TemplateTutorialMode mode);

    // At most one suggestion a launch, none in the tutorial's launch, three in all.
    bool shouldShowTemplateSuggestion(qint64 launchNumber) const;
    std::optional<Template> suggestionTemplate() const;
    QCoro::Task<void> setTemplateSuggestionShown(qint64 launchNumber, Template value);

    bool isTemplateWhatsNewDialogRequired() const;
    QCoro::Task<void> setIsTemplateWhatsNewDialogRequired();

private:
    std::shared_ptr<PreferencesService> m_prefs;
};

} // namespace diary
