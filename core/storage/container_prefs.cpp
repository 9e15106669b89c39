#include "core/storage/container_prefs.hpp"

#include <string>

#include "engine/log/log.hpp"
#include "engine/store/prefs.hpp"

namespace Core {

bool ContainerPrefs::TryGetValue(std::string_view key, ValueRef value) {
    value.Reset();
    std::string text = Engine::Prefs::GetString(key);
    if (text.empty()) return false;
    bool parsed = false;
    if (std::int32_t* number = value.Int()) {
        ClassInt wrapped;
        if ((parsed = Engine::FromJson(text, wrapped))) *number = wrapped.Value;
    } else if (bool* flag = value.Bool()) {
        ClassBool wrapped;
        if ((parsed = Engine::FromJson(text, wrapped))) *flag = wrapped.Value;
    } else {
        parsed = value.FromJson(text);
    }
    if (!parsed)
        Engine::Log::Warning("storage: the text under \"" + std::string(key) +
                             "\" does not parse as the requested type; it reads as absent");
    return parsed;
}

void ContainerPrefs::SetValue(std::string_view key, ValueRef value) {
    std::string text;
    if (const std::int32_t* number = value.Int())
        text = Engine::ToJson(ClassInt{*number});
    else if (const bool* flag = value.Bool())
        text = Engine::ToJson(ClassBool{*flag});
    else
        text = value.ToJson();
    Engine::Prefs::SetString(key, std::move(text));
    Engine::Prefs::Save();
}

void ContainerPrefs::Clear(std::string_view key) {
    Engine::Prefs::DeleteKey(key);
}

void ContainerPrefs::ClearAll() {
    Engine::Prefs::DeleteAll();
}

}  // namespace Core
