/*
 * Keeps typed values as JSON text in the engine's preferences. Reading and writing branch alike on
 * the ValueRef: a 32-bit integer or a bool goes through its wrapper record, any other type through
 * the ValueRef's own JSON functions. The two branchings must stay matched, or stored values stop
 * reading back.
 */
#include "core/storage/container_prefs.hpp"

#include <string>

#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"

namespace Core {

bool ContainerPrefs::TryGetValue(std::string_view key, ValueRef value) {
    // Reset comes first so that a false return leaves the default, not the caller's old value; the
    // branches below assign only after a successful parse.
    value.Reset();
    std::string text = Engine::Prefs::GetString(key);
    // Empty text counts as absent, without a warning.
    if (text.empty()) return false;
    bool parsed = false;
    std::string error;
    if (std::int32_t* number = value.Int()) {
        ClassInt wrapped;
        if ((parsed = JsonText::Read(text, wrapped, &error))) *number = wrapped.Value;
    } else if (bool* flag = value.Bool()) {
        ClassBool wrapped;
        if ((parsed = JsonText::Read(text, wrapped, &error))) *flag = wrapped.Value;
    } else {
        parsed = value.FromJson(text, &error);
    }
    if (!parsed)
        Engine::Log::Warning("storage: the text under \"" + std::string(key) +
                             "\" does not parse as the requested type (" + error +
                             "); it reads as absent");
    return parsed;
}

void ContainerPrefs::SetValue(std::string_view key, ValueRef value) {
    std::string text;
    if (const std::int32_t* number = value.Int())
        text = JsonText::Write(ClassInt{*number});
    else if (const bool* flag = value.Bool())
        text = JsonText::Write(ClassBool{*flag});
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
