#pragma once
#include "debugkit_export.h"
#include "events/event_list_filter.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace debugkit {

// One row of the event list: a coloured marker, the date, the name and the details, one
// parameter a line.
class DEBUGKIT_EXPORT EventTableViewCell : public QWidget {
    Q_OBJECT
public:
    static inline const QString reuseIdentifier = QStringLiteral("EventTableViewCell");

    explicit EventTableViewCell(QWidget* parent = nullptr);
    void update(const EventListItem& eventItem);
    QColor markerColor() const { return m_markerColor; }

    QWidget* coloredView() const { return m_coloredView; }
    QLabel* dateLabel() const { return m_dateLabel; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* detailsLabel() const { return m_detailsLabel; }

private:
    QWidget* m_coloredView;
    QLabel* m_dateLabel;
    QLabel* m_nameLabel;
    QLabel* m_detailsLabel;
    QColor m_markerColor;
};

// The searchable list of a run's events with the four kind switches and a share button; the
// form "EventListViewController" of DebugKit's bundle is its view.
class DEBUGKIT_EXPORT EventListViewController : public QWidget {
    Q_OBJECT
public:
    // None when the bundle or its form is missing, or the form lacks one of the named views.
    static std::unique_ptr<EventListViewController> fromStoryboard();

    // Set by the debug menu; then it re-runs the filtering.
    void setEventItems(const QList<EventListItem>& items);
    const QList<EventListItem>& eventItems() const { return m_eventItems; }
    // What the table shows: the list as given until the first filtering.
    const QList<EventListItem>& dataSource() const { return m_dataSource; }
    void updateFilterResults();

    QString stringToShare() const { return eventListStringToShare(m_dataSource); }
    // The desktop's share sheet: the clipboard unless the host hands over a sheet of its own.
    void setShareHandler(std::function<void(const QString&)> handler) { m_share = std::move(handler); }
    void rightButtonTapped();

    QLineEdit* searchField() const { return m_searchField; }
    QListWidget* eventsTableView() const { return m_eventsTableView; }
    QWidget* legendView() const { return m_legendView; }
    QCheckBox* eventSwitch() const { return m_eventSwitch; }
    QCheckBox* errorSwitch() const { return m_errorSwitch; }
    QCheckBox* exceptionSwitch() const { return m_exceptionSwitch; }
    QCheckBox* timeredSwitch() const { return m_timeredSwitch; }
    QToolButton* shareButton() const { return m_shareButton; }

private:
    explicit EventListViewController(std::unique_ptr<QWidget> form);
    void reloadData();

    QList<EventListItem> m_eventItems;
    QList<EventListItem> m_dataSource;
    std::function<void(const QString&)> m_share;
    QLineEdit* m_searchField = nullptr;
    QListWidget* m_eventsTableView = nullptr;
    QWidget* m_legendView = nullptr;
    QCheckBox* m_eventSwitch = nullptr;
    QCheckBox* m_errorSwitch = nullptr;
    QCheckBox* m_exceptionSwitch = nullptr;
    QCheckBox* m_timeredSwitch = nullptr;
    QToolButton* m_shareButton = nullptr;
};

} // namespace debugkit
