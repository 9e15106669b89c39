// Configuration assets: one JSON object per file under content/config/, read into a record
// through its field declarations. Reading is strict, as for templates: an unknown member or a
// value of the wrong type refuses the whole file with the place and the fault.
#pragma once

#include <string>
#include <string_view>

#include "engine/data/content.hpp"
#include "engine/data/fields.hpp"
#include "engine/data/json_reader.hpp"

namespace Engine {

// "config/Game.json" for the asset "Game".
inline std::string ConfigPath(std::string_view name) {
    return "config/" + std::string(name) + ".json";
}

// Fills `out` from the asset named `name`; false with *error naming the file on any fault, in
// which case `out` is left as it was.
template <class T>
requires Record<T>
bool LoadConfig(std::string_view name, T& out, std::string* error = nullptr) {
    const std::string path = ConfigPath(name);
    std::optional<Json> json = ReadContentJson(path, error);
    if (!json) return false;
    T fresh{};
    FieldList list;
    fresh.Fields(list);
    FieldReader reader(FieldReader::Mode::Strict);
    if (!ReadFields(list, *json, reader)) {
        if (error) *error = path + ": " + reader.Error();
        return false;
    }
    out = std::move(fresh);
    return true;
}

}  // namespace Engine
