#pragma once
#include "base_cubit.h"

#include <QObject>
#include <QQmlParserStatus>
#include <locator/service_locator.h>
#include <memory>

namespace diary {

// The state of a page that owns a state holder: placed in the page's QML, it takes a new holder
// when the page is created, calls its `init`, and calls its `dispose` when the page goes away.
class BasePageStateObject : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QObject* cubit READ cubitObject NOTIFY cubitChanged)
public:
    explicit BasePageStateObject(QObject* parent = nullptr);
    ~BasePageStateObject() override;

    BaseCubitObject* cubit() const { return m_cubit.get(); }
    QObject* cubitObject() const { return m_cubit.get(); }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void cubitChanged();

protected:
    virtual std::shared_ptr<BaseCubitObject> lookUpCubit() const = 0;

private:
    std::shared_ptr<BaseCubitObject> m_cubit;
};

// A page state whose holder is of type C, looked up in the service locator (which decides
// whether each lookup is new). Each page declares its own QML type over it.
template <typename C> class BasePageState : public BasePageStateObject {
public:
    using BasePageStateObject::BasePageStateObject;

protected:
    std::shared_ptr<BaseCubitObject> lookUpCubit() const override
    {
        return std::static_pointer_cast<BaseCubitObject>(platform::ServiceLocator::instance().get<C>());
    }
};

} // namespace diary
