/*
 * Hands out the tutorial or the suggestion when the templates model has one, and waits for the
 * model to mark it as shown before returning it. The models are held through guarded pointers, so
 * requests yield nothing once the templates model is cleared or destroyed. A suggestion goes
 * through postponeSuggestion, then the suggestionDue signal, then takeSuggestion, which asks the
 * model again.
 */
#include "template_tutorial.h"

#include "models/privacy_model.h"

#include <time/clock.h>

namespace diary {

TemplateTutorial::TemplateTutorial(QObject* parent)
    : QObject(parent) {}

void TemplateTutorial::setModels(TemplatesModel* templates, PrivacyModel* privacy,
                                 std::optional<qint64> launchCount) {
    m_templatesModel = templates;
    m_privacyModel = privacy;
    if (launchCount)
        m_launchCount = *launchCount;
}

void TemplateTutorial::clearModels() {
    m_templatesModel = nullptr;
    m_privacyModel = nullptr;
}

QCoro::Task<std::optional<TemplateTutorialMode>> TemplateTutorial::takeTutorial() {
    if (!m_templatesModel || !m_templatesModel->shouldShowTemplateTutorial())
        co_return std::nullopt;
    QPointer<TemplateTutorial> self(this);
    co_await waitForPinScreen();
    // During the wait this object may be destroyed or its models cleared. `self` is tested first
    // because m_templatesModel is a member, and the mode is read only afterwards.
    if (!self || !m_templatesModel)
        co_return std::nullopt;
    const TemplateTutorialMode mode = m_templatesModel->templateTutorialMode();
    if (mode == TemplateTutorialMode::none)
        co_return std::nullopt;
    co_await m_templatesModel->setTemplateTutorialShown(m_launchCount);
    co_return mode;
}

void TemplateTutorial::postponeSuggestion() {
    if (!m_templatesModel || !m_templatesModel->shouldShowTemplateSuggestion(m_launchCount) ||
        !m_templatesModel->suggestionTemplate())
        return;
    // Keeps a single wait running. When nothing is due, the return above leaves an earlier wait
    // untouched.
    cancelSuggestion();
    // The timer's context: deleting it is what cancels the wait.
    m_suggestionTimer = new QObject(this);
    platform::Clock::current()->timers().singleShot(suggestionDelay, m_suggestionTimer, [this] {
        // The callback runs on behalf of this object, so its deletion is deferred. The pointer is
        // cleared before the signal so that a slot sees nothing pending and can start a new wait.
        m_suggestionTimer->deleteLater();
        m_suggestionTimer = nullptr;
        Q_EMIT suggestionDue();
    });
}

void TemplateTutorial::cancelSuggestion() {
    delete m_suggestionTimer;
    m_suggestionTimer = nullptr;
}

QCoro::Task<void> TemplateTutorial::waitForPinScreen() const {
    if (m_privacyModel)
        co_await m_privacyModel->waitForPinScreen();
}

QCoro::Task<std::optional<Template>> TemplateTutorial::takeSuggestion() {
    if (!m_templatesModel)
        co_return std::nullopt;
    const auto suggestion = m_templatesModel->suggestionTemplate();
    if (!suggestion)
        co_return std::nullopt;
    co_await m_templatesModel->setTemplateSuggestionShown(m_launchCount, *suggestion);
    co_return suggestion;
}

} // namespace diary

#include "moc_template_tutorial.cpp"
