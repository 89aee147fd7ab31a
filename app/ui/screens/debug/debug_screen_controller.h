#pragma once
#include <QObject>
#include <QString>

namespace diary {

// The developer tools of "/debug" (builds other than production).
class DebugScreenController : public QObject {
    Q_OBJECT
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
    Q_INVOKABLE void openRoute(const QString& name);
    // Stores the streak count as the app would have counted it (0: a broken streak).
    Q_INVOKABLE void setStreakCount(int count);
    Q_INVOKABLE void scheduleAllReminders();
    Q_INVOKABLE void clearThumbnails();
    Q_INVOKABLE void clearImages();
    Q_INVOKABLE void showScheduledNotifications();
    Q_INVOKABLE void showWhatsNew();
    Q_INVOKABLE void showSuccessToast();
    Q_INVOKABLE void logTestException();
    Q_INVOKABLE void showFaqCongratulations();
    Q_INVOKABLE void showStreakCongratulation();

    // The texts the two dialogs showed last (for tests).
    static QString lastDialogText();
};

} // namespace diary
