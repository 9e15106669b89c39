/*
 * Turns block and car kinds into names and back, using one table per enumeration indexed by the
 * enumerator's value. Both directions read the same table, so a name and its value cannot drift
 * apart. Values outside a table become decimal text, which the reverse lookup does not accept.
 */
#include <array>
#include <string>

#include "game/block.hpp"
#include "game/car.hpp"

namespace {

// The order must follow the enumerators: Box0 is 9 and stands at index 9. A missing name still
// compiles and leaves an empty view at the end.
constexpr std::array<std::string_view, BlockCount> kBlockNames = {
    "Ball0",       "Ball1",       "Ball2",       "LeftSlope0", "LeftSlope1", "LeftSlope2",
    "RightSlope0", "RightSlope1", "RightSlope2", "Box0",       "Box1",       "Box2",
    "Board0",      "Board1",      "Board2",      "Barrel0",    "Barrel1",    "Barrel2"};

constexpr std::array<std::string_view, CarCount> kCarNames = {
    "RedMini",  "Cake",   "Elephant", "Aquarium", "Jam",    "UFO",
    "BlueJeep", "Rabbit", "Banana",   "Tank",     "Premium"};

// Texts for values outside the enumeration, which a damaged record can hold.
std::string_view NumberText(int value) {
    // The returned view points into this string, so the next out-of-range value on the same thread
    // overwrites it; copy the text to keep it.
    thread_local std::string text;
    text = std::to_string(value);
    return text;
}

template <class E, std::size_t N>
std::optional<E> FromName(const std::array<std::string_view, N>& names, std::string_view name) {
    // The match is exact, including case.
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

std::string_view BlockName(Block block) {
    auto i = static_cast<int>(block);
    return i >= 0 && i < BlockCount ? kBlockNames[i] : NumberText(i);
}

std::optional<Block> BlockFromName(std::string_view name) {
    return FromName<Block>(kBlockNames, name);
}

std::string_view CarName(Car car) {
    auto i = static_cast<int>(car);
    return i >= 0 && i < CarCount ? kCarNames[i] : NumberText(i);
}

std::optional<Car> CarFromName(std::string_view name) {
    return FromName<Car>(kCarNames, name);
}
