/*
 * Keeps two maps that Register fills together: name to factory, for making components, and type to
 * name, for the way back.
 */
#include "engine/world/component_registry.hpp"

#include <map>
#include <unordered_map>

#include "engine/world/component.hpp"

namespace Engine {
namespace {

struct Registry {
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    std::unordered_map<std::type_index, std::string> names;
};

Registry& TheRegistry() {
    // Built on first use, because registrations run from static initialisers in other source
    // files, whose order is not fixed.
    static Registry registry;
    return registry;
}

}  // namespace

void ComponentRegistry::Register(std::string name, std::type_index type, Factory factory) {
    // The name is copied here before the next line moves it away. Registering a name again
    // replaces its factory.
    TheRegistry().names[type] = name;
    TheRegistry().factories[std::move(name)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = TheRegistry().factories.find(name);
    return it == TheRegistry().factories.end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) {
    return TheRegistry().factories.find(name) != TheRegistry().factories.end();
}

const std::string& ComponentRegistry::NameOf(std::type_index type) {
    static const std::string none;
    auto it = TheRegistry().names.find(type);
    return it == TheRegistry().names.end() ? none : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, factory] : TheRegistry().factories) out.push_back(name);
    return out;
}

}  // namespace Engine
