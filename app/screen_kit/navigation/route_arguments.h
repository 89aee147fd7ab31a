#pragma once
#include "repository/note.h"
#include "route_settings.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <optional>
#include <QtQml/qqml.h>

namespace diary {

// Arguments of "/main".
class MainScreenArguments {
    Q_GADGET
    QML_VALUE_TYPE(mainScreenArguments)
    Q_PROPERTY(bool isFromOnboarding MEMBER isFromOnboarding CONSTANT)
    Q_PROPERTY(bool shouldShowWelcomeBack MEMBER shouldShowWelcomeBack CONSTANT)
    Q_PROPERTY(bool shouldShowPinScreen MEMBER shouldShowPinScreen CONSTANT)
    Q_PROPERTY(QString dialogName READ dialogNameOrEmpty CONSTANT)
public:
    bool isFromOnboarding = false;
    bool shouldShowWelcomeBack = false;
    bool shouldShowPinScreen = false;
    // "template_whats_new", "streak" or none.
    std::optional<QString> dialogName;

    QString dialogNameOrEmpty() const { return dialogName.value_or(QString()); }
    bool operator==(const MainScreenArguments&) const = default;

    // Who builds them.
    // The splash screen's first route: its post-start action or none.
    static MainScreenArguments fromSplash(std::optional<QString> dialogName)
    {
        MainScreenArguments a;
        a.dialogName = std::move(dialogName);
        return a;
    }
    static MainScreenArguments fromOnboarding()
    {
        MainScreenArguments a;
        a.isFromOnboarding = true;
        return a;
    }
    static MainScreenArguments afterSignIn()
    {
        MainScreenArguments a;
        a.shouldShowWelcomeBack = true;
        return a;
    }
    // A note screen with nothing below it replaces itself with "/main".
    static MainScreenArguments fromNoteScreen(bool pinNeeded)
    {
        MainScreenArguments a;
        a.shouldShowPinScreen = pinNeeded;
        a.dialogName = QStringLiteral("streak");
        return a;
    }
};

// What the note screen returns to whoever pushed "/note".
class MainScreenResults {
    Q_GADGET
    QML_VALUE_TYPE(mainScreenResults)
    Q_PROPERTY(QDateTime dateTime MEMBER dateTime CONSTANT)
    Q_PROPERTY(bool shouldShowPinScreen MEMBER shouldShowPinScreen CONSTANT)
public:
    QDateTime dateTime;
    bool shouldShowPinScreen = false;
    bool operator==(const MainScreenResults&) const = default;

    // A caller of "/note" acts only on a MainScreenResults; anything else, none included, is
    // ignored.
    static std::optional<MainScreenResults> fromResult(const QVariant& result);
};

// Arguments of "/note".
class NoteScreenArguments {
    Q_GADGET
    QML_VALUE_TYPE(noteScreenArguments)
    Q_PROPERTY(QVariant note READ noteOrInvalid CONSTANT)
    Q_PROPERTY(QDateTime dateTime READ dateTimeOrInvalid CONSTANT)
    Q_PROPERTY(int mood READ moodOrZero CONSTANT)
    Q_PROPERTY(bool shouldOpenTemplateScreen MEMBER shouldOpenTemplateScreen CONSTANT)
    Q_PROPERTY(bool isReadMode MEMBER isReadMode CONSTANT)
public:
    // None for a new entry.
    std::optional<Note> note;
    std::optional<QDateTime> dateTime;
    // 1 to 5.
    std::optional<int> mood;
    bool shouldOpenTemplateScreen = false;
    bool isReadMode = true;

    QVariant noteOrInvalid() const { return note ? QVariant::fromValue(*note) : QVariant(); }
    QDateTime dateTimeOrInvalid() const { return dateTime.value_or(QDateTime()); }
    int moodOrZero() const { return mood.value_or(0); }
    bool operator==(const NoteScreenArguments&) const = default;

    // Who builds them. ("/note" with no arguments at all: a new entry, not in read mode.)
    // A new entry on a chosen day (calendar add button, streak chart day).
    static NoteScreenArguments newEntryAt(QDateTime dateTime)
    {
        NoteScreenArguments a;
        a.dateTime = std::move(dateTime);
        return a;
    }
    // A new entry that opens the template picker first (what's-new dialog, template banners).
    static NoteScreenArguments withTemplatePicker()
    {
        NoteScreenArguments a;
        a.shouldOpenTemplateScreen = true;
        return a;
    }
    // The home-screen widget's mood, 1 to 5.
    static NoteScreenArguments withMood(int mood)
    {
        NoteScreenArguments a;
        a.mood = mood;
        return a;
    }
    // An existing entry from a day preview; the long-press edit action opens it editable.
    static NoteScreenArguments forEntry(Note note, bool isReadMode = true)
    {
        NoteScreenArguments a;
        a.note = std::move(note);
        a.isReadMode = isReadMode;
        return a;
    }
};

// Arguments of "/pin": the route that replaces the PIN screen once the PIN is accepted.
class PinScreenArguments {
    Q_GADGET
    QML_VALUE_TYPE(pinScreenArguments)
    Q_PROPERTY(diary::RouteSettings nextRouteSettings READ nextRouteSettingsOrEmpty CONSTANT)
    Q_PROPERTY(bool hasNextRoute READ hasNextRoute CONSTANT)
public:
    std::optional<RouteSettings> nextRouteSettings;

    bool hasNextRoute() const { return nextRouteSettings.has_value(); }
    RouteSettings nextRouteSettingsOrEmpty() const { return nextRouteSettings.value_or(RouteSettings()); }
    bool operator==(const PinScreenArguments&) const = default;

    // Built only by the splash screen: the route's name, never arguments.
    static PinScreenArguments thenRoute(const QString& name)
    {
        PinScreenArguments a;
        RouteSettings next;
        next.name = name;
        a.nextRouteSettings = next;
        return a;
    }
};

// Arguments of "/image_preview": the photo shown first and the editor's observable list of
// photo paths itself (not a copy), which the viewer edits.
class ImagePreviewScreenArguments {
    Q_GADGET
    QML_VALUE_TYPE(imagePreviewScreenArguments)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(QObject* paths READ pathsObject CONSTANT)
public:
    int index = 0;
    QPointer<QObject> paths;

    QObject* pathsObject() const { return paths.data(); }
    bool operator==(const ImagePreviewScreenArguments&) const = default;
};

// Arguments of "/streak".
class StreakScreenArguments {
    Q_GADGET
    QML_VALUE_TYPE(streakScreenArguments)
    Q_PROPERTY(bool fromNote MEMBER fromNote CONSTANT)
public:
    bool fromNote = false;
    // The count to show in place of the stored one (the debug screen's picker).
    std::optional<int> actionsCount;
    bool operator==(const StreakScreenArguments&) const = default;

    static StreakScreenArguments showingCount(int count)
    {
        StreakScreenArguments a;
        a.actionsCount = count;
        return a;
    }
};

} // namespace diary

Q_DECLARE_METATYPE(diary::MainScreenArguments)
Q_DECLARE_METATYPE(diary::MainScreenResults)
Q_DECLARE_METATYPE(diary::NoteScreenArguments)
Q_DECLARE_METATYPE(diary::PinScreenArguments)
Q_DECLARE_METATYPE(diary::ImagePreviewScreenArguments)
Q_DECLARE_METATYPE(diary::StreakScreenArguments)

// After the declarations above: reading the type's id first would fix it too early.
inline std::optional<diary::MainScreenResults> diary::MainScreenResults::fromResult(const QVariant& result)
{
    if (result.metaType() != QMetaType::fromType<MainScreenResults>())
        return std::nullopt;
    return result.value<MainScreenResults>();
}
