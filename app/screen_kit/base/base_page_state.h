#pragma once
#include "base_cubit.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>
#include <locator/service_locator.h>
#include <memory>

namespace diary {

// The state of a page that owns a state holder: placed in the page's QML, it takes a new holder
// when the page is created, calls its `init`, and calls its `dispose` when the page goes away.
// Each page declares its own QML type directly over this class, with a `cubit` property of its
// holder's type: QML's type registrar follows no template base, so the typing is done there.
class BasePageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ANONYMOUS
    Q_INTERFACES(QQmlParserStatus)
public:
    explicit BasePageState(QObject* parent = nullptr);
    ~BasePageState() override;

    BaseCubitObject* cubitObject() const { return m_cubit.get(); }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void cubitChanged();

protected:
    virtual std::shared_ptr<BaseCubitObject> lookUpCubit() const = 0;

    // A holder of type C from the service locator, which decides whether each lookup is new.
    template <typename C> static std::shared_ptr<BaseCubitObject> lookUp() {
        return std::static_pointer_cast<BaseCubitObject>(platform::ServiceLocator::instance().get<C>());
    }
    template <typename C> C* cubitAs() const { return static_cast<C*>(m_cubit.get()); }

private:
    std::shared_ptr<BaseCubitObject> m_cubit;
};

} // namespace diary
