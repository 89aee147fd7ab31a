#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace diary {

// The logging screen's two switches, each stored at once through the settings model.
class LoggingScreenController : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    Q_INVOKABLE void setMoodSelectionEnabled(bool enabled);
    Q_INVOKABLE void setStreakSelectionEnabled(bool enabled);
};

} // namespace diary
