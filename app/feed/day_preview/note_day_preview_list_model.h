#pragma once
#include "repository/note.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <optional>
#include <vector>
#include <QtQml/qqmlregistration.h>

namespace diary {

class NotesModel;

// The diary feed: one row per day of the entry index, newest first, and one promotion slot
// after the first days that together hold 3 entries. Rows are made only for what a view asks
// for; a change to the diary replaces just the rows of the days whose entries changed, so
// every other card keeps its state.
class NoteDayPreviewListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // True while the diary tab searches with an empty query: no promotion slot.
    Q_PROPERTY(bool isSearchMode READ isSearchMode WRITE setSearchMode NOTIFY searchModeChanged)
    Q_PROPERTY(int promotionPosition READ promotionPositionOrNone NOTIFY layoutChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY layoutChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "day" or "promotion"
        DayIndexRole, // the day's index in the entry index; -1 for the slot
        CardKeyRole, // the hash codes of the day's entries, joined
        NotesRole, // QList<Note>
        LastInsertedNoteRole, // Note or nothing
        LastDeletedNoteRole,
        HasBottomBorderRole,
        TopPaddingRole,
        BottomPaddingRole,
        IsLastItemRole,
    };
    Q_ENUM(Role)

    explicit NoteDayPreviewListModel(QObject* parent = nullptr);
    // Over another diary than the app's (tests).
    explicit NoteDayPreviewListModel(NotesModel& notes, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool isSearchMode() const { return m_searchMode; }
    void setSearchMode(bool value);
    std::optional<int> promotionPosition() const { return m_promotion; }
    int promotionPositionOrNone() const { return m_promotion.value_or(-1); }
    bool isEmpty() const { return m_rows.empty(); }

    // The slot's place among the days of `counts` (entries per day, newest first).
    static std::optional<int> promotionPositionFor(const std::vector<qsizetype>& counts);

    // A card finished its appearance or disappearance: the diary forgets the change (and a
    // day it emptied) and the feed follows.
    Q_INVOKABLE void cardAnimationEnded();

Q_SIGNALS:
    void searchModeChanged();
    void layoutChanged();

private:
    struct Row {
        bool isPromotion = false;
        std::optional<DiaryDate> day; // none for the slot
        QList<Note> notes; // shares the index's list
        bool operator==(const Row& other) const
        {
            return isPromotion == other.isPromotion && day == other.day && notes == other.notes;
        }
    };
    std::vector<Row> buildRows();
    void refresh();
    int dayIndexOf(int row) const;

    NotesModel& m_model;
    bool m_searchMode = false;
    std::vector<Row> m_rows;
    std::optional<int> m_promotion;
};

// The entries found for one query, newest first: one card each.
class NoteDayPreviewSearchListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int count READ count NOTIFY resultsChanged)
public:
    enum Role { CardKeyRole = Qt::UserRole + 1, NotesRole, HasBottomBorderRole, IsLastItemRole };
    Q_ENUM(Role)

    explicit NoteDayPreviewSearchListModel(QObject* parent = nullptr);
    explicit NoteDayPreviewSearchListModel(NotesModel& notes, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    int count() const { return int(m_results.size()); }
    const QList<Note>& results() const { return m_results; }

Q_SIGNALS:
    void queryChanged();
    void resultsChanged();

private:
    void search();

    NotesModel& m_model;
    QString m_query;
    QList<Note> m_results;
};

// One day of the diary for a card outside the lists (the calendar's selected day): its
// entries, the change to animate, and the key that renews the card.
class NoteDayPreviewDay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QVariant notes READ notes NOTIFY changed)
    Q_PROPERTY(QVariant lastInsertedNote READ lastInsertedNote NOTIFY changed)
    Q_PROPERTY(QVariant lastDeletedNote READ lastDeletedNote NOTIFY changed)
    Q_PROPERTY(QString cardKey READ cardKey NOTIFY changed)
    // Entries to show, or the deleted one still playing its leave: an empty day gets no card.
    Q_PROPERTY(bool hasCard READ hasCard NOTIFY changed)
public:
    explicit NoteDayPreviewDay(QObject* parent = nullptr);

    const QDateTime& date() const { return m_date; }
    void setDate(const QDateTime& date);
    QVariant notes() const;
    QVariant lastInsertedNote() const;
    QVariant lastDeletedNote() const;
    QString cardKey() const;
    bool hasCard() const;
    // The card's animation has played: the diary forgets the change.
    Q_INVOKABLE void cardAnimationEnded();

Q_SIGNALS:
    void dateChanged();
    void changed();

private:
    qsizetype dayIndex() const;
    QDateTime m_date;
};

// The key of a card of these entries: their hash codes in decimal, joined.
QString cardKeyOf(const QList<Note>& notes);

} // namespace diary
