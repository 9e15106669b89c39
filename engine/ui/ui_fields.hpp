// How UI values are written in templates and records: the UI's own enumerations by name (their
// numbers are accepted too), beside the drawing layer's colours, sorting layers and sprites,
// which this header brings along so that every UI file reads them the same way.
#pragma once

#include <array>
#include <string_view>

#include "engine/data/fields.hpp"
#include "engine/draw/draw_fields.hpp"

namespace Engine {

template <class E, std::size_t N>
struct NamedEnumCodec {
    using Names = std::array<std::string_view, N>;
    static Json WriteNamed(E v, const Names& names) {
        auto i = static_cast<std::size_t>(v);
        return i < N ? Json(std::string(names[i])) : Json(static_cast<int>(i));
    }
    static bool ReadNamed(E& v, const Json& j, FieldReader& r, const Names& names) {
        if (j.is_string()) {
            auto text = j.get<std::string>();
            for (std::size_t i = 0; i < N; ++i)
                if (names[i] == text) {
                    v = static_cast<E>(i);
                    return true;
                }
            std::string known;
            for (auto n : names) known += (known.empty() ? "" : ", ") + std::string(n);
            return r.Fail("unknown value \"" + text + "\" (expected one of " + known + ")");
        }
        if (j.is_number_integer()) {
            auto i = j.get<std::int64_t>();
            if (i < 0 || i >= static_cast<std::int64_t>(N)) return r.Fail("value out of range");
            v = static_cast<E>(i);
            return true;
        }
        return r.Fail("expected a name or a number");
    }
};

// Declares the named codec of a UI enumeration; put it right after the enumeration, in the same
// header, so that no file sees the enumeration without its codec. Names in value order.
#define NR_NAMED_ENUM_CODEC(Enum, ...)                                                 \
    template <>                                                                        \
    struct FieldCodec<Enum> {                                                          \
        static constexpr auto kNames = std::to_array<std::string_view>({__VA_ARGS__}); \
        using Base = NamedEnumCodec<Enum, kNames.size()>;                              \
        static Json Write(Enum v) { return Base::WriteNamed(v, kNames); }              \
        static bool Read(Enum& v, const Json& j, FieldReader& r) {                     \
            return Base::ReadNamed(v, j, r, kNames);                                   \
        }                                                                              \
    }

}  // namespace Engine
