#pragma once
#include "note_screen_cubit.h"
#include "base/base_page_state.h"

#include <QtQml/qqmlregistration.h>

namespace diary {

// The note screen's page state: a new NoteScreenCubit for each note page.
class NoteScreenPageState : public BasePageState<NoteScreenCubit> {
    Q_OBJECT
    QML_ELEMENT
public:
    using BasePageState::BasePageState;
};

} // namespace diary
