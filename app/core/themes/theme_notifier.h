#pragma once
#include "diary_theme.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqml.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace diary {

// The observable current theme that the app root rebuilds on. It tells only of a value that
// differs (by name and dark flag) from the one it holds.
class ThemeNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(diary::DiaryTheme value READ value NOTIFY valueChanged)
public:
    static ThemeNotifier& instance();
    // QML reads the process-wide one.
    static ThemeNotifier* create(QQmlEngine*, QJSEngine*);

    const DiaryTheme& value() const { return m_value; }
    void setValue(const DiaryTheme& theme);

Q_SIGNALS:
    void valueChanged();

private:
    ThemeNotifier();
    DiaryTheme m_value;
};

// The colour the note screen gives the status-bar area; none while no screen sets one.
class StatusBarColorNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasColor READ hasColor NOTIFY valueChanged)
    Q_PROPERTY(QColor color READ color NOTIFY valueChanged)
public:
    StatusBarColorNotifier() = default;

    // The one the app root built.
    static StatusBarColorNotifier& instance();
    static StatusBarColorNotifier* create(QQmlEngine*, QJSEngine*);

    const std::optional<QColor>& value() const { return m_value; }
    void setValue(std::optional<QColor> color);
    bool hasColor() const { return m_value.has_value(); }
    QColor color() const { return m_value.value_or(QColor()); }

Q_SIGNALS:
    void valueChanged();

private:
    std::optional<QColor> m_value;
};

// QML's StatusBarColorNotifier: the one the root built. A wrapper, because the engine would build a
// default-constructible singleton itself rather than ask create().
struct StatusBarColorNotifierSingleton {
    Q_GADGET
    QML_FOREIGN(diary::StatusBarColorNotifier)
    QML_NAMED_ELEMENT(StatusBarColorNotifier)
    QML_SINGLETON
public:
    static StatusBarColorNotifier* create(QQmlEngine* engine, QJSEngine* js)
    {
        return StatusBarColorNotifier::create(engine, js);
    }
};

} // namespace diary
