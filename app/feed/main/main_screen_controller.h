#pragma once
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace diary {

class MainScreenResults;
class ModelScope;

// The main screen's logic: the four tabs and the state they share, the add button and what
// the note screen returns, the post-start action and the back action.
class MainScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isFromOnboarding MEMBER m_isFromOnboarding NOTIFY argumentsChanged)
    Q_PROPERTY(bool shouldShowWelcomeBack MEMBER m_shouldShowWelcomeBack NOTIFY argumentsChanged)
    Q_PROPERTY(bool shouldShowPinScreen MEMBER m_shouldShowPinScreen NOTIFY argumentsChanged)
    Q_PROPERTY(QString dialogName MEMBER m_dialogName NOTIFY argumentsChanged)
    Q_PROPERTY(QStringList tabIds READ tabIds CONSTANT)
    Q_PROPERTY(int selectedTabIndex READ selectedTabIndex NOTIFY selectedTabIndexChanged)
    Q_PROPERTY(bool areBarsVisible READ areBarsVisible NOTIFY areBarsVisibleChanged)
    Q_PROPERTY(bool isSearchMode READ isSearchMode WRITE setIsSearchMode NOTIFY isSearchModeChanged)
    Q_PROPERTY(QDateTime selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
    Q_PROPERTY(bool calendarTodayTapped READ calendarTodayTapped WRITE setCalendarTodayTapped NOTIFY calendarTodayTappedChanged)
    Q_PROPERTY(int calendarPage READ calendarPage WRITE setCalendarPage NOTIFY calendarPageChanged)
public:
    static constexpr int calendarInitialPage = 100000;
    enum Tab { diaryTab = 0, calendarTab = 1, insightsTab = 2, settingsTab = 3 };

    explicit MainScreenController(QObject* parent = nullptr);
    ~MainScreenController() override;

    QStringList tabIds() const;
    int selectedTabIndex() const { return m_selectedTabIndex; }
    bool areBarsVisible() const { return m_areBarsVisible; }
    bool isSearchMode() const { return m_isSearchMode; }
    void setIsSearchMode(bool value);
    QDateTime selectedDate() const { return m_selectedDate; }
    void setSelectedDate(const QDateTime& value);
    bool calendarTodayTapped() const { return m_calendarTodayTapped; }
    void setCalendarTodayTapped(bool value);
    int calendarPage() const { return m_calendarPage; }
    void setCalendarPage(int page);

    // The screen is built (its route is on top): automatic backup, the back action and the
    // welcome-back toast; `firstFrameShown` follows once the window has drawn the screen.
    Q_INVOKABLE void start();
    // The first frame: the earlier days and the ads, the PIN screen when asked for, then 200 ms
    // later the post-start action; `frameShown` tells the screen. Once.
    Q_INVOKABLE void firstFrameShown();
    Q_INVOKABLE void tabTapped(int index);
    Q_INVOKABLE void fabTapped();
    Q_INVOKABLE void searchFocusChanged(bool hasFocus);
    // The system back on this screen.
    Q_INVOKABLE void back();
    Q_INVOKABLE void insightsStreakItemTapped(const QDateTime& day);
    Q_INVOKABLE void openTemplatePickerFromWhatsNew();

    // A local date-time on `day` at the time of day of now.
    static QDateTime createDateWithTodayTime(const QDateTime& day);
    // 300 ms after a note screen closed: the streak screen or dialog when due, else the
    // time-to-backup dialog when its rule holds.
    static QCoro::Task<void> handleDateTimeResult(ModelScope& models);
    // Automatic backup off and a non-zero multiple of 5 entries.
    static bool shouldShowTimeToBackupDialog(ModelScope& models);

    // What the main screen and the host events do with the note screen's results: "/pin" first
    // when asked for (nothing opens above the lock screen), then the result handling.
    static QCoro::Task<void> afterNoteScreen(MainScreenResults results);
    // "/note" with `arguments` (a NoteScreenArguments, or invalid for none), then as above.
    static QCoro::Task<void> openNoteScreen(QVariant arguments);

Q_SIGNALS:
    void argumentsChanged();
    void selectedTabIndexChanged();
    void areBarsVisibleChanged();
    void isSearchModeChanged();
    void selectedDateChanged();
    void calendarTodayTappedChanged();
    void calendarPageChanged();
    // The diary tab tapped again: its feed scrolls to the top.
    void scrollDiaryToTop();
    // The calendar tab tapped again: the month pager returns to its initial page.
    void animateCalendarToInitialPage();
    void frameShown();

private:
    QCoro::Task<void> runPostStartActions();
    void waitForFirstFrame();
    QCoro::Task<void> openNoteFromFab();
    void selectTab(int index);

    bool m_isFromOnboarding = false;
    bool m_shouldShowWelcomeBack = false;
    bool m_shouldShowPinScreen = false;
    QString m_dialogName;
    int m_selectedTabIndex = diaryTab;
    bool m_areBarsVisible = true;
    bool m_isSearchMode = false;
    QDateTime m_selectedDate;
    bool m_calendarTodayTapped = false;
    int m_calendarPage = calendarInitialPage;
    bool m_started = false;
    bool m_firstFrame = false;
    int m_routeId = 0;
};

} // namespace diary
