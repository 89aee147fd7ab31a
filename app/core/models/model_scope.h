#pragma once
#include <QObject>
#include <QStringList>
#include <memory>
#include <typeindex>
#include <vector>

namespace diary {

// The long-lived models that the app root provides to every view, in the order it provides
// them. The root builds them all before the root view loads; views reach them by type: in C++
// with `get<T>()`, in QML through each model's singleton.
class ModelScope {
public:
    ModelScope() = default;
    ModelScope(const ModelScope&) = delete;
    ModelScope& operator=(const ModelScope&) = delete;
    // Deletes the models it owns, last provided first.
    ~ModelScope();

    // Adds the next model. An owned model is deleted with the scope; a process-wide one is not.
    template <typename T> void provide(const char* typeName, T* model, bool owned = true)
    {
        add(typeName, typeid(T), model, owned);
    }

    template <typename T> T* get() const { return static_cast<T*>(get(typeid(T))); }
    template <typename T> bool has() const { return find(typeid(T)) != nullptr; }
    QObject* get(std::type_index type) const;

    // The scope the root registered in the locator: what the models' QML singletons hand out.
    static ModelScope& current();

    // The models' type names in the order they were provided.
    QStringList typeNames() const;

private:
    struct Provided {
        const char* typeName;
        std::type_index type;
        QObject* model;
        bool owned;
    };
    void add(const char* typeName, std::type_index type, QObject* model, bool owned);
    const Provided* find(std::type_index type) const;
    std::vector<Provided> m_models;
};

} // namespace diary
