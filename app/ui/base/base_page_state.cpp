/*
 * Ties a state holder's life to a page. QML sets the type name first; componentComplete() then
 * looks it up in a process-wide table filled by registerCubit(), and the destructor disposes the
 * holder.
 */
#include "base_page_state.h"

#include <QHash>
#include <QJSEngine>
#include <async/error_sink.h>
#include <stdexcept>

namespace diary {

namespace {
// A function-local static exists from its first use, so registering does not depend on the order
// of static initialisation.
QHash<QString, std::function<std::shared_ptr<BaseCubitObject>()>>& lookups()
{
    static QHash<QString, std::function<std::shared_ptr<BaseCubitObject>()>> table;
    return table;
}
} // namespace

BasePageState::BasePageState(QObject* parent)
    : QObject(parent)
{
}

BasePageState::~BasePageState()
{
    if (m_cubit)
        m_cubit->dispose();
}

void BasePageState::registerLookup(const QString& typeName,
                                   std::function<std::shared_ptr<BaseCubitObject>()> lookup)
{
    lookups().insert(typeName, std::move(lookup));
}

void BasePageState::setCubitType(const QString& type)
{
    if (m_cubit)
        return; // fixed once the page exists
    m_cubitType = type;
    Q_EMIT cubitChanged();
}

void BasePageState::componentComplete()
{
    const auto lookup = lookups().value(m_cubitType);
    try {
        if (!lookup)
            throw std::logic_error("no state holder registered as " + m_cubitType.toStdString());
        m_cubit = lookup();
    } catch (...) {
        // Fails the page like any failure while building it; nothing may cross the QML engine.
        platform::reportError(std::current_exception(), true);
        // m_cubit stays null here, so `cubit` reads as null and the destructor has nothing to
        // dispose.
        return;
    }
    QJSEngine::setObjectOwnership(m_cubit.get(), QJSEngine::CppOwnership);
    // Runs before the signal, so bindings first meet the holder after its init() call.
    m_cubit->init();
    Q_EMIT cubitChanged();
}

} // namespace diary
