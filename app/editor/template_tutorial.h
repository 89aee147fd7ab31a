#pragma once
#include "service/templates/template.h"
#include "service/templates/templates_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>

namespace diary {

class PrivacyModel;

// When the note screen shows the template tutorial and the template suggestion: each once, as
// the templates model allows, after the PIN screen; the suggestion 10 s after it is asked for,
// unless cancelled first. It marks what it hands out as shown.
class TemplateTutorial : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds suggestionDelay{10};

    explicit TemplateTutorial(QObject* parent = nullptr);

    // A launch count of none keeps the one it has.
    void setModels(TemplatesModel* templates, PrivacyModel* privacy, std::optional<qint64> launchCount);
    // Without models nothing is shown any more.
    void clearModels();

    // The tutorial to show now; none when it is not due.
    QCoro::Task<std::optional<TemplateTutorialMode>> takeTutorial();

    // Starts the wait when a suggestion is due this launch; a new call starts it again.
    void postponeSuggestion();
    void cancelSuggestion();
    bool isSuggestionPending() const { return m_suggestionTimer != nullptr; }
    QCoro::Task<void> waitForPinScreen() const;
    // The suggestion to show now; none when there is none.
    QCoro::Task<std::optional<Template>> takeSuggestion();

Q_SIGNALS:
    // The wait for the suggestion is over.
    void suggestionDue();

private:
    QPointer<TemplatesModel> m_templatesModel;
    QPointer<PrivacyModel> m_privacyModel;
    qint64 m_launchCount = -1;
    QObject* m_suggestionTimer = nullptr;
};

} // namespace diary
