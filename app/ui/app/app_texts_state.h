#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace diary {

// The texts of the app root: loads the device's locale, keeps the window title, and loads again
// when the system locale changes.
class AppTextsState : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
public:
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

} // namespace diary
