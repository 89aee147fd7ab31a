#pragma once

namespace diary {

// Registers the texts of the current locale as the QML singleton Texts of "Diary.Core" 1.0 (import
// Diary.Core; Texts.cancel, Texts.delete_, Texts.setLocale("de_AT")). Call it once, after the
// application object exists and before the first QML engine loads; later calls do nothing.
// Loads the device's locale when nothing is loaded yet. The module's declared types must be
// registered before (the app's AppStart::registerQmlTypes does both).
void registerTextsQmlSingleton();

class Texts;
// The one Texts object of the process, made at the first call (after the application object):
// what registerTextsQmlSingleton registers, and what Diary.Core's declared Texts hands QML.
Texts* textsQmlSingleton();

} // namespace diary
