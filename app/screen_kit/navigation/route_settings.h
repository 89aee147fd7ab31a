#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>
#include <QtQml/qqml.h>

namespace diary {

// A route's name (none for dialogs and sheets) and the arguments it was pushed with.
class RouteSettings {
    Q_GADGET
    QML_VALUE_TYPE(routeSettings)
    Q_PROPERTY(QString name READ nameOrEmpty CONSTANT)
    Q_PROPERTY(bool hasName READ hasName CONSTANT)
    Q_PROPERTY(QVariant arguments MEMBER arguments CONSTANT)
public:
    std::optional<QString> name;
    QVariant arguments;

    bool hasName() const { return name.has_value(); }
    QString nameOrEmpty() const { return name.value_or(QString()); }
    bool operator==(const RouteSettings&) const = default;
};

} // namespace diary

Q_DECLARE_METATYPE(diary::RouteSettings)
