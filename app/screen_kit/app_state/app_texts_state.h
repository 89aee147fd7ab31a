#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace diary {

// The texts of the app root: loads the device's locale, keeps the window title, and loads again
// when the system locale changes.
class AppTextsState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
public:
    // The one the app root built; QML never makes a second.
    static AppTextsState* create(QQmlEngine*, QJSEngine*);
    // `onLoaded` runs after every load (the kit's styles follow the locale's font).
    explicit AppTextsState(std::function<void()> onLoaded);

    const QString& title() const { return m_title; }
    void load();

Q_SIGNALS:
    void titleChanged();

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::function<void()> m_onLoaded;
    QString m_title;
};

// QML's AppTextsState: the one the root built. A wrapper, because the engine would build a
// default-constructible singleton itself rather than ask create().
struct AppTextsStateSingleton {
    Q_GADGET
    QML_FOREIGN(diary::AppTextsState)
    QML_NAMED_ELEMENT(AppTextsState)
    QML_SINGLETON
public:
    static AppTextsState* create(QQmlEngine* engine, QJSEngine* js)
    {
        return AppTextsState::create(engine, js);
    }
};

} // namespace diary
