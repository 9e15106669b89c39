// Plain records as compact JSON and back. A record lists its fields once through a member
// template `template <class V> void Fields(V& v) { v("Name", Name); ... }`; members are written
// in that order, enumerations as integers, and reading is strict about types but not about which
// members are present.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

// The compact JSON text of `value`: a record, a vector, a string, a number, a bool or an enum.
// Text that is not valid UTF-8 is written with replacement characters rather than failing.
template <class T>
std::string ToJson(const T& value);

// Reads `text` into `value`. A record starts from its defaults, takes the members whose names it
// knows and ignores the rest; a member of the wrong JSON type or an integer out of the field's
// range fails the whole read. On failure `value` is left untouched and false is returned.
template <class T>
bool FromJson(std::string_view text, T& value);

namespace JsonRecord {

using Json = nlohmann::ordered_json;

struct Probe {
    template <class V>
    void operator()(const char*, V&) {}
};

template <class T>
concept Record = requires(T& record, Probe& probe) {
    record.Fields(probe);
};

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
Json Encode(const T& value);

template <class T>
bool Decode(const Json& json, T& value);

struct Writer {
    Json& Out;
    template <class V>
    void operator()(const char* name, V& member) {
        Out[name] = Encode(member);
    }
};

struct Reader {
    const Json& In;
    bool Ok = true;
    template <class V>
    void operator()(const char* name, V& member) {
        if (!Ok) return;
        auto found = In.find(name);
        if (found != In.end()) Ok = Decode(*found, member);
    }
};

template <std::integral T>
bool DecodeInteger(const Json& json, T& value) {
    if (json.is_number_unsigned()) {
        auto number = json.get<std::uint64_t>();
        if (!std::in_range<T>(number)) return false;
        value = static_cast<T>(number);
        return true;
    }
    if (json.is_number_integer()) {
        auto number = json.get<std::int64_t>();
        if (!std::in_range<T>(number)) return false;
        value = static_cast<T>(number);
        return true;
    }
    return false;
}

template <class T>
Json Encode(const T& value) {
    if constexpr (std::is_same_v<T, float>) {
        // Through the shortest text that reads back as the same float, so 0.1f is written as
        // 0.1 and not as the 17 digits of its double.
        char text[32];
        auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return Json(std::strtod(std::string(text, end).c_str(), nullptr));
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        for (const auto& element : value) array.push_back(Encode(element));
        return array;
    } else {
        static_assert(Record<T>, "a JSON record declares its fields with Fields(v)");
        Json object = Json::object();
        Writer writer{object};
        // Fields() is not const because readers fill the same members; the writer only reads.
        const_cast<T&>(value).Fields(writer);
        return object;
    }
}

template <class T>
bool Decode(const Json& json, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) return false;
        value = json.get<bool>();
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return DecodeInteger(json, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        // JSON has no NaN or infinity: they are written as null, and null reads back as NaN.
        if (json.is_null()) {
            value = std::numeric_limits<T>::quiet_NaN();
            return true;
        }
        if (!json.is_number()) return false;
        double number = json.get<double>();
        if (std::isfinite(number) && std::abs(number) > std::numeric_limits<T>::max()) return false;
        value = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> number{};
        if (!DecodeInteger(json, number)) return false;
        value = static_cast<T>(number);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) return false;
        value = json.get<std::string>();
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) return false;
        T elements;
        elements.reserve(json.size());
        for (const Json& item : json) {
            typename T::value_type element{};
            if (!Decode(item, element)) return false;
            elements.push_back(std::move(element));
        }
        value = std::move(elements);
        return true;
    } else {
        static_assert(Record<T>, "a JSON record declares its fields with Fields(v)");
        if (!json.is_object()) return false;
        Reader reader{json};
        value.Fields(reader);
        return reader.Ok;
    }
}

}  // namespace JsonRecord

template <class T>
std::string ToJson(const T& value) {
    return JsonRecord::Encode(value).dump(-1, ' ', false,
                                          JsonRecord::Json::error_handler_t::replace);
}

template <class T>
bool FromJson(std::string_view text, T& value) {
    auto json = JsonRecord::Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return false;
    T fresh{};
    if (!JsonRecord::Decode(json, fresh)) return false;
    value = std::move(fresh);
    return true;
}

}  // namespace Engine
