// The player's saved progress, stored whole as JSON under the key "Game". Member order is the
// stored order; changing it changes what every saved game looks like.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/block.hpp"
#include "game/car.hpp"

class GameConfig;

struct LevelData {
    bool ShowFullCompleted = false;            // the map has shown the all-stars celebration
    bool Completed = false;                    // finished at least once
    std::vector<std::int32_t> CollectedStars;  // indices of the stars that count as collected
    std::int32_t CountStars = 0;               // stars in the level, written when it is opened

    bool operator==(const LevelData&) const = default;

    template <class V>
    void Fields(V& f) {
        f("ShowFullCompleted", ShowFullCompleted)("Completed", Completed)(
            "CollectedStars", CollectedStars)("CountStars", CountStars);
    }
};

struct CarData {
    ::Car Type = ::Car::RedMini;
    bool IsPurchased = false;

    bool operator==(const CarData&) const = default;

    template <class V>
    void Fields(V& f) {
        f("Type", Type)("IsPurchased", IsPurchased);
    }
};

struct BlockData {
    ::Block Type = ::Block::Ball0;
    bool IsPurchased = false;  // owned: offered in the palette

    bool operator==(const BlockData&) const = default;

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

    bool operator==(const GameData&) const = default;

    // A first-launch record for this configuration.
    static GameData New(const GameConfig& config);
    // Fits a stored record to the configuration of this launch, which an update may have
    // changed: levels by position (one entry at least per configured level; entries beyond stay),
    // cars and block kinds by Type, in configuration order, an entry made as for a new record
    // for a configured type the record lacks, entries of types no longer configured kept after
    // them, a repeated type collapsed to its first entry; a chosen car that is not owned gives
    // way to the first owned one. Returns one line for the log per kind of change made.
    std::vector<std::string> Reconcile(const GameConfig& config);
};
