#pragma once

#include "localizations/locale_id.h"

#include "listeners/listener_list.h"

#include <QStringList>
#include <optional>

namespace diary {

// Loads the text tables of the whole app for a device locale, as the root of the view tree
// does on every change of the resolved locale: the shared kit's, the app's (its hand-written
// texts and rules, then its catalogue texts) and the cross-promotion package's, in that order.
class LocalizationScope {
public:
    // Resolves the device locale and loads the tables of the result, unless that locale is
    // already the loaded one. Listeners hear of every load. Returns the resolved locale.
    static LocaleId load(const LocaleId& deviceLocale);
    // The same for a list of preferred languages: the first one the app supports.
    static LocaleId loadPreferred(const QStringList& preferredLanguages);
    // The same for the system's preferred languages (or the locale the host was told to use).
    static LocaleId loadSystem();
    // The loaded locale, none before the first load.
    static std::optional<LocaleId> current();
    static platform::ListenerList<>& listeners();

private:
    static LocaleId loadResolved(const LocaleId& locale);
};

} // namespace diary
