#pragma once
#include <QObject>
#include <QStringList>
#include <memory>

namespace diary {

// The full paths of one entry's photos, shared by the editor, its photo strip and the photo
// viewer. It is reference-counted so that whoever still holds it (a viewer finishing an
// animation after its screen closed) may publish to it safely; create it with `create`.
class PhotoPathList : public QObject, public std::enable_shared_from_this<PhotoPathList> {
    Q_OBJECT
    Q_PROPERTY(QStringList paths READ paths WRITE setPaths NOTIFY pathsChanged)
    Q_PROPERTY(int count READ count NOTIFY pathsChanged)
public:
    static std::shared_ptr<PhotoPathList> create(QStringList paths = {});

    const QStringList& paths() const { return m_paths; }
    // Notifies only when the list differs.
    void setPaths(QStringList paths);
    int count() const { return int(m_paths.size()); }

    // The shared owner of an object QML handed over; null for anything else.
    static std::shared_ptr<PhotoPathList> sharedFrom(QObject* object);

Q_SIGNALS:
    void pathsChanged();

private:
    PhotoPathList() = default;
    QStringList m_paths;
};

} // namespace diary
