#pragma once
#include "photo_lists/photo_list_model.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace diary {

class ImagePathsObservable;

// The note screen's photo strip: one thumbnail per path of the editor's shared photo list,
// following every change of that list and of the photos' download states.
class PhotoStripModel : public diary::PhotoListModel {
    Q_OBJECT
    QML_ELEMENT
    // The editor's ImagePathsObservable (NoteScreenCubit.imagePaths).
    Q_PROPERTY(QObject* paths READ pathsObject WRITE setPaths NOTIFY pathsChanged)
public:
    explicit PhotoStripModel(QObject* parent = nullptr);
    ~PhotoStripModel() override;

    QObject* pathsObject() const;
    void setPaths(QObject* paths);

    // A tap on thumbnail `index`: the viewer opens on it, over the same shared list.
    Q_INVOKABLE void tapped(int index);

Q_SIGNALS:
    void pathsChanged();

private:
    void reload();

    QPointer<ImagePathsObservable> m_shared;
};

} // namespace diary
