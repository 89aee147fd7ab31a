#pragma once
#include "base_cubit.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <functional>
#include <locator/service_locator.h>
#include <memory>

namespace diary {

// The state of a page that owns a state holder: placed in the page's QML, it takes a new
// holder of `cubitType` from the service locator when the page is created, calls its `init`,
// and calls its `dispose` when the page goes away.
class BasePageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString cubitType READ cubitType WRITE setCubitType NOTIFY cubitChanged)
    Q_PROPERTY(QObject* cubit READ cubitObject NOTIFY cubitChanged)
public:
    explicit BasePageState(QObject* parent = nullptr);
    ~BasePageState() override;

    const QString& cubitType() const { return m_cubitType; }
    void setCubitType(const QString& type);
    BaseCubitObject* cubit() const { return m_cubit.get(); }
    QObject* cubitObject() const { return m_cubit.get(); }

    void classBegin() override {}
    void componentComplete() override;

    // Makes a holder type known by name; the locator decides whether each lookup is new.
    template <typename T> static void registerCubit(const QString& typeName)
    {
        registerLookup(typeName, [] {
            return std::static_pointer_cast<BaseCubitObject>(platform::ServiceLocator::instance().get<T>());
        });
    }

Q_SIGNALS:
    void cubitChanged();

private:
    static void registerLookup(const QString& typeName,
                               std::function<std::shared_ptr<BaseCubitObject>()> lookup);

    QString m_cubitType;
    std::shared_ptr<BaseCubitObject> m_cubit;
};

} // namespace diary
