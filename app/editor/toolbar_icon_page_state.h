#pragma once
#include "toolbar_icon_cubit.h"
#include "base/base_page_state.h"

#include <QtQml/qqmlregistration.h>

namespace diary {

// A toolbar button's state: a new ToolbarIconCubit for each button.
class ToolbarIconPageState : public BasePageState<ToolbarIconCubit> {
    Q_OBJECT
    QML_ELEMENT
public:
    using BasePageState::BasePageState;
};

} // namespace diary
