/*
 * Answers the QML views' requests for colours, texts, styles and the button by asking the app's
 * adapters at each call. Nothing is cached, so a property read again after themeChanged gives the
 * new theme's value.
 */
#include "backup_ui.h"

#include <backup/dependencies/backup_dependencies.h>

namespace backup {

namespace {
BackupColors colors() {
    return BackupDependencies::get().theme().colors();
}
} // namespace

BackupUi::BackupUi(QObject* parent)
    : QObject(parent) {}

QColor BackupUi::primary() const { return colors().primary; }
QColor BackupUi::backgroundNegative() const { return colors().backgroundNegative; }
QColor BackupUi::backgroundFloor2() const { return colors().backgroundFloor2; }
QColor BackupUi::scrim() const { return colors().scrim; }
QColor BackupUi::textPrimary() const { return colors().textPrimary; }
QColor BackupUi::textSecondary() const { return colors().textSecondary; }

// The property is CONSTANT, so bindings do not read it again and the adapter's answer should not
// change while views exist.
QUrl BackupUi::buttonComponent() const {
    return BackupDependencies::get().widgets().buttonComponent();
}

QString BackupUi::text(const QString& key) const {
    return BackupDependencies::get().strings().text(key);
}

QVariantMap BackupUi::textStyle(const QString& name) const {
    const BackupTheme& theme = BackupDependencies::get().theme();
    BackupTextStyle style;
    // Names are compared case-sensitively and the last branch takes everything else:
    // "subtitle2SemiBold" has no test of its own, and a misspelt "h5Semibold" gets that style too.
    if (name == QLatin1String("subtitle1"))
        style = theme.getSubtitle1();
    else if (name == QLatin1String("h5SemiBold"))
        style = theme.getH5SemiBold();
    else if (name == QLatin1String("body1"))
        style = theme.getBody1();
    else
        style = theme.getSubtitle2SemiBold();
    return {{QStringLiteral("fontFamily"), style.fontFamily},
            {QStringLiteral("fontSize"), style.fontSize},
            {QStringLiteral("fontWeight"), style.fontWeight},
            {QStringLiteral("color"), style.color}};
}

void BackupUi::closeDialog(int routeId, const QVariant& result) {
    BackupDependencies::get().widgets().closeDialog(routeId, result);
}

} // namespace backup

#include "moc_backup_ui.cpp"
