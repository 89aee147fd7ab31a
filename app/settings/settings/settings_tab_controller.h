#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace diary {

// What the rows of the settings tab do: the event each sends, the route it opens or the host
// call it makes. One controller lives with one build of the tab.
class SettingsTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsDebugSection READ showsDebugSection CONSTANT)
    Q_PROPERTY(QString debugSectionTitle READ debugSectionTitle CONSTANT)
public:
    static constexpr int ratingGuardMs = 300;

    using QObject::QObject;

    bool showsDebugSection() const;
    QString debugSectionTitle() const;

    Q_INVOKABLE void nameTapped();
    Q_INVOKABLE void secureAccessTapped();
    Q_INVOKABLE void themesTapped();
    Q_INVOKABLE void loggingTapped();
    Q_INVOKABLE void backupTapped();
    Q_INVOKABLE void deleteDataTapped();
    Q_INVOKABLE void dailyReminderTapped();
    Q_INVOKABLE void shareTapped();
    Q_INVOKABLE void feedbackTapped();
    Q_INVOKABLE void privacyTapped();
    Q_INVOKABLE void rateTapped();
    Q_INVOKABLE void debugTapped();

    bool ratingGuarded() const { return m_ratingGuard; }

private:
    bool m_ratingGuard = false;
};

// The privacy row's one fact: whether the host wants it shown. Asked once when the row is
// created; false until the answer comes, and on a failed call.
class SettingsPrivacyItemState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    explicit SettingsPrivacyItemState(QObject* parent = nullptr);
    bool shown() const { return m_shown; }

Q_SIGNALS:
    void shownChanged();

private:
    static QCoro::Task<void> ask(QPointer<SettingsPrivacyItemState> self);
    bool m_shown = false;
};

} // namespace diary
