// How drawing values are written in templates and records: colours, sorting layers and
// sprites (by content path). Include this beside engine/data/fields.hpp where a component
// declares such a field.
#pragma once

#include <memory>

#include "engine/data/fields.hpp"
#include "engine/draw/draw_types.hpp"
#include "engine/draw/sprite.hpp"

namespace Engine {

// Written as [r, g, b, a] (0..1); read from that, from [r, g, b], from {"r":..,"g":..,"b":..,
// "a":..} (missing members keep their values) or from "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static Json Write(Color v);
    static bool Read(Color& v, const Json& j, FieldReader& r);
};

// Written by name ("Background", "Default", "Effects"); read from a name or its number.
template <>
struct FieldCodec<SortingLayer> {
    static Json Write(SortingLayer v);
    static bool Read(SortingLayer& v, const Json& j, FieldReader& r);
};

// A picture by its content path ("art/car.svg"), or null for none. A file that cannot be
// loaded is not a template error: it gives the checker placeholder and a log line. A soft
// backdrop may be rasterised at a fraction of its drawn size and stretched:
// {"path": "art/sky.svg", "rasterScale": 0.5}; a scale that is not in (0, 1] is logged and
// drawn sharp (1).
template <>
struct FieldCodec<std::shared_ptr<const Sprite>> {
    static Json Write(const std::shared_ptr<const Sprite>& v);
    static bool Read(std::shared_ptr<const Sprite>& v, const Json& j, FieldReader& r);
};

}  // namespace Engine
