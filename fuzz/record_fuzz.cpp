// The stored records: the first byte chooses one, the rest is its stored text. The progress is
// salvaged and fitted to the configuration as a launch does, and must then hold what fitting
// promises; the other records go through their own readers.
#include <algorithm>

#include "core/storage/array_wrapper.hpp"
#include "core/storage/json_text.hpp"
#include "engine/data/config_asset.hpp"
#include "game/game_config.hpp"
#include "game/game_data.hpp"
#include "game/record_salvage.hpp"
#include "social/rate_controller.hpp"
#include "support.hpp"

namespace {

const GameConfig& Config() {
    // Loaded on the first call and shared by all inputs; a failed load ends the run, since the
    // checks in Progress compare against it.
    static const GameConfig config = [] {
        GameConfig c;
        std::string error;
        Fuzz::Require(Engine::LoadConfig("Game", c, &error), "the game's configuration loads");
        return c;
    }();
    return config;
}

// Checks one direction only. Entries of kinds that are not configured may remain, because
// Reconcile keeps them for a later update.
template <class List, class Kinds>
bool HoldsEveryKind(const List& entries, const Kinds& configured) {
    return std::all_of(configured.begin(), configured.end(), [&](const auto& c) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const auto& e) { return e.Type == c.Type(); });
    });
}

void Progress(std::string_view text) {
    const GameData fresh = GameData::New(Config());
    GameData record;
    // `fresh` is the record a first launch would get, handed to the salvage beside the stored text
    // as LoadRecord does.
    RecordSalvage::Read(text, fresh, record);
    record.Reconcile(Config());
    // At least, not exactly: Reconcile lengthens the level list but never cuts it, so 30 saved
    // levels against 20 configured stay 30.
    Fuzz::Require(record.Levels.size() >= Config().Levels().size(), "a level entry per level");
    Fuzz::Require(HoldsEveryKind(record.Cars, Config().Cars()), "an entry per car");
    Fuzz::Require(HoldsEveryKind(record.Blocks, Config().Blocks()), "an entry per block");
    const bool anyOwned = std::any_of(record.Cars.begin(), record.Cars.end(),
                                      [](const CarData& c) { return c.IsPurchased; });
    const bool chosenOwned =
        std::any_of(record.Cars.begin(), record.Cars.end(),
                    [&](const CarData& c) { return c.Type == record.Car && c.IsPurchased; });
    // Reconcile moves the choice to the first owned car when the chosen one is not owned. With no
    // owned car it has nothing to move to and leaves the choice alone, so the check asks for
    // nothing then.
    Fuzz::Require(!anyOwned || chosenOwned, "the chosen car is owned");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text = Fuzz::Text(data + 1, size - 1);
    std::string error;
    switch (data[0] % 3) {
        case 0:
            Progress(text);
            break;
        case 1: {
            Rate::RateController::Data rate;
            if (!Core::JsonText::Read(text, rate, &error))
                Fuzz::Require(!error.empty(), "refused record has a reason");
            break;
        }
        case 2:
            // The result is dropped and no reason is asked for; this case only exercises the
            // reader.
            Core::ArrayWrapper::FromJson(text);
            break;
    }
    return 0;
}
