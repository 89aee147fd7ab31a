#pragma once
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

class QQuickWindow;

namespace diary {

// What the user typed while a question the app put up held the keyboard, in order, for the
// field that takes the keys once it closes.
class KeptKeys : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void keep(const QKeyEvent& event);
    bool isEmpty() const { return m_keys.empty(); }
    // Sends the kept keys to whatever has the focus in `window` now, and forgets them.
    void replay(QQuickWindow* window);

private:
    std::vector<std::unique_ptr<QKeyEvent>> m_keys;
    // Keys pressed here and not yet released: a release whose press went elsewhere (the key that
    // opened the question) is not the user's typing here.
    QList<int> m_down;
};

// Holds the keyboard for a question (the item its controls lie in): the keys that reach it (no
// control of the question took them) go to `keeper`. Tab and the arrows move to the controls;
// Esc is left to the window, which closes the question.
class KeyCatcher : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* keeper READ keeper WRITE setKeeper NOTIFY keeperChanged)
public:
    explicit KeyCatcher(QQuickItem* parent = nullptr);

    QObject* keeper() const { return m_keeper; }
    void setKeeper(QObject* keeper);

Q_SIGNALS:
    void keeperChanged();
    // An arrow key while the catcher itself had the focus: the question moves it to a control.
    void arrowPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool keeps(const QKeyEvent& event) const;

    QPointer<KeptKeys> m_keeper;
};

} // namespace diary
