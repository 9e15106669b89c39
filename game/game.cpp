#include "game/game.hpp"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>

#include "core/storage/storage.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/app/startup.hpp"
#include "engine/world/utc_clock.hpp"
#include "engine/world/world.hpp"
#include "engine/data/config_asset.hpp"
#include "engine/input/input.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"

namespace {

struct GameState {
    GameConfig config;
    BlocksRes blocksRes;
    GameData data;
    std::int32_t level = 0;
};

GameState& State() {
    static GameState state;
    return state;
}

using RecordStorage = Core::Storage<std::string, GameData>;

// "Game.damaged-20261223-081500": the key a record that no longer parses is kept under.
std::string BackupKey() {
    std::time_t now = std::chrono::system_clock::to_time_t(Engine::UtcClock::Now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string key = std::string(Game::StorageKey) + ".damaged-" + stamp;
    for (int n = 2; Engine::Prefs::HasKey(key); ++n)
        key = std::string(Game::StorageKey) + ".damaged-" + stamp + "-" + std::to_string(n);
    return key;
}

NR_LAUNCH_OPTION("level", "N", "the level the Level scene opens (1 is the first)");

// "--level N": the map's numbering, from 1.
std::int32_t LevelFromOptions() {
    auto text = Engine::LaunchOptions::Get("level");
    if (!text) return 0;
    char* end = nullptr;
    long n = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end != '\0' || n < 1 || n > 100000) {
        Engine::Log::Error("--level needs a level number from 1; starting at level 1");
        return 0;
    }
    return static_cast<std::int32_t>(n - 1);
}

NR_LAUNCH_OPTION("car", "NAME", "the car chosen for this launch, by name (RedMini .. Premium)");

// "--car Elephant": a car to look at or test in any level (a level drives only owned cars).
std::optional<Car> CarFromOptions() {
    auto text = Engine::LaunchOptions::Get("car");
    if (!text) return std::nullopt;
    std::optional<Car> car = CarFromName(*text);
    if (!car) Engine::Log::Error("--car: there is no car '" + *text + "'; the chosen car drives");
    return car;
}

NR_STARTUP(BeforeFirstScene, "Game.Init", [] {
    std::string error;
    if (!Game::Init(&error)) Engine::Startup::Fail(error);
});

}  // namespace

bool Game::Init(std::string* error) {
    GameState& s = State();
    if (!Engine::LoadConfig("Game", s.config, error)) return false;
    if (!Engine::LoadConfig("BlocksRes", s.blocksRes, error)) return false;
    s.level = LevelFromOptions();

    std::optional<std::string> stored = Engine::Prefs::TryGetString(StorageKey);
    if (RecordStorage::TryGet(StorageKey, s.data)) {
        if (s.data.ExtendTo(s.config)) {
            Engine::Log::Info("the saved progress was extended to the new levels, cars or blocks");
            Save();
        }
    } else {
        if (stored && !stored->empty()) {
            // Never throw progress away: keep the unreadable text where it can be recovered.
            std::string key = BackupKey();
            Engine::Prefs::SetString(key, *stored);
            Engine::Log::Error("the saved progress could not be read; it is kept under '" + key +
                               "' and a new record is started");
        }
        s.data = GameData::New(s.config);
        Save();
    }

    if (std::optional<::Car> car = CarFromOptions()) s.data.Car = *car;

    // One touch at a time for the whole game.
    if (auto* world = Engine::World::Current())
        if (auto* input = world->GetSystem<Engine::InputSystem>())
            input->State().SetMultiTouch(false);
    return true;
}

void Game::Save() {
    RecordStorage::Set(StorageKey, State().data);
}

void Game::IncNuts(std::uint32_t value, bool instantly) {
    // The balance has no limit but the number's own: it stops there instead of wrapping.
    std::int64_t sum = std::int64_t{State().data.Nuts} + value;
    State().data.Nuts = static_cast<std::int32_t>(
        std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
    Save();
    EventChangeNuts.Register(instantly);
}

bool Game::TryDecNuts(std::uint32_t value, bool instantly) {
    // Compared in a wider type: a price above the largest balance can never be paid.
    if (std::int64_t{State().data.Nuts} < std::int64_t{value}) return false;
    State().data.Nuts -= static_cast<std::int32_t>(value);
    Save();
    EventChangeNuts.Register(instantly);
    return true;
}

std::int32_t Game::Nuts() {
    return State().data.Nuts;
}
std::int32_t Game::FactorNutsForStar() {
    return State().config.FactorNutsForStar();
}

::Car Game::Car() {
    return State().data.Car;
}

void Game::SetCar(::Car car) {
    State().data.Car = car;
    Save();
}

const std::vector<::CarConfig>& Game::CarsConfig() {
    return State().config.Cars();
}
std::vector<::CarData>& Game::CarsData() {
    return State().data.Cars;
}

const ::CarConfig* Game::CarConfig() {
    for (const auto& c : CarsConfig())
        if (c.Type() == Car()) return &c;
    return nullptr;
}

::CarData* Game::CarData() {
    for (auto& c : CarsData())
        if (c.Type == Car()) return &c;
    return nullptr;
}

std::int32_t Game::Level() {
    return State().level;
}
void Game::SetLevel(std::int32_t level) {
    State().level = level;
}
const std::vector<Engine::DeferredTemplateRef>& Game::LevelsConfig() {
    return State().config.Levels();
}
std::vector<::LevelData>& Game::LevelsData() {
    return State().data.Levels;
}

::LevelData* Game::LevelData() {
    auto& levels = LevelsData();
    std::int32_t i = Level();
    return i >= 0 && i < static_cast<std::int32_t>(levels.size()) ? &levels[i] : nullptr;
}

const std::vector<::BlockConfig>& Game::BlocksConfig() {
    return State().config.Blocks();
}
std::vector<::BlockData>& Game::BlocksData() {
    return State().data.Blocks;
}
const ::BlocksRes& Game::BlocksRes() {
    return State().blocksRes;
}

void Game::ResetForTests() {
    State() = GameState{};
}

GameData GameData::New(const GameConfig& config) {
    GameData data;
    data.ExtendTo(config);
    return data;
}

bool GameData::ExtendTo(const GameConfig& config) {
    bool added = false;
    while (Levels.size() < config.Levels().size()) {
        Levels.emplace_back();
        added = true;
    }
    for (std::size_t i = Cars.size(); i < config.Cars().size(); ++i) {
        const auto& c = config.Cars()[i];
        Cars.push_back({c.Type(), c.Cost() == 0 || c.Type() == ::Car::Premium});
        added = true;
    }
    for (std::size_t i = Blocks.size(); i < config.Blocks().size(); ++i) {
        const auto& b = config.Blocks()[i];
        Blocks.push_back({b.Type(), b.Cost() == 0});
        added = true;
    }
    return added;
}

const BlocksRes::BlockRes* BlocksRes::operator[](::Block block) const {
    for (const auto& r : _data)
        if (r.Type == block) return &r;
    return nullptr;
}
