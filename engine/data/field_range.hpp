// The values a number field accepts, declared with the field:
//     f("_mass", _mass, Engine::FieldRange::AtLeast(0));
// Readers of content refuse a value outside it with the place and the fault, so the code that
// uses the field can take its value as it is. Bounds are inclusive unless made with Above/Below.
#pragma once

#include <limits>
#include <string>

namespace Engine {

struct FieldRange {
    static constexpr double Unbounded = std::numeric_limits<double>::infinity();

    double Min = -Unbounded;
    double Max = Unbounded;
    bool MinExcluded = false;  // the value must be greater than Min, not equal to it
    bool MaxExcluded = false;

    static constexpr FieldRange AtLeast(double min) { return {min, Unbounded, false, false}; }
    static constexpr FieldRange Above(double min) { return {min, Unbounded, true, false}; }
    static constexpr FieldRange AtMost(double max) { return {-Unbounded, max, false, false}; }
    static constexpr FieldRange Below(double max) { return {-Unbounded, max, false, true}; }
    static constexpr FieldRange Between(double min, double max) { return {min, max, false, false}; }

    constexpr bool Bounded() const { return Min != -Unbounded || Max != Unbounded; }
    constexpr bool Contains(double value) const {
        return (MinExcluded ? value > Min : value >= Min) &&
               (MaxExcluded ? value < Max : value <= Max);
    }
    // "at least 0", "between 0 and 2", "above 0 and at most 1".
    std::string Describe() const;
};

}  // namespace Engine
