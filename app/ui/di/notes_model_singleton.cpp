/*
 * Hands QML the NotesModel that C++ gets from ModelScope.
 */
#include "notes_model_singleton.h"

#include "model_scope.h"

namespace diary {

NotesModel* NotesModelSingleton::create(QQmlEngine*, QJSEngine*)
{
    return ModelScope::instance().get<NotesModel>();
}

} // namespace diary
