#pragma once
#include "localizations/gen/texts.h"
#include "localizations/register_texts.h"

#include <QQmlEngine>

namespace diary {

// QML's Texts (import Diary.Core), declared with the module's types so that the QML tools know
// its properties: the one object of the process.
struct TextsSingleton {
    Q_GADGET
    QML_FOREIGN(diary::Texts)
    QML_NAMED_ELEMENT(Texts)
    QML_SINGLETON
public:
    static Texts* create(QQmlEngine*, QJSEngine*) { return textsQmlSingleton(); }
};

} // namespace diary
