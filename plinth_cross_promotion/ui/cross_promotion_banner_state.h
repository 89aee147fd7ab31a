#pragma once
#include "cross_promotion_resources.h"
#include "logic/cross_promotion.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <plinth_theme.h>

namespace plinth {

// What the banner shows: none until the choice of the app completes, then the app until the
// user closes the banner. Apps are named by their value names ("diary", "sunquill").
class CrossPromotionBannerState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString currentApp MEMBER m_currentApp NOTIFY inputsChanged)
    Q_PROPERTY(QStringList appsToPromote MEMBER m_appsToPromote NOTIFY inputsChanged)
    Q_PROPERTY(qint64 launchNumber MEMBER m_launchNumber NOTIFY inputsChanged)
    Q_PROPERTY(QString placement MEMBER m_placement NOTIFY inputsChanged)
    // Empty while nothing is promoted.
    Q_PROPERTY(QString appShown READ appShown NOTIFY appShownChanged)
public:
    explicit CrossPromotionBannerState(QObject* parent = nullptr);

    QString appShown() const;

    // Once, when the inputs are set: chooses the app and, when there is one, shows it and
    // stores this launch as the one it was shown in.
    Q_INVOKABLE void start();
    Q_INVOKABLE plinth::CrossPromotionResources resources(const QString& app, const plinth::PlinthTheme& theme) const;
    // The close button: the event, the closed key, and the child from now on.
    Q_INVOKABLE void closeTapped();
    // The content: the event, then the app or its store page.
    Q_INVOKABLE void contentTapped();

Q_SIGNALS:
    void inputsChanged();
    void appShownChanged();

private:
    QString m_currentApp;
    QStringList m_appsToPromote;
    qint64 m_launchNumber = 0;
    QString m_placement;
    std::optional<CrossPromotionAlgorithmImpl> m_algorithm;
    std::optional<CrossPromotionApp> m_shown;
};

} // namespace plinth
