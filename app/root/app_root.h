#pragma once

class QQmlEngine;

namespace diary {

// The composition root of the views. After start-up has filled the service locator it builds
// the app root's long-lived objects in order (the provided models, the theme, banner and text
// states), registers them, wires them to the app's services and shows the home page, so that
// the root view finds everything ready when it loads and calls nothing back.
class AppRoot {
public:
    // Builds the model scope with its first model, the entry model that the backup engine and
    // the photo files share. Start-up calls it right after the locator is filled.
    static void buildNotesModel();

    // Builds the provided models in the root's order (the entry model too when missing).
    static void buildModels();

    // Builds the models when missing, then the states, and wires them. Later calls do nothing.
    static void build();

    // Opens the home page in the navigator; the root view shows it once loaded.
    static void showHome();

    // What an engine needs before it loads the root view: the import path and the picture provider.
    static void prepareEngine(QQmlEngine* engine);
};

} // namespace diary
