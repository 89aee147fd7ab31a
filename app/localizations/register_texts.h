#pragma once

namespace diary {

// Registers the texts of the current locale as the QML singleton Texts of "Diary" 1.0 (import
// Diary; Texts.cancel, Texts.delete_, Texts.setLocale("de_AT")). Call it once, after the
// application object exists and before the first QML engine loads; later calls do nothing.
// Loads the device's locale when nothing is loaded yet.
void registerTextsQmlSingleton();

} // namespace diary
