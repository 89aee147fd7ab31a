#pragma once
#include <QObject>
#include <QString>

namespace diary {

// What a start that opened the diary must tell the user once: that the store could not be
// written (a full disk), or that rows of it could not be read. Start-up registers one in the
// service locator and hands `said` to the host, which shows it; tests listen to their own.
class StartupNotice : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void say(const QString& title, const QString& text) { Q_EMIT said(title, text); }

Q_SIGNALS:
    void said(const QString& title, const QString& text);
};

} // namespace diary
