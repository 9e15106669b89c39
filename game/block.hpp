// The block kinds the player can place: six shapes, each in three sizes or variants.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class Block : std::int32_t {
    Ball0 = 0,
    Ball1 = 1,
    Ball2 = 2,
    LeftSlope0 = 3,
    LeftSlope1 = 4,
    LeftSlope2 = 5,
    RightSlope0 = 6,
    RightSlope1 = 7,
    RightSlope2 = 8,
    Box0 = 9,
    Box1 = 10,
    Box2 = 11,
    Board0 = 12,
    Board1 = 13,
    Board2 = 14,
    Barrel0 = 15,
    Barrel1 = 16,
    Barrel2 = 17,
};

inline constexpr int BlockCount = 18;

// The text form of a kind is its name ("LeftSlope1"); an out-of-range value reads as its number.
std::string_view BlockName(Block block);
std::optional<Block> BlockFromName(std::string_view name);
