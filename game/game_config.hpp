// The game's configuration, read-only at run time: levels in map order, cars, block kinds and
// the nuts paid per star (the asset "Game"), and the block visuals (the asset "BlocksRes").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/data/template.hpp"
#include "game/block.hpp"
#include "game/car.hpp"

class CarConfig {
public:
    ::Car Type() const { return _type; }
    float Speed() const { return _speed; }  // motor speed, degrees per second of wheel rotation
    std::uint32_t Cost() const { return _cost; }  // nuts; 0 = owned from the start
    // Played when the car is presented in the car selector.
    const std::shared_ptr<Engine::AudioClip>& Sound() const { return _sound; }
    const std::string& Desc() const { return _desc; }  // sent with the purchase event

    template <class V>
    void Fields(V& f) {
        f("_type", _type, Engine::FieldRange::Between(0, CarCount - 1))(
            "_speed", _speed, Engine::FieldRange::Between(0, kMaxSpeed))("_cost", _cost)(
            "_sound", _sound)("_desc", _desc);
    }

    // Degrees per second; the fastest car of the game drives at 600.
    static constexpr double kMaxSpeed = 100000;

private:
    ::Car _type = ::Car::BlueJeep;
    float _speed = 0;
    std::uint32_t _cost = 0;
    std::shared_ptr<Engine::AudioClip> _sound;
    std::string _desc;
};

class BlockConfig {
public:
    ::Block Type() const { return _type; }
    std::uint32_t Cost() const { return _cost; }    // nuts; 0 = owned from the start
    std::uint32_t Bonus() const { return _bonus; }  // nuts paid by a bonus block of this kind

    template <class V>
    void Fields(V& f) {
        f("_type", _type, Engine::FieldRange::Between(0, BlockCount - 1))("_cost", _cost)("_bonus",
                                                                                          _bonus);
    }

private:
    ::Block _type = ::Block::Ball0;
    std::uint32_t _cost = 0;
    std::uint32_t _bonus = 0;
};

class GameConfig {
public:
    std::int32_t FactorNutsForStar() const { return _factorNutsForStar; }
    // Level layout templates, in map order. They are checked when a level is opened, so that a
    // broken level sends the player back to the map instead of stopping the game.
    const std::vector<Engine::DeferredTemplateRef>& Levels() const { return _levels; }
    const std::vector<CarConfig>& Cars() const { return _cars; }
    const std::vector<BlockConfig>& Blocks() const { return _blocks; }

    template <class V>
    void Fields(V& f) {
        f("_factorNutsForStar", _factorNutsForStar, Engine::FieldRange::Between(0, 1000000))(
            "_levels", _levels)("_cars", _cars)("_blocks", _blocks);
    }

    // What the field declarations cannot say: no car or block kind is configured twice. The
    // first fault as "/_cars/3/_type: ..."; empty when none. (A level entry naming no file is
    // refused when that level is played, as a broken level file is.)
    std::string Check() const;

private:
    std::int32_t _factorNutsForStar = 0;
    std::vector<Engine::DeferredTemplateRef> _levels;
    std::vector<CarConfig> _cars;
    std::vector<BlockConfig> _blocks;
};

// What a block kind looks like and what is copied into the level when it is placed.
class BlocksRes {
public:
    struct BlockRes {
        ::Block Type = ::Block::Ball0;
        std::string Sprite;  // picture on palette and shop buttons
        // The block copied into the level, read when a level first asks for it (none of them
        // is needed before a level opens, and a broken one costs that block, not the game).
        Engine::DeferredTemplateRef Prefab;
        std::string Desc;  // sent with the purchase event

        template <class V>
        void Fields(V& f) {
            f("Type", Type)("Sprite", Sprite)("Prefab", Prefab)("Desc", Desc);
        }
    };

    // The first entry of this kind, or null.
    const BlockRes* operator[](::Block block) const;
    const std::vector<BlockRes>& Data() const { return _data; }

    template <class V>
    void Fields(V& f) {
        f("_data", _data);
    }

private:
    std::vector<BlockRes> _data;
};
