// Components register by name so that templates can name them. Register from the component's
// own source file with NR_COMPONENT(Type) or NR_COMPONENT_NAMED(Type, "Name").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/world/component.hpp"

namespace Engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    static void Register(std::string name, std::type_index type, Factory factory);
    template <class T>
    static void Register(std::string name) {
        Register(std::move(name), typeid(T),
                 [] { return std::unique_ptr<Component>(MakeComponent<T>()); });
    }

    // A new component of the named type, or null for an unknown name.
    static std::unique_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    // The registered name of a type, or "" when it was never registered.
    static const std::string& NameOf(std::type_index type);
    static std::vector<std::string> Names();
};

struct ComponentRegistrar {
    template <class T>
    static bool Add(const char* name) {
        ComponentRegistry::Register<T>(name);
        return true;
    }
};

}  // namespace Engine

#define NR_COMPONENT_CAT2(a, b) a##b
#define NR_COMPONENT_CAT(a, b) NR_COMPONENT_CAT2(a, b)
#define NR_COMPONENT_NAMED(Type, Name)                                       \
    static const bool NR_COMPONENT_CAT(nr_component_registered_, __LINE__) = \
        ::Engine::ComponentRegistrar::Add<Type>(Name)
#define NR_COMPONENT(Type) NR_COMPONENT_NAMED(Type, #Type)
