#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

namespace diary {

// The long-lived models that the app root provides to every view, each created on its first
// read and kept until the scope is disposed. Views reach them by type: in C++ with `get<T>()`,
// in QML through each model's singleton.
class ModelScope {
public:
    struct Provider {
        const char* typeName;
        std::type_index type;
        std::function<QObject*()> create;
        // False for a process-wide instance that the scope only hands out.
        bool owned = true;
    };

    // The providers in the order the app root provides them. Models of later work join here.
    static const std::vector<Provider>& providers();

    static ModelScope& instance();

    template <typename T> T* get() { return static_cast<T*>(get(typeid(T))); }
    QObject* get(std::type_index type);
    bool isCreated(std::type_index type) const;

    // Deletes the models, last provided first (the root going away; tests).
    void dispose();

private:
    ModelScope() = default;
    struct Created {
        std::type_index type;
        QObject* model;
        bool owned;
    };
    std::vector<Created> m_created;
};

} // namespace diary
