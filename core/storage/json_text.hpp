// The JSON text of a stored value, through the engine's field declarations. Text that is not
// UTF-8 is written with replacement characters instead of failing, and reading fills a fresh
// value, so absent members keep their defaults and a failed read changes nothing.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/data/fields.hpp"

namespace Core::JsonText {

// Compact JSON: one object per record, members in declaration order, no white space.
template <class T>
std::string Write(const T& value) {
    return Engine::FieldCodec<T>::Write(value).dump(-1, ' ', false,
                                                    Engine::Json::error_handler_t::replace);
}

// False, with the reason in `error` when given, if `text` is not JSON or a member has the wrong
// type or is out of range; unknown members are ignored.
template <class T>
bool Read(std::string_view text, T& value, std::string* error = nullptr) {
    std::optional<Engine::Json> json = Engine::ParseJson(text, error);
    if (!json) return false;
    T fresh{};
    Engine::FieldReader reader;
    if (!Engine::FieldCodec<T>::Read(fresh, *json, reader)) {
        if (error) *error = reader.Error();
        return false;
    }
    value = std::move(fresh);
    return true;
}

}  // namespace Core::JsonText
