#include "base_page_state.h"

#include <QJSEngine>
#include <async/error_sink.h>

namespace diary {

BasePageState::BasePageState(QObject* parent)
    : QObject(parent)
{
}

BasePageState::~BasePageState()
{
    if (m_cubit)
        m_cubit->dispose();
}

void BasePageState::componentComplete()
{
    try {
        m_cubit = lookUpCubit();
    } catch (...) {
        // Fails the page like any failure while building it; nothing may cross the QML engine.
        platform::reportError(std::current_exception(), true);
        return;
    }
    QJSEngine::setObjectOwnership(m_cubit.get(), QJSEngine::CppOwnership);
    m_cubit->init();
    Q_EMIT cubitChanged();
}

} // namespace diary

#include "moc_base_page_state.cpp"
// The header-only cubit base's meta-object.
#include "moc_base_cubit.cpp"
