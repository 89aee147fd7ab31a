/*
 * Loads the localized texts and keeps the application's title in step with them. Construction only
 * installs the event filter; the first load needs a call to `load`, and later ones follow locale
 * changes.
 */
#include "app_texts_state.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <async/error_sink.h>
#include <localizations/app_localizations.h>
#include <localizations/gen/app_localizations.h>
#include <localizations/localization_scope.h>
#include <QJSEngine>
#include <locator/service_locator.h>

namespace diary {

AppTextsState::AppTextsState(std::function<void()> onLoaded)
    : m_onLoaded(std::move(onLoaded))
{
    // Filtering on the application object shows this filter the events of other objects too, hence
    // the check on `watched`.
    QCoreApplication::instance()->installEventFilter(this);
}

void AppTextsState::load()
{
    try {
        LocalizationScope::loadSystem();
        const QString title = AppLocalizations::externalStrings()->appName();
        if (title != m_title) {
            m_title = title;
            QGuiApplication::setApplicationDisplayName(title);
            Q_EMIT titleChanged();
        }
    } catch (...) {
        platform::reportError(std::current_exception(), true);
    }
    // Runs after a failed load as well, since the catch above reports the error and goes on.
    if (m_onLoaded)
        m_onLoaded();
}

bool AppTextsState::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        load();
    return QObject::eventFilter(watched, event);
}

AppTextsState* AppTextsState::create(QQmlEngine*, QJSEngine*)
{
    AppTextsState* object = platform::ServiceLocator::instance().get<AppTextsState>().get();
    // Keeps the QML engine from deleting an object the service locator holds.
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

} // namespace diary

#include "moc_app_texts_state.cpp"
