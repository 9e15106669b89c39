// Templates and levels (and every other object tree of the content): the text is parsed with the
// content limits, checked as the loader checks it, and a template that passes is copied into a
// world (after the game's start-up), where its components are created with the values read.
#include "engine/data/json_reader.hpp"
#include "engine/data/template.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Components meet the game's configuration, read once as the start-up reads it.
    static const bool started = Game::Init(nullptr);
    Fuzz::Require(started, "the game's own configuration loads");
    std::string error;
    std::optional<Engine::Json> json = Engine::ParseJson(Fuzz::Text(data, size), &error);
    Fuzz::Require(json.has_value() || !error.empty(), "refused text has a reason");
    if (!json) return 0;
    auto loaded = Engine::Template::FromJson("levels/fuzz.json", std::move(*json), &error);
    Fuzz::Require(loaded != nullptr || !error.empty(), "refused template has a reason");
    if (loaded) {
        Engine::World world;
        Fuzz::Require(loaded->Instantiate(world) != nullptr, "a checked template copies");
    }
    Engine::Template::ClearCache();
    return 0;
}
