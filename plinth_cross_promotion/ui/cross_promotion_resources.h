#pragma once
#include "logic/cross_promotion.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace plinth {

class PlinthTheme;

// The look of the banner for one promoted app in the current theme and locale. Pictures are
// paths inside the package ("assets/..."), empty when the app has none.
class CrossPromotionResources {
    Q_GADGET
    QML_VALUE_TYPE(crossPromotionResources)
    Q_PROPERTY(QColor backgroundStart MEMBER backgroundStart CONSTANT)
    Q_PROPERTY(QColor backgroundEnd MEMBER backgroundEnd CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString foreground MEMBER foreground CONSTANT)
    Q_PROPERTY(QColor actionColor MEMBER actionColor CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString action MEMBER action CONSTANT)
public:
    // A plain background has the same colour at both ends of its left-to-right gradient.
    QColor backgroundStart;
    QColor backgroundEnd;
    QString icon;
    QString foreground;
    QColor actionColor;
    QString description;
    QString action;

    static CrossPromotionResources byApp(CrossPromotionApp app, const PlinthTheme& theme);
};

// The banner's two events, {"from": placement}, sent through the kit's analytics.
struct CrossPromotionAnalyticsEvents {
    static void close(const QString& placement);
    static void click(const QString& placement);
};

} // namespace plinth
