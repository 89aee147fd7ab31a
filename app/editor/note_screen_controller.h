#pragma once
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <exception>
#include <QtQml/qqmlregistration.h>

namespace diary {

class NoteScreenCubit;

// The note page's own logic: what its controls open, in which order the state holder is called,
// the photo picking, the pop-ups of a new entry and how the page leaves.
class NoteScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* cubit READ cubitObject WRITE setCubit NOTIFY cubitChanged)
    Q_PROPERTY(QQuickItem* page MEMBER m_page)
public:
    explicit NoteScreenController(QObject* parent = nullptr);
    ~NoteScreenController() override;

    QObject* cubitObject() const;
    void setCubit(QObject* cubit);
    NoteScreenCubit* cubit() const { return m_cubit; }

    // The page exists: opens the entry (the route's five inputs).
    Q_INVOKABLE void start(const QVariant& note, const QVariant& dateTime, const QVariant& mood,
                           bool shouldOpenTemplateScreen, bool isReadMode);
    // After the page's first frame.
    Q_INVOKABLE void firstFrame();

    Q_INVOKABLE void backTapped();
    Q_INVOKABLE void doneTapped();
    Q_INVOKABLE void deleteTapped();
    Q_INVOKABLE void editTapped();
    Q_INVOKABLE void moodTapped();
    Q_INVOKABLE void dateTapped();
    Q_INVOKABLE void toolbarTapped(const QString& option);
    Q_INVOKABLE void pickPhotos(bool camera);
    Q_INVOKABLE void stickerChosen(const QString& name);
    Q_INVOKABLE void openTemplateScreen(bool isTemplateTutorialRequired = false);
    Q_INVOKABLE void hideKeyboard();
    // A sheet (text style, backgrounds, lists, stickers) closed, whichever way.
    Q_INVOKABLE void sheetClosed();

    // The system back (Esc, the back swipe).
    void systemBack();
    bool isMounted() const;
    int routeId() const { return m_routeId; }

Q_SIGNALS:
    void cubitChanged();
    // The view opens or closes these.
    void imagePickerSheetRequested();
    void imagePickerSheetClosed();
    void textStyleSheetRequested();
    void backgroundsSheetRequested();
    void bodyFocusRequested();

private:
    // The entry was opened: the page's actions reach it.
    bool isOpen() const;
    // The screen could not be made for its entry: it says so once, then lets the user leave.
    void failToOpen(std::exception_ptr failure);
    QCoro::Task<void> tellNotOpened(std::exception_ptr failure);
    // Leaves a page whose entry was not opened, writing nothing.
    void leaveUnopened();
    QCoro::Task<void> updateStickersOnOpening();
    QCoro::Task<void> leave();
    QCoro::Task<bool> onBackPressed();
    QCoro::Task<void> done();
    // What stopping saves, now; the failure when it could not be saved.
    struct Saved {
        std::exception_ptr failure;
    };
    QCoro::Task<Saved> saveAsStopping();
    // The host is about to close the window: true once nothing unsaved would be lost.
    QCoro::Task<bool> mayQuit();
    QCoro::Task<void> afterFirstFrame();
    QCoro::Task<void> showMoodPopUp();
    QCoro::Task<void> selectDate();
    QCoro::Task<void> selectImages(bool camera);
    QCoro::Task<void> deleteEntry();
    QCoro::Task<void> templateScreen(bool isTemplateTutorialRequired);
    QCoro::Task<void> delayed(int ms);
    void popWithResult();
    void navigateToMainWithResult();
    void navigateToMainIfAbsent();
    bool hasRouteBelow() const;
    void addStoppedListener();
    void removeStoppedListener();
    void addQuitGuard();
    void showLimitDialog(const QString& title, const QString& text);

    QPointer<NoteScreenCubit> m_cubit;
    QPointer<QQuickItem> m_page;
    int m_routeId = -1;
    bool m_shouldOpenTemplateScreen = false;
    bool m_picking = false;
    bool m_toldNotOpened = false;
    enum class KeysBeforeSheet { none, title, body };
    KeysBeforeSheet m_keysBeforeSheet = KeysBeforeSheet::none;
    // A Done tapped while a paste went in, carried out once it is in.
    QMetaObject::Connection m_doneAfterPaste;
};

} // namespace diary
