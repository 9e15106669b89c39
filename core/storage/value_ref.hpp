// A value of any type handed through a virtual call: what kind of value it is and how it turns
// into JSON and back, since the typed operations of a container cannot be virtual templates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/data/json_record.hpp"

namespace Core {

class ValueRef {
public:
    template <class T>
    explicit ValueRef(T& value)
        : _value(&value),
          _reset([](void* v) { *static_cast<T*>(v) = T{}; }),
          _toJson([](const void* v) { return Engine::ToJson(*static_cast<const T*>(v)); }),
          _fromJson([](std::string_view text, void* v) {
              return Engine::FromJson(text, *static_cast<T*>(v));
          }) {
        if constexpr (std::is_same_v<T, std::int32_t>) _int = &value;
        if constexpr (std::is_same_v<T, bool>) _bool = &value;
    }

    // The value itself when it is a 32-bit integer, resp. a boolean; null for any other type.
    std::int32_t* Int() const { return _int; }
    bool* Bool() const { return _bool; }

    void Reset() const { _reset(_value); }  // to the type's default
    std::string ToJson() const { return _toJson(_value); }
    // Leaves the value as it was when the text does not parse as its type.
    bool FromJson(std::string_view text) const { return _fromJson(text, _value); }

private:
    void* _value;
    std::int32_t* _int = nullptr;
    bool* _bool = nullptr;
    void (*_reset)(void*);
    std::string (*_toJson)(const void*);
    bool (*_fromJson)(std::string_view, void*);
};

}  // namespace Core
