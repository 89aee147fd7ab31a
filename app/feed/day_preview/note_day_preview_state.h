#pragma once
#include "repository/note.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QQmlParserStatus>
#include <QVariant>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace diary {

class AnalyticsEvent;

// The previews of one day card, in the card's order: one row per entry.
class NotePreviewEntriesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        TimeRole = Qt::UserRole + 1, // "9:05 PM" in the current locale
        TitleRole,
        MoodRole, // 0 without a mood
        MoodPictureRole,
        TextRole, // the plain text; empty when there is none
        StickersOnlyRole, // no title and no text, but stickers: the extract reads "..."
        PhotoCountRole,
        IsLastRole,
        PhotosRevisionRole, // changes whenever the photo tiles must be worked out again
        NoteRole, // the Note itself
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // What a role that depends only on the entry holds for `note`.
    static QVariant noteData(const Note& note, int role);

    const QList<Note>& notes() const { return m_notes; }
    void reset(QList<Note> notes);
    void removeAt(int row);
    void clear();
    // The download states changed: every row's tiles are worked out again.
    void photosChanged();

private:
    QList<Note> m_notes;
    int m_photosRevision = 0;
};

// The logic of one day card: which entries it shows (putting back the one deleted last so that
// it can play its disappearance), which animation it plays, the date column, the photo tiles,
// and what tapping, the long-press menu and deleting do. A host gives the card a new key, and
// so a new state, when the day's entries change; only a list that reuses its cards (the search
// results, whose cards play no animation) gives a made card other entries.
class NoteDayPreviewState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Inputs (QList<Note> and Note values, as the list models hand them out).
    Q_PROPERTY(QVariant notes READ notesVariant WRITE setNotesVariant)
    Q_PROPERTY(QVariant lastInsertedNote READ lastInsertedVariant WRITE setLastInsertedVariant)
    Q_PROPERTY(QVariant lastDeletedNote READ lastDeletedVariant WRITE setLastDeletedVariant)
    // "diary", "search" or "calendar": picks the analytics events.
    Q_PROPERTY(QString host READ host WRITE setHost)
    // Outputs.
    Q_PROPERTY(QAbstractItemModel* entries READ entries CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY entriesChanged)
    Q_PROPERTY(bool isSingleNote READ isSingleNote NOTIFY entriesChanged)
    Q_PROPERTY(QString dayText READ dayText NOTIFY entriesChanged)
    Q_PROPERTY(QString monthText READ monthText NOTIFY entriesChanged)
    Q_PROPERTY(QString yearText READ yearText NOTIFY entriesChanged)
    Q_PROPERTY(Animation animation READ animation NOTIFY animationChanged)
    Q_PROPERTY(int animatedRow READ animatedRow NOTIFY animationChanged)
public:
    enum class Animation { None, CardAppear, CardDisappear, EntryAppear, EntryDisappear };
    Q_ENUM(Animation)

    explicit NoteDayPreviewState(QObject* parent = nullptr);

    // For C++ callers: all inputs at once, then the state is worked out.
    void setInputs(QList<Note> notes, std::optional<Note> lastInserted, std::optional<Note> lastDeleted,
                   const QString& host);

    QVariant notesVariant() const { return QVariant::fromValue(m_notes); }
    void setNotesVariant(const QVariant& value);
    QVariant lastInsertedVariant() const;
    void setLastInsertedVariant(const QVariant& value);
    QVariant lastDeletedVariant() const;
    void setLastDeletedVariant(const QVariant& value);
    const QString& host() const { return m_host; }
    void setHost(const QString& host) { m_host = host; }

    QAbstractItemModel* entries() const { return m_entries; }
    const QList<Note>& notesToDisplay() const { return m_entries->notes(); }
    bool isEmpty() const { return m_entries->notes().isEmpty(); }
    bool isSingleNote() const { return m_entries->notes().size() == 1; }
    QString dayText() const;
    QString monthText() const;
    QString yearText() const;
    Animation animation() const { return m_animation; }
    int animatedRow() const { return m_animatedRow; }

    // The tiles of an entry's photo row in `width`: a list of {"path", "kind", "url", "more"}
    // where kind is "file", "progress" or "error" and more > 0 marks the tile that counts the
    // photos left out.
    Q_INVOKABLE QVariantList photoTiles(int row, qreal width);
    // How many tiles fit in `width` (50 wide, 10 apart), at most `photoCount`.
    static int tileCount(qreal width, int photoCount);

    Q_INVOKABLE void open(int row) { openNote(row, true); }
    Q_INVOKABLE void edit(int row) { openNote(row, false); }
    Q_INVOKABLE void photoTapped(int row);
    Q_INVOKABLE void moreTapped();
    // The long press: the Open / Edit / Delete sheet, then its action.
    Q_INVOKABLE void showMenu(int row);
    // The menu's Delete: asks, then deletes the entry from the diary.
    Q_INVOKABLE void confirmDelete(int row);
    // The view finished playing `animation`.
    Q_INVOKABLE void animationFinished();

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void entriesChanged();
    void animationChanged();
    // The appearance or disappearance has played (the host's onAnimationEnd).
    void animationEnded();
    // An entry is being opened on the note screen (readMode false: from the menu's Edit).
    void entryOpened(bool readMode);
    // The user confirmed deleting an entry; the diary is being changed.
    void entryDeleted();

private:
    void initialize();
    void openNote(int row, bool readMode);
    QCoro::Task<void> openNoteTask(Note note, bool readMode);
    QCoro::Task<void> menuTask(Note note);
    QCoro::Task<void> deleteTask(Note note);
    std::optional<Note> noteAt(int row) const;
    AnalyticsEvent moreClickEvent() const;
    AnalyticsEvent photoClickEvent() const;

    QList<Note> m_notes;
    std::optional<Note> m_lastInserted;
    std::optional<Note> m_lastDeleted;
    QString m_host = QStringLiteral("diary");
    NotePreviewEntriesModel* m_entries;
    Animation m_animation = Animation::None;
    int m_animatedRow = -1;
    // The last change's appearance or disappearance has played: a new list of entries for the
    // same change (the diary told its views again) shows them as they are, without replaying it.
    bool m_changePlayed = false;
    bool m_initialized = false;
    QHash<QString, QVariantMap> m_tileCache;
};

} // namespace diary

