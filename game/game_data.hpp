// The player's saved progress, stored whole as JSON under the key "Game". Member order is the
// stored order; changing it changes what every saved game looks like.
#pragma once

#include <cstdint>
#include <vector>

#include "game/block.hpp"
#include "game/car.hpp"

class GameConfig;

struct LevelData {
    bool ShowFullCompleted = false;            // the map has shown the all-stars celebration
    bool Completed = false;                    // finished at least once
    std::vector<std::int32_t> CollectedStars;  // indices of the stars that count as collected
    std::int32_t CountStars = 0;               // stars in the level, written when it is opened

    template <class V>
    void Fields(V& f) {
        f("ShowFullCompleted", ShowFullCompleted)("Completed", Completed)(
            "CollectedStars", CollectedStars)("CountStars", CountStars);
    }
};

struct CarData {
    ::Car Type = ::Car::RedMini;
    bool IsPurchased = false;

    template <class V>
    void Fields(V& f) {
        f("Type", Type)("IsPurchased", IsPurchased);
    }
};

struct BlockData {
    ::Block Type = ::Block::Ball0;
    bool IsPurchased = false;  // owned: offered in the palette

    template <class V>
    void Fields(V& f) {
        f("Type", Type)("IsPurchased", IsPurchased);
    }
};

struct GameData {
    std::vector<LevelData> Levels;
    std::vector<CarData> Cars;
    std::vector<BlockData> Blocks;
    std::int32_t Nuts = 0;
    ::Car Car = ::Car::RedMini;

    template <class V>
    void Fields(V& f) {
        f("Levels", Levels)("Cars", Cars)("Blocks", Blocks)("Nuts", Nuts)("Car", Car);
    }

    // A first-launch record for this configuration.
    static GameData New(const GameConfig& config);
    // Appends entries, made as for a new record, for configured levels, cars and block kinds
    // beyond the record's arrays (content added by an update). True if anything was added.
    bool ExtendTo(const GameConfig& config);
};
