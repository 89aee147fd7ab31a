/*
 * Holds the app's models in a list in the order they were provided and finds them by scanning it
 * for their type.
 */
#include "model_scope.h"

#include <QJSEngine>
#include <locator/service_locator.h>
#include <stdexcept>

namespace diary {

ModelScope& ModelScope::current()
{
    return *platform::ServiceLocator::instance().get<ModelScope>();
}

ModelScope::~ModelScope()
{
    // Each entry leaves the list before its model is deleted, so a destructor that looks in the
    // scope finds only earlier models.
    while (!m_models.empty()) {
        const Provided last = m_models.back();
        m_models.pop_back();
        if (last.owned)
            delete last.model;
    }
}

void ModelScope::add(const char* typeName, std::type_index type, QObject* model, bool owned)
{
    if (find(type))
        throw std::logic_error(std::string("a model is already provided as ") + typeName);
    // Keeps the QML engine from garbage-collecting a model that a singleton's create function
    // hands it.
    QJSEngine::setObjectOwnership(model, QJSEngine::CppOwnership);
    m_models.push_back({typeName, type, model, owned});
}

const ModelScope::Provided* ModelScope::find(std::type_index type) const
{
    // The match is exact: a model provided as a subclass is not found under its base.
    for (const auto& p : m_models)
        if (p.type == type)
            return &p;
    return nullptr;
}

QObject* ModelScope::get(std::type_index type) const
{
    if (const Provided* p = find(type))
        return p->model;
    throw std::logic_error(std::string("no model provided as ") + type.name());
}

QStringList ModelScope::typeNames() const
{
    QStringList names;
    for (const auto& p : m_models)
        names << QString::fromLatin1(p.typeName);
    return names;
}

} // namespace diary
