#pragma once
#include "repository/notes_model.h"

#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace diary {

// The root's NotesModel as the QML singleton NotesModel.
struct NotesModelSingleton {
    Q_GADGET
    QML_FOREIGN(diary::NotesModel)
    QML_NAMED_ELEMENT(NotesModel)
    QML_SINGLETON
public:
    static NotesModel* create(QQmlEngine*, QJSEngine*);
};

} // namespace diary
