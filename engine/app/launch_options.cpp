/*
 * Two process-wide tables meet by option name: the options that code has registered, and the
 * values given for this launch.
 */
#include "engine/app/launch_options.hpp"

#include <map>

namespace Engine::LaunchOptions {
namespace {
// Built on first use, because Registrar objects add to it during static initialisation, whose
// order across source files is not fixed. A later Register can move the elements, so pointers from
// Find should not be kept across one.
std::vector<Option>& Options() {
    static std::vector<Option> options;
    return options;
}
std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> values;
    return values;
}
}  // namespace

void Register(Option option) {
    Options().push_back(std::move(option));
}
const std::vector<Option>& Registered() {
    return Options();
}

const Option* Find(const std::string& name) {
    for (const Option& o : Options())
        if (o.name == name) return &o;
    return nullptr;
}

void Set(const std::string& name, std::string value) {
    Values()[name] = std::move(value);
}

std::optional<std::string> Get(const std::string& name) {
    auto it = Values().find(name);
    if (it == Values().end()) return std::nullopt;
    return it->second;
}

void ClearValues() {
    Values().clear();
}

}  // namespace Engine::LaunchOptions
