#pragma once
#include "themes/diary_theme.h"

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QVariantList>

namespace diary {

// The themes screen's logic: the tiles of the current light or dark variant with their kind
// (a gift tile while the streak's gift themes are locked), what a tap on a tile does, the
// dark-mode switch, and the leaving steps, run once whichever way the screen is left.
class ThemesScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // One map per tile: "textForm", "name", "picture", "isDark", "gift", "selected", "isNew".
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY tilesChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY tilesChanged)
public:
    explicit ThemesScreenController(QObject* parent = nullptr);

    QVariantList tiles() const { return m_tiles; }
    bool isDark() const;

    Q_INVOKABLE void themeTapped(const QString& textForm);
    Q_INVOKABLE void setDarkMode(bool dark);
    // The header's back icon: pops when the navigator can.
    Q_INVOKABLE void backTapped();
    // The page left the stack (the back gesture, or after the back icon).
    Q_INVOKABLE void removed();

    FeatureType kindOf(const DiaryTheme& theme) const;

Q_SIGNALS:
    void tilesChanged();

private:
    void computeFeatureTypes();
    void rebuild();
    // The leaving steps; true when the caller may pop.
    bool leave();
    void sendLeavingSteps();

    QHash<QString, FeatureType> m_kinds; // by text form
    QVariantList m_tiles;
    bool m_left = false;
};

} // namespace diary
