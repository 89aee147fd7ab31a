#pragma once
#include <QColor>
#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>

namespace backup {

// What the engine's views read of the app (texts, colours, text styles, the button, closing a
// dialog), each through the app's adapters. QML: import Diary.Backup; BackupUi.text("retry").
class BackupUi : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary NOTIFY themeChanged)
    Q_PROPERTY(QColor backgroundNegative READ backgroundNegative NOTIFY themeChanged)
    Q_PROPERTY(QColor backgroundFloor2 READ backgroundFloor2 NOTIFY themeChanged)
    Q_PROPERTY(QColor scrim READ scrim NOTIFY themeChanged)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY themeChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY themeChanged)
    Q_PROPERTY(QUrl buttonComponent READ buttonComponent CONSTANT)
public:
    explicit BackupUi(QObject* parent = nullptr);

    QColor primary() const;
    QColor backgroundNegative() const;
    QColor backgroundFloor2() const;
    QColor scrim() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QUrl buttonComponent() const;

    Q_INVOKABLE QString text(const QString& key) const;
    // {"fontFamily", "fontSize", "fontWeight", "color"} of "subtitle1", "h5SemiBold", "body1" or
    // "subtitle2SemiBold".
    Q_INVOKABLE QVariantMap textStyle(const QString& name) const;
    // Closes the dialog of `routeId` (the frame's own), whatever opened above it.
    Q_INVOKABLE void closeDialog(int routeId, const QVariant& result = {});

Q_SIGNALS:
    // Emitted by the app when its theme changes.
    void themeChanged();
};

} // namespace backup
