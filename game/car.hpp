// The cars the player can drive.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class Car : std::int32_t {
    RedMini = 0,
    Cake = 1,
    Elephant = 2,
    Aquarium = 3,
    Jam = 4,
    UFO = 5,
    BlueJeep = 6,
    Rabbit = 7,
    Banana = 8,
    Tank = 9,
    Premium = 10,
};

inline constexpr int CarCount = 11;

// The text form of a car is its name ("BlueJeep"); an out-of-range value reads as its number.
std::string_view CarName(Car car);
std::optional<Car> CarFromName(std::string_view name);
