// How UI values are written in templates and records: colours as [r, g, b, a] (0..1) or as
// "#rrggbb" / "#rrggbbaa" text, sprites by content path, and the UI's own enumerations by name
// (their integer values are accepted too). Enumerations of the drawing layer (TextAlign,
// SortingLayer) keep the plain integer codec, so every file reads them the same way.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/data/fields.hpp"
#include "engine/draw/draw_types.hpp"
#include "engine/draw/sprite.hpp"

namespace Engine {

// "#rgb" is not accepted: two hex digits per channel, alpha optional. Nothing for bad text.
std::optional<Color> ParseHexColor(std::string_view text);

template <>
struct FieldCodec<Color> {
    static Json Write(const Color& c);
    static bool Read(Color& c, const Json& j, FieldReader& r);
};

// A sprite by content path ("art/ui/button.svg"); null or "" for none. A file that cannot be
// loaded gives the drawing layer's placeholder (and its log line), never a failed template.
template <>
struct FieldCodec<std::shared_ptr<const Sprite>> {
    static Json Write(const std::shared_ptr<const Sprite>& s);
    static bool Read(std::shared_ptr<const Sprite>& s, const Json& j, FieldReader& r);
};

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
