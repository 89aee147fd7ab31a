#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("main/main_screen_controller.h")
Q_MOC_INCLUDE("widgets/pickers/observables.h")

namespace diary {

class DateTimeObservable;
class MainScreenController;
class NotesModel;

// The calendar tab: its month pages, the cells of each page, the header and the selected day's
// content, and what its taps and page changes do. Page `initialPage` shows the month of the
// selected day at the moment the state took it (`startDate`); page p shows that month moved
// by p - initialPage.
//
// The selected day belongs to the main screen (`selectedDate`). When it changes from outside
// (the tab button tapped again, the add button's returned date) or the bounce flag rises, the
// tab asks its view to move to that day's month, so the calendar keeps showing the selected
// day's month.
//
// Inside the main screen (`mainController`) the tab follows the main screen's selected day,
// bounce flag and tab-button taps, and hands back its selected day, the cleared flag and its
// page.
class CalendarTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(diary::MainScreenController* mainController READ mainController WRITE setMainController NOTIFY mainControllerChanged)
    Q_PROPERTY(diary::DateTimeObservable* selectedDate READ selectedDate WRITE setSelectedDate NOTIFY selectedDateChanged)
    // The selected cell bounces while this is true; bounceFinished() clears it.
    Q_PROPERTY(bool bounce READ bounce WRITE setBounce NOTIFY bounceChanged)
    Q_PROPERTY(int initialPage READ initialPage CONSTANT)
    // The page the view shows.
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY headerChanged)
    Q_PROPERTY(bool showTodayIcon READ showTodayIcon NOTIFY headerChanged)
    Q_PROPERTY(int todayDay READ todayDay NOTIFY headerChanged)
    Q_PROPERTY(QStringList weekdays READ weekdays CONSTANT)
    // Bumped whenever the cells of any page may have changed (selection, entries).
    Q_PROPERTY(int revision READ revision NOTIFY cellsChanged)
    Q_PROPERTY(QString selectedDayKey READ selectedDayKey NOTIFY cellsChanged)
    // The day card is shown (else the template banner).
    Q_PROPERTY(bool selectedDayHasNotes READ selectedDayHasNotes NOTIFY cellsChanged)
public:
    static constexpr int kInitialPage = 100000;

    explicit CalendarTabState(QObject* parent = nullptr);

    MainScreenController* mainController() const { return m_main; }
    void setMainController(MainScreenController* controller);
    DateTimeObservable* selectedDate() const;
    void setSelectedDate(DateTimeObservable* date);
    bool bounce() const { return m_bounce; }
    void setBounce(bool bounce);
    int initialPage() const { return kInitialPage; }
    int page() const { return m_page; }
    QDateTime startDate() const { return m_startDate; }
    QString monthTitle() const;
    bool showTodayIcon() const;
    int todayDay() const;
    QStringList weekdays() const;
    int revision() const { return m_revision; }
    QString selectedDayKey() const;
    bool selectedDayHasNotes() const;

    // The first day of page p's month, 12:00 UTC.
    QDateTime monthOfPage(int page) const;
    // The page that shows the month of `date`.
    Q_INVOKABLE int pageOf(const QDateTime& date) const;
    // The 42 cells of page p (calendarMonthCells).
    Q_INVOKABLE QVariantList monthDays(int page) const;

    // The view's page changed (a swipe or a move by program); `fractionalPage` is where the
    // pager stood at that moment.
    Q_INVOKABLE void pageChangedTo(int page, double fractionalPage);
    Q_INVOKABLE void tapDay(const QString& key);
    Q_INVOKABLE void tapToday();
    Q_INVOKABLE void chooseDate();
    // The move asked for by navigateTo has ended.
    Q_INVOKABLE void navigationFinished();
    // The tab is (re)built on `date`: it is selected and its month is the initial page's.
    Q_INVOKABLE void startAt(const QDateTime& date);
    // Moves to the selected day's month unless it is shown (the tab button tapped again).
    Q_INVOKABLE void showSelectedMonth();
    Q_INVOKABLE void bounceFinished();
    // The day card has played its add or removal animation (and the diary has forgotten the
    // change): a day a deletion emptied loses its mark.
    Q_INVOKABLE void dayCardAnimationEnded();
    Q_INVOKABLE void tapTemplateBanner();

Q_SIGNALS:
    void mainControllerChanged();
    void selectedDateChanged();
    void bounceChanged();
    void pageChanged();
    void headerChanged();
    void cellsChanged();
    // The view moves its pager to `page` over 500 ms, then calls navigationFinished().
    void navigateTo(int page);
    // The bounce has played; the owner of the flag clears it.
    void bounceEnded();

private:
    void onSelectedChanged();
    void navigateThen(const QDateTime& date, std::optional<QDateTime> thenSelect);
    void select(const QDateTime& date);
    void refreshCells();

    QPointer<MainScreenController> m_main;
    QPointer<DateTimeObservable> m_selected;
    DateTimeObservable* m_ownSelected;
    QPointer<NotesModel> m_notes;
    QDateTime m_startDate;
    int m_page = kInitialPage;
    int m_revision = 0;
    bool m_bounce = false;
    bool m_selecting = false;
    std::optional<QDateTime> m_pendingSelection;
};

} // namespace diary
