#pragma once
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace diary {

// The full paths of an entry's photos, in order. The editor owns it; the photo strip and the
// photo viewer show and shorten the same object, and every change reaches the editor at once.
class ImagePathsObservable : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the note screen's state holder")
    Q_PROPERTY(QStringList value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int count READ count NOTIFY valueChanged)
public:
    using QObject::QObject;

    const QStringList& value() const { return m_value; }
    void setValue(const QStringList& value)
    {
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT valueChanged();
    }
    int count() const { return int(m_value.size()); }
    Q_INVOKABLE void append(const QStringList& paths)
    {
        if (!paths.isEmpty())
            setValue(m_value + paths);
    }
    Q_INVOKABLE void removeAt(int index)
    {
        if (index < 0 || index >= m_value.size())
            return;
        QStringList shorter = m_value;
        shorter.removeAt(index);
        setValue(shorter);
    }

Q_SIGNALS:
    void valueChanged();

private:
    QStringList m_value;
};

} // namespace diary
