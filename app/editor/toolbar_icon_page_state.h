#pragma once
#include "base/base_page_state.h"
#include "toolbar_icon_cubit.h"

#include <QtQml/qqmlregistration.h>

namespace diary {

// A toolbar button's state: a new ToolbarIconCubit for each button.
class ToolbarIconPageState : public diary::BasePageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(diary::ToolbarIconCubit* cubit READ cubit NOTIFY cubitChanged)
public:
    using BasePageState::BasePageState;
    ToolbarIconCubit* cubit() const { return cubitAs<ToolbarIconCubit>(); }

protected:
    std::shared_ptr<BaseCubitObject> lookUpCubit() const override { return lookUp<ToolbarIconCubit>(); }
};

} // namespace diary
