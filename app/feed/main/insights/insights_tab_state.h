#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("main/main_screen_controller.h")

namespace diary {

class MainScreenController;
class NotesModel;

// The insights tab's numbers, recomputed from the entry index whenever NotesModel notifies,
// and what its taps do. Inside the main screen (`mainController`) a tapped chain day opens its
// new entry there.
class InsightsTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(diary::MainScreenController* mainController READ mainController WRITE setMainController NOTIFY mainControllerChanged)
    Q_PROPERTY(int entriesCount READ entriesCount NOTIFY changed)
    Q_PROPERTY(int moodsCount READ moodsCount NOTIFY changed)
    Q_PROPERTY(int currentStreak READ currentStreak NOTIFY changed)
    Q_PROPERTY(QString entriesLabel READ entriesLabel NOTIFY changed)
    Q_PROPERTY(QString moodsLabel READ moodsLabel NOTIFY changed)
    // Seven days, oldest first: key ("2024-09-01"), day, month ("Sep"), hasNotes, last.
    Q_PROPERTY(QVariantList week READ week NOTIFY changed)
    Q_PROPERTY(int longestChain READ longestChain NOTIFY changed)
    // The mood shares: share, color, picture, name, percent ("33%").
    Q_PROPERTY(QVariantList trends READ trends NOTIFY changed)
    // The mood graph's points in chart units (x 1 to 30, y 0 to 5), sorted by x.
    Q_PROPERTY(QVariantList moodPoints READ moodPoints NOTIFY changed)
    // The bottom captions: x, text ("6 Sep").
    Q_PROPERTY(QVariantList captions READ captions NOTIFY changed)
public:
    explicit InsightsTabState(QObject* parent = nullptr);

    MainScreenController* mainController() const { return m_main; }
    void setMainController(MainScreenController* controller);
    int entriesCount() const { return m_entriesCount; }
    int moodsCount() const { return m_moodsCount; }
    int currentStreak() const { return m_currentStreak; }
    QString entriesLabel() const;
    QString moodsLabel() const;
    const QVariantList& week() const { return m_week; }
    int longestChain() const { return m_longestChain; }
    const QVariantList& trends() const { return m_trends; }
    const QVariantList& moodPoints() const { return m_moodPoints; }
    const QVariantList& captions() const { return m_captions; }

    // Recomputes everything (also done on every change of the entries).
    Q_INVOKABLE void refresh();

    // A day of the chain: only a day without entries asks the main screen for a new entry.
    Q_INVOKABLE void tapStreakDay(const QString& key);
    // The empty cards: a new entry; its result is acted on like the main screen's own
    // openings ("/pin" when asked for, then the streak or time-to-backup step).
    Q_INVOKABLE void tapEmptyTrends();
    Q_INVOKABLE void tapEmptyMoodGraph();
    // The template banner: a new entry with the template picker; only the PIN is acted on.
    Q_INVOKABLE void tapTemplateBanner();

Q_SIGNALS:
    void mainControllerChanged();
    void changed();
    // Local midnight of the tapped day; the main screen opens the entry.
    void streakDayTapped(const QDateTime& day);

private:
    QPointer<MainScreenController> m_main;
    QPointer<NotesModel> m_notes;
    int m_entriesCount = 0;
    int m_moodsCount = 0;
    int m_currentStreak = 0;
    int m_longestChain = 0;
    QVariantList m_week;
    QVariantList m_trends;
    QVariantList m_moodPoints;
    QVariantList m_captions;
};

} // namespace diary
