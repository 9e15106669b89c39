// A value of any type handed through a virtual call: what kind of value it is and how it turns
// into JSON and back, since the typed operations of a container cannot be virtual templates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/storage/json_text.hpp"

namespace Core {

class ValueRef {
public:
    template <class T>
    explicit ValueRef(T& value)
        : _value(&value),
          _reset([](void* v) { *static_cast<T*>(v) = T{}; }),
          _toJson([](const void* v) { return JsonText::Write(*static_cast<const T*>(v)); }),
          _fromJson([](std::string_view text, void* v, std::string* error) {
              return JsonText::Read(text, *static_cast<T*>(v), error);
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
    bool FromJson(std::string_view text, std::string* error = nullptr) const {
        return _fromJson(text, _value, error);
    }

private:
    void* _value;
    std::int32_t* _int = nullptr;
    bool* _bool = nullptr;
    void (*_reset)(void*);
    std::string (*_toJson)(const void*);
    bool (*_fromJson)(std::string_view, void*, std::string*);
};

}  // namespace Core
