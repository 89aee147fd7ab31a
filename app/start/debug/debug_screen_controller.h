#pragma once
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace diary {

// The developer tools of "/debug" (builds other than production).
class DebugScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString firstLaunchText READ firstLaunchText CONSTANT)
public:
    using QObject::QObject;

    QString firstLaunchText() const;

    Q_INVOKABLE void showHostDebugMenu();
    Q_INVOKABLE void setEventsToasts(bool on);
    Q_INVOKABLE void setStacktraceInToasts(bool on);
    Q_INVOKABLE void addNote();
    Q_INVOKABLE void addNotes();
    Q_INVOKABLE void addNotesWithPhotos();
    Q_INVOKABLE void showNotesModelContent();
    Q_INVOKABLE void clearDatabase();
    Q_INVOKABLE void openBackupDebug();
    Q_INVOKABLE void openLogs();
    // The streak screen as it would look with `count` days counted; nothing is stored.
    Q_INVOKABLE void showStreakScreen(int count);
    // Stores the streak count as the app would have counted it (0: a broken streak).
    Q_INVOKABLE void setStreakCount(int count);
    Q_INVOKABLE void scheduleAllReminders();
    Q_INVOKABLE void clearThumbnails();
    Q_INVOKABLE void clearImages();
    Q_INVOKABLE void showScheduledNotifications();
    Q_INVOKABLE void showWhatsNew();
    Q_INVOKABLE void showBiometricDialog();
    Q_INVOKABLE void showTemplatesWhatsNew();
    // "first" or "second".
    Q_INVOKABLE void showTemplateTutorial(const QString& mode);
    // For the catalogue's template at `index` (0 = the first).
    Q_INVOKABLE void showTemplateSuggestion(int index);
    Q_INVOKABLE void showSuccessToast();
    Q_INVOKABLE void logTestException();
    Q_INVOKABLE void showFaqCongratulations();
    Q_INVOKABLE void showStreakCongratulation();
};

} // namespace diary
