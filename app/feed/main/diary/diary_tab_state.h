#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

Q_MOC_INCLUDE("main/main_screen_controller.h")

namespace diary {

class MainScreenController;

// The diary tab's logic: the search mode (shared with the main screen, whose back action ends
// it too), the query, the theme picture's tap, and the two values the header follows: whether
// the diary has a day with entries and the backup sync icon's state.
class DiaryTabState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(diary::MainScreenController* mainController READ mainController WRITE setMainController NOTIFY mainControllerChanged)
    Q_PROPERTY(bool isSearchMode READ isSearchMode NOTIFY isSearchModeChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool hasDays READ hasDays NOTIFY hasDaysChanged)
    // Shown while a backup runs, and for 1 s after a success or 3 s after an error.
    Q_PROPERTY(bool showSyncIcon READ showSyncIcon NOTIFY syncChanged)
    // "progress", "success" or "error".
    Q_PROPERTY(QString syncSymbol READ syncSymbol NOTIFY syncChanged)
public:
    explicit DiaryTabState(QObject* parent = nullptr);

    MainScreenController* mainController() const { return m_main; }
    void setMainController(MainScreenController* controller);
    bool isSearchMode() const;
    const QString& query() const { return m_query; }
    void setQuery(const QString& query);
    bool hasDays() const { return m_hasDays; }
    bool showSyncIcon() const { return m_showSyncIcon; }
    QString syncSymbol() const;

    Q_INVOKABLE void searchTapped();
    Q_INVOKABLE void clearTapped();
    Q_INVOKABLE void backTapped();
    Q_INVOKABLE void themeImageTapped();
    Q_INVOKABLE void syncIconTapped();

    // The sync icon's rule, given the old and the new backup state (as their indices).
    void onBackupStateChanged(int oldState, int newState);

Q_SIGNALS:
    void mainControllerChanged();
    void isSearchModeChanged();
    void queryChanged();
    void hasDaysChanged();
    void syncChanged();

private:
    void updateHasDays();
    void followBackup();

    QPointer<MainScreenController> m_main;
    QString m_query;
    bool m_hasDays = false;
    int m_backupState = -1;
    bool m_showSyncIcon = false;
    quint64 m_hideTicket = 0;
};

} // namespace diary
