#pragma once
#include <QObject>
#include <QString>

namespace diary {

// A start that the splash screen cannot finish, after it has been reported. Start-up registers
// one in the service locator and hands `failed` to the host; tests listen to their own.
class StartupFailure : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // `damagedStore`: the entry store the start found damaged (its path), else empty.
    void report(const QString& message, const QString& damagedStore)
    {
        m_damagedStorePath = damagedStore;
        Q_EMIT failed(message);
    }
    const QString& damagedStorePath() const { return m_damagedStorePath; }

Q_SIGNALS:
    void failed(const QString& message);

private:
    QString m_damagedStorePath;
};

} // namespace diary
