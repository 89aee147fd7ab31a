#pragma once
#include "selector_dialog_state.h"

#include <QVariantList>
#include <QtQml/qqml.h>

namespace diary {

// The calendar dialog's working day and month pages: page 100000 is the initial value's month,
// lower pages earlier months. Changing the page never changes the working day; tapping any
// day cell (also a greyed one of a neighbouring month) does.
class CalendarDateSelectorDialogState : public diary::SelectorDialogState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY monthChanged)
    Q_PROPERTY(QString monthTitle READ monthTitle NOTIFY monthChanged)
    Q_PROPERTY(QStringList weekdays READ weekdays NOTIFY monthChanged)
    // 42 cells, as the calendar tab's (calendarMonthCells).
    Q_PROPERTY(QVariantList days READ days NOTIFY daysChanged)
public:
    static constexpr int initialPage = 100000;

    explicit CalendarDateSelectorDialogState(QObject* parent = nullptr);

    int page() const { return m_page; }
    void setPage(int page);
    QString monthTitle() const;
    QStringList weekdays() const;
    QVariantList days() const;

    // A day cell: its date at the working value's time of day. Like the calendar tab, each of
    // these sends the calendar's own event.
    Q_INVOKABLE void selectDay(const QString& key);
    // The today icon: this month and now.
    Q_INVOKABLE void showToday();
    // A swipe (or an arrow): the next or the previous month, the working day unchanged.
    Q_INVOKABLE void showNextMonth();
    Q_INVOKABLE void showPreviousMonth();

Q_SIGNALS:
    void monthChanged();
    void daysChanged();

private:
    QDateTime monthStart() const;
    QString locale() const;

    int m_page = initialPage;
};

} // namespace diary
