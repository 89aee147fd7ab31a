#pragma once
#include "base/base_page_state.h"
#include "note_screen_cubit.h"

#include <QtQml/qqmlregistration.h>

namespace diary {

// The note screen's page state: a new NoteScreenCubit for each note page.
class NoteScreenPageState : public diary::BasePageState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(diary::NoteScreenCubit* cubit READ cubit NOTIFY cubitChanged)
public:
    using BasePageState::BasePageState;
    NoteScreenCubit* cubit() const { return cubitAs<NoteScreenCubit>(); }

protected:
    std::shared_ptr<BaseCubitObject> lookUpCubit() const override
    {
        try {
            return lookUp<NoteScreenCubit>();
        } catch (...) {
            // The page still gets a holder: one that says the entry could not be opened and lets
            // the user leave.
            auto cubit = std::make_shared<NoteScreenCubit>(nullptr);
            cubit->failOpening(std::current_exception());
            return cubit;
        }
    }
};

} // namespace diary
