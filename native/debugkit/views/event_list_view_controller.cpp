/*
 * Shows a run's events as a searchable list and shares the rows on display as text.
 * setEventItems(), typing in the search field and toggling a switch all lead to
 * updateFilterResults(), which derives m_dataSource from the full m_eventItems. reloadData() then
 * builds one EventTableViewCell for each item that is left. Sharing reads the same m_dataSource,
 * so the text matches the rows. Screens are created through fromStoryboard(), which returns one
 * only if all the views looked up by name were found.
 */
#include "views/event_list_view_controller.h"

#include "debug_menu_bundle.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace debugkit {

EventTableViewCell::EventTableViewCell(QWidget* parent)
    : QWidget(parent)
    , m_coloredView(new QWidget(this))
    , m_dateLabel(new QLabel(this))
    , m_nameLabel(new QLabel(this))
    , m_detailsLabel(new QLabel(this)) {
    setObjectName(reuseIdentifier);
    m_coloredView->setObjectName(QStringLiteral("coloredView"));
    m_coloredView->setFixedWidth(6);
    // Asks Qt to paint the background that update() sets through the style sheet.
    m_coloredView->setAttribute(Qt::WA_StyledBackground);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setStyleSheet(QStringLiteral("color: #8E8E93; font-size: 11px;"));
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_nameLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_detailsLabel->setObjectName(QStringLiteral("detailsLabel"));
    m_detailsLabel->setWordWrap(true);
    m_detailsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // By default a QLabel guesses the format, and event text that looks like HTML would be
    // rendered as rich text.
    for (QLabel* label : {m_dateLabel, m_nameLabel, m_detailsLabel})
        label->setTextFormat(Qt::PlainText);

    auto* messageStackView = new QVBoxLayout;
    messageStackView->setSpacing(2);
    messageStackView->addWidget(m_nameLabel);
    messageStackView->addWidget(m_detailsLabel);
    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(m_dateLabel);
    text->addLayout(messageStackView);
    // Takes up spare height so that the texts stay at the top of the row.
    text->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 12, 6);
    row->setSpacing(10);
    row->addWidget(m_coloredView);
    row->addLayout(text, 1);
}

// May be called again on the same cell. Both hidden flags are set each time, so a label hidden for
// one item returns for the next.
void EventTableViewCell::update(const EventListItem& eventItem) {
    m_markerColor = EventListItem::color(eventItem.category);
    // HexArgb puts the alpha first: opaque #FFCC00 becomes "#ffffcc00", a form that Qt style
    // sheets accept.
    m_coloredView->setStyleSheet(QStringLiteral("background: %1;")
                                     .arg(EventListItem::color(eventItem.category).name(QColor::HexArgb)));
    m_dateLabel->setText(eventItem.dateString);
    m_nameLabel->setText(eventItem.name);
    m_nameLabel->setHidden(eventItem.name.isEmpty());
    // replace() changes the string in place, so it works on a copy. "provider = house, unit =
    // banner_1" becomes two lines.
    QString details = eventItem.details;
    m_detailsLabel->setText(details.replace(QStringLiteral(", "), QStringLiteral("\n")));
    m_detailsLabel->setHidden(eventItem.details.isEmpty());
}

std::unique_ptr<EventListViewController> EventListViewController::fromStoryboard() {
    auto form = DebugMenuBundle::initialController(QStringLiteral("EventListViewController"));
    if (!form)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<EventListViewController> screen(new EventListViewController(std::move(form)));
    const bool complete = screen->m_searchField && screen->m_eventsTableView && screen->m_legendView &&
                          screen->m_eventSwitch && screen->m_errorSwitch && screen->m_exceptionSwitch &&
                          screen->m_timeredSwitch && screen->m_shareButton;
    // The explicit move is needed because a conditional expression is not moved from
    // automatically, and a unique_ptr cannot be copied. An incomplete screen is destroyed here
    // together with its form.
    return complete ? std::move(screen) : nullptr;
}

EventListViewController::EventListViewController(std::unique_ptr<QWidget> form)
    : m_share([](const QString& text) { QApplication::clipboard()->setText(text); }) {
    setObjectName(QStringLiteral("EventListViewController"));
    // Ownership passes from the unique_ptr to Qt's parent relation, so the form is deleted with
    // this widget.
    QWidget* view = form.release();
    view->setParent(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    resize(view->size());

    // The names must match the object names in the form. A view that is not found stays null, and
    // the constructor has to cope with that because fromStoryboard() checks only afterwards.
    m_searchField = view->findChild<QLineEdit*>(QStringLiteral("searchField"));
    m_eventsTableView = view->findChild<QListWidget*>(QStringLiteral("eventsTableView"));
    m_legendView = view->findChild<QWidget*>(QStringLiteral("legendView"));
    m_eventSwitch = view->findChild<QCheckBox*>(QStringLiteral("eventSwitch"));
    m_errorSwitch = view->findChild<QCheckBox*>(QStringLiteral("errorSwitch"));
    m_exceptionSwitch = view->findChild<QCheckBox*>(QStringLiteral("exceptionSwitch"));
    m_timeredSwitch = view->findChild<QCheckBox*>(QStringLiteral("timeredSwitch"));
    m_shareButton = view->findChild<QToolButton*>(QStringLiteral("shareButton"));

    if (m_searchField)
        connect(m_searchField, &QLineEdit::textChanged, this, &EventListViewController::updateFilterResults);
    for (QCheckBox* toggle : {m_eventSwitch, m_errorSwitch, m_exceptionSwitch, m_timeredSwitch})
        if (toggle)
            connect(toggle, &QCheckBox::toggled, this, &EventListViewController::updateFilterResults);
    if (m_shareButton) {
        m_shareButton->setIcon(style()->standardIcon(QStyle::SP_ArrowBack)); // the reply arrow
        connect(m_shareButton, &QToolButton::clicked, this, &EventListViewController::rightButtonTapped);
    }
}

void EventListViewController::setEventItems(const QList<EventListItem>& items) {
    m_eventItems = items;
    m_dataSource = items;
    updateFilterResults();
}

// Starts from the full list each time, not from the last result, so rows return when a switch is
// turned on again or the search is shortened. A missing switch counts as on.
void EventListViewController::updateFilterResults() {
    EventListSwitches switches;
    switches.events = !m_eventSwitch || m_eventSwitch->isChecked();
    switches.errors = !m_errorSwitch || m_errorSwitch->isChecked();
    switches.exceptions = !m_exceptionSwitch || m_exceptionSwitch->isChecked();
    switches.timered = !m_timeredSwitch || m_timeredSwitch->isChecked();
    m_dataSource = filterEventList(m_eventItems, m_searchField ? m_searchField->text() : QString(), switches);
    reloadData();
}

// Rebuilds all rows. clear() removes the old items and their cells, so pointers to cells must not
// be kept across a filtering.
void EventListViewController::reloadData() {
    if (!m_eventsTableView)
        return;
    m_eventsTableView->clear();
    for (const auto& item : m_dataSource) {
        auto* row = new QListWidgetItem(m_eventsTableView);
        auto* cell = new EventTableViewCell;
        cell->update(item);
        // The list does not size a row from its widget, so the hint is copied, and only after
        // update() has filled in the texts.
        row->setSizeHint(cell->sizeHint());
        m_eventsTableView->setItemWidget(row, cell);
    }
}

// An empty handler turns sharing off; with no rows shown, the handler gets an empty text.
void EventListViewController::rightButtonTapped() {
    if (m_share)
        m_share(stringToShare());
}

} // namespace debugkit

#include "moc_event_list_view_controller.cpp"
