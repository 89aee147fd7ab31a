#pragma once
#include "localizations/locale_id.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace diary {

class PreferencesService;

// The note editor's toolbar actions.
namespace EditNoteOptionNs {
Q_NAMESPACE
enum class EditNoteOption { addTemplate, addPhoto, editTextStyle, addLists, addBackground, addSticker };
Q_ENUM_NS(EditNoteOption)
} // namespace EditNoteOptionNs
using EditNoteOptionNs::EditNoteOption;

// Decides when new themes, backgrounds and font styles are marked as new: for users who had
// the app before, during the one launch in which they first see them. A shown-launch key holds
// that launch's number, -1 while never.
class NewFeatureManager {
public:
    using LocaleSource = std::function<LocaleId()>;

    // The one the composition root built and registered.
    static NewFeatureManager& instance();

    // `appLocale` gives the resolved app locale; by default the loaded text locale.
    explicit NewFeatureManager(std::shared_ptr<PreferencesService> prefs, LocaleSource appLocale = {});

    void setIsNewUser(bool value);

    bool hasPromotion(std::optional<EditNoteOption> editNoteOption = std::nullopt) const;
    bool hasNewThemes() const;
    bool hasNewBackgrounds() const;
    bool hasNewTextFontStyles() const;
    void setNewThemesWasShown();
    void setNewBackgroundsWasShown();
    void setNewTextFontStylesWasShown();

    // Whether the app's language may use the new font styles.
    bool isNewFontsAvailable() const;

private:
    bool hasNew(const QString& shownSessionKey) const;
    void setShown(const QString& shownSessionKey);

    std::shared_ptr<PreferencesService> m_prefs;
    LocaleSource m_appLocale;
};

} // namespace diary
