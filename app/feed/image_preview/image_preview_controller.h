#pragma once
#include "photo_lists/photo_list_model.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QQmlParserStatus>
#include <QStringList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace diary {

class ImagePathsObservable;

// The viewer's title: the shown position (1-based) and the page count.
struct ImagePreviewTitleInfo {
    int position = 0;
    int count = 0;

    ImagePreviewTitleInfo nextPage(bool trimMaxPages = false) const
    {
        return trimMaxPages ? ImagePreviewTitleInfo{position, count - 1} : ImagePreviewTitleInfo{position + 1, count};
    }
    ImagePreviewTitleInfo previousPage(bool trimMaxPages = false) const
    {
        return {position - 1, trimMaxPages ? count - 1 : count};
    }
    // "2 of 5".
    QString text() const;
    bool operator==(const ImagePreviewTitleInfo&) const = default;
};

// The viewer's pages: one per photo of its working list, with the mark of the one shrinking away.
class ImagePreviewPagesModel : public PhotoListModel {
    Q_OBJECT
public:
    enum Role { ShouldDeleteRole = FirstExtraRole };
    using PhotoListModel::PhotoListModel;

    void reset(QStringList paths);
    void markForDeletion(int row);
    void removeAt(int row);

protected:
    QVariant extraData(int row, int role) const override;
    QHash<int, QByteArray> extraRoleNames() const override { return {{ShouldDeleteRole, "shouldDelete"}}; }

private:
    QList<bool> m_shouldDelete;
};

// The logic of "/image_preview": the working list taken from the editor's shared photo list,
// the title, full-screen mode and the deletion with its timed steps. The view runs the page
// animations it asks for and reports back.
class ImagePreviewController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* paths READ pathsObject WRITE setPaths)
    Q_PROPERTY(int startIndex READ startIndex WRITE setStartIndex)
    Q_PROPERTY(QAbstractItemModel* pages READ pages CONSTANT)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool barReady READ barReady NOTIFY barReadyChanged)
    Q_PROPERTY(bool photoLoaded READ photoLoaded NOTIFY photoLoadedChanged)
public:
    explicit ImagePreviewController(QObject* parent = nullptr);
    ~ImagePreviewController() override;

    QObject* pathsObject() const;
    void setPaths(QObject* paths);
    int startIndex() const { return m_startIndex; }
    void setStartIndex(int index) { m_startIndex = index; }
    // Takes the working list; QML does this when the component is complete.
    void open();

    QAbstractItemModel* pages() const { return m_pages; }
    const QStringList& workingPaths() const { return m_pages->paths(); }
    int selectedIndex() const { return m_selectedIndex; }
    const ImagePreviewTitleInfo& titleInfo() const { return m_title; }
    QString title() const { return m_title.text(); }
    bool fullScreen() const { return m_fullScreen; }
    bool barReady() const { return m_barReady; }
    bool photoLoaded() const { return m_photoLoaded; }

    Q_INVOKABLE void pageChanged(int index);
    Q_INVOKABLE void closeTapped();
    Q_INVOKABLE void deleteTapped();
    // A tap on the page: toggles full-screen mode once a photo has loaded.
    Q_INVOKABLE void pageTapped();
    // The system back: true when it only left full-screen mode.
    Q_INVOKABLE bool backPressed();
    Q_INVOKABLE void photoStatusChanged(bool loaded);
    // The page animation asked for by `animateToPage` has ended.
    Q_INVOKABLE void pageAnimationFinished();
    // The arrow keys: the page `delta` pages on, within the list; none while a photo goes.
    Q_INVOKABLE void stepBy(int delta);
    // The mouse wheel (its angle in eighths of a degree, positive away from the user): one
    // notch pages once, towards the next page when turned down.
    Q_INVOKABLE void wheelTurned(int angleDelta);

    void classBegin() override {}
    void componentComplete() override { open(); }

    static constexpr int barDelayMs = 300;
    static constexpr int shrinkMs = 300;
    static constexpr int titleDelayMs = 400;

Q_SIGNALS:
    void selectedIndexChanged();
    void titleChanged();
    void fullScreenChanged();
    void barReadyChanged();
    void photoLoadedChanged();
    // The view moves to the page over 800 ms, then calls pageAnimationFinished.
    void animateToPage(int index);
    // The view shows the page at once.
    void jumpToPage(int index);
    void closeRequested();

private:
    QCoro::Task<void> deleteTask();
    void afterShrink(int index);
    void setTitle(ImagePreviewTitleInfo title);

    // The editor's list; it goes with the note screen, so every late step checks it.
    QPointer<ImagePathsObservable> m_shared;
    int m_startIndex = 0;
    ImagePreviewPagesModel* m_pages;
    int m_selectedIndex = 0;
    ImagePreviewTitleInfo m_title;
    bool m_titleFollowsPaging = true;
    bool m_fullScreen = false;
    bool m_barReady = false;
    bool m_photoLoaded = false;
    bool m_opened = false;
    int m_removeAfterAnimation = -1;
    bool m_removing = false;
    int m_wheelTurn = 0;
    int m_jumpAfterRemoval = -1;
};

} // namespace diary
