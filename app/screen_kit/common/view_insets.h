#pragma once
#include <QObject>
#include <memory>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace diary {

// What the host window covers of the app: on the desktop there is no software keyboard, so the
// keyboard inset is 0 unless a test (or a host with a keyboard) sets it. Views that move above
// the keyboard bind to it.
class ViewInsets : public QObject {
    Q_OBJECT
    Q_PROPERTY(qreal keyboardInset READ keyboardInset WRITE setKeyboardInset NOTIFY keyboardInsetChanged)
public:
    // The one the app root built; QML never makes a second.
    static ViewInsets* create(QQmlEngine*, QJSEngine*);
    qreal keyboardInset() const { return m_keyboardInset; }
    void setKeyboardInset(qreal inset) {
        if (inset == m_keyboardInset)
            return;
        m_keyboardInset = inset;
        Q_EMIT keyboardInsetChanged();
    }

    // The one in the service locator, registered on first use.
    static std::shared_ptr<ViewInsets> fromLocator();

Q_SIGNALS:
    void keyboardInsetChanged();

private:
    qreal m_keyboardInset = 0;
};

// QML's ViewInsets: the one the root built. A wrapper, because the engine would build a
// default-constructible singleton itself rather than ask create().
struct ViewInsetsSingleton {
    Q_GADGET
    QML_FOREIGN(diary::ViewInsets)
    QML_NAMED_ELEMENT(ViewInsets)
    QML_SINGLETON
public:
    static ViewInsets* create(QQmlEngine* engine, QJSEngine* js)
    {
        return ViewInsets::create(engine, js);
    }
};

} // namespace diary
