#include "game/game.hpp"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

#include "core/storage/storage.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/app/startup.hpp"
#include "engine/data/config_asset.hpp"
#include "engine/diag/log.hpp"
#include "engine/input/input.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/utc_clock.hpp"
#include "engine/world/world.hpp"
#include "game/record_salvage.hpp"

namespace {

struct GameState {
    GameConfig config;
    BlocksRes blocksRes;
    GameData data;
    std::int32_t level = 0;
    bool saveFailing = false;         // the last save did not reach the disk
    int changeDepth = 0;              // Game::Change objects alive
    bool saveWanted = false;          // a Save was asked for inside them
    std::vector<bool> nutsAnnounced;  // EventChangeNuts waiting for the end of the change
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

// Tells when saving starts failing and when it works again, at the level that stays in the log
// after start-up: the record is kept in memory and retried meanwhile.
void NoteSaveOutcome() {
    GameState& s = State();
    const bool failing = Engine::Prefs::Unsaved();
    if (failing == s.saveFailing) return;
    s.saveFailing = failing;
    Engine::Log::Exception(
        failing ? "the player's progress cannot be saved; it is kept in memory and saved at the "
                  "next change, every few seconds and at the end"
                : "the player's progress is saved again");
}

// Reads the stored record into the state, keeping what reads and setting aside what it replaces.
void LoadRecord() {
    GameState& s = State();
    const GameData fresh = GameData::New(s.config);
    std::optional<std::string> stored = Engine::Prefs::TryGetString(Game::StorageKey);
    if (!stored && Engine::Prefs::HasKey(Game::StorageKey)) {
        // A number where the record belongs: not ours to throw away either.
        std::string key = BackupKey();
        Engine::Prefs::SetInt(key, Engine::Prefs::GetInt(Game::StorageKey));
        Engine::Log::Error("the saved progress is a number, not a record; it is kept under '" +
                           key + "' and a new record is started");
        s.data = fresh;
        Game::Save();
        return;
    }
    if (!stored || stored->empty()) {  // the first launch
        s.data = fresh;
        Game::Save();
        return;
    }
    RecordSalvage::Result read = RecordSalvage::Read(*stored, fresh, s.data);
    bool changed = !read.isJson || !read.faults.empty();
    if (changed) {
        // Never throw progress away: the text as it was stays where it can be recovered.
        std::string key = BackupKey();
        Engine::Prefs::SetString(key, *stored);
        if (!read.isJson)
            Engine::Log::Error("the saved progress is not JSON; it is kept under '" + key +
                               "' and a new record is started");
        else
            Engine::Log::Error(
                "the saved progress is partly unreadable; it is kept as it was "
                "under '" +
                key + "'");
        for (const std::string& fault : read.faults)
            Engine::Log::Error("the saved progress: " + fault);
    }
    for (const std::string& note : s.data.Reconcile(s.config)) {
        Engine::Log::Info(note);
        changed = true;
    }
    if (changed) Game::Save();
}

NR_STARTUP(BeforeFirstScene, "Game.Init", [] {
    std::string error;
    if (!Game::Init(&error)) Engine::Startup::Fail(error);
});

// The last chance of this run's progress to reach the disk.
NR_STARTUP(Shutdown, "Game.Shutdown", [] {
    Game::RetrySave();
    if (Game::Unsaved())
        Engine::Log::Exception(
            "the player's progress of this run could not be saved before the "
            "end; the store holds what was saved last");
});

}  // namespace

std::string GameConfig::Check() const {
    // One entry per kind: a second one would be shown, bought and reconciled apart from the
    // first.
    auto twice = [](const auto& list, const char* name, auto kindName) -> std::string {
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t k = 0; k < i; ++k)
                if (list[k].Type() == list[i].Type())
                    return "/" + std::string(name) + "/" + std::to_string(i) +
                           "/_type: " + std::string(kindName(list[i].Type())) +
                           " is configured twice (also at " + std::to_string(k) + ")";
        return {};
    };
    if (auto fault = twice(_cars, "_cars", [](::Car c) { return CarName(c); }); !fault.empty())
        return fault;
    return twice(_blocks, "_blocks", [](::Block b) { return BlockName(b); });
}

bool Game::Init(std::string* error) {
    GameState& s = State();
    if (!Engine::LoadConfig("Game", s.config, error)) return false;
    if (std::string fault = s.config.Check(); !fault.empty()) {
        if (error) *error = Engine::ConfigPath("Game") + ": " + fault;
        return false;
    }
    if (!Engine::LoadConfig("BlocksRes", s.blocksRes, error)) return false;
    s.level = LevelFromOptions();

    LoadRecord();

    if (std::optional<::Car> car = CarFromOptions()) s.data.Car = *car;

    // One touch at a time for the whole game.
    if (auto* world = Engine::World::Current())
        if (auto* input = world->GetSystem<Engine::InputSystem>())
            input->State().SetMultiTouch(false);
    return true;
}

void Game::Save() {
    GameState& s = State();
    if (s.changeDepth > 0) {
        s.saveWanted = true;
        return;
    }
    RecordStorage::Set(StorageKey, s.data);
    NoteSaveOutcome();
}

void Game::RetrySave() {
    if (!Engine::Prefs::Unsaved()) return;
    Engine::Prefs::Save();
    NoteSaveOutcome();
}

bool Game::Unsaved() {
    return Engine::Prefs::Unsaved();
}

Game::Change::Change() {
    ++State().changeDepth;
}

Game::Change::~Change() {
    GameState& s = State();
    if (--s.changeDepth > 0) return;
    if (std::exchange(s.saveWanted, false)) Save();
    // Announced only now, so that a handler finds the balance in the store.
    for (bool instantly : std::exchange(s.nutsAnnounced, {})) EventChangeNuts.Register(instantly);
}

static void AnnounceNuts(bool instantly) {
    if (State().changeDepth > 0)
        State().nutsAnnounced.push_back(instantly);
    else
        Game::EventChangeNuts.Register(instantly);
}

void Game::IncNuts(std::uint32_t value, bool instantly) {
    // The balance has no limit but the number's own: it stops there instead of wrapping.
    std::int64_t sum = std::int64_t{State().data.Nuts} + value;
    State().data.Nuts = static_cast<std::int32_t>(
        std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
    Save();
    AnnounceNuts(instantly);
}

bool Game::TryDecNuts(std::uint32_t value, bool instantly) {
    // Compared in a wider type: a price above the largest balance can never be paid.
    if (std::int64_t{State().data.Nuts} < std::int64_t{value}) return false;
    State().data.Nuts -= static_cast<std::int32_t>(value);
    Save();
    AnnounceNuts(instantly);
    return true;
}

bool Game::TryPurchase(std::uint32_t cost, bool& isPurchased, bool instantly) {
    if (isPurchased) return false;
    Change change;
    if (!TryDecNuts(cost, instantly)) return false;
    isPurchased = true;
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
    data.Reconcile(config);
    return data;
}

namespace {

// Entries of `entries` in the order of `configured`, by Type; see GameData::Reconcile.
template <class Entry, class Config, class Make>
void ReconcileByType(std::vector<Entry>& entries, const std::vector<Config>& configured, Make make,
                     const char* what, std::vector<std::string>& notes) {
    std::vector<Entry> result;
    result.reserve(std::max(entries.size(), configured.size()));
    auto holds = [&](const auto type) {
        return std::any_of(result.begin(), result.end(),
                           [&](const Entry& e) { return e.Type == type; });
    };
    int added = 0, repeated = 0;
    for (const Config& c : configured) {
        if (holds(c.Type())) continue;  // a type configured twice has one entry
        auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const Entry& e) { return e.Type == c.Type(); });
        if (found != entries.end()) {
            result.push_back(*found);
        } else {
            result.push_back(make(c));
            ++added;
        }
    }
    for (const Entry& e : entries) {
        if (!holds(e.Type))
            result.push_back(e);  // no longer configured: kept for an update that brings it back
        else if (std::count_if(entries.begin(), entries.end(),
                               [&](const Entry& o) { return o.Type == e.Type; }) > 1)
            ++repeated;
    }
    if (result == entries) return;
    std::string note = std::string("the saved ") + what + " were fitted to the configuration";
    if (added) note += ": " + std::to_string(added) + " added";
    if (repeated) note += std::string(added ? "," : ":") + " repeated ones collapsed to the first";
    notes.push_back(note);
    entries = std::move(result);
}

}  // namespace

std::vector<std::string> GameData::Reconcile(const GameConfig& config) {
    std::vector<std::string> notes;
    if (Levels.size() < config.Levels().size()) {
        notes.push_back("the saved levels were extended by " +
                        std::to_string(config.Levels().size() - Levels.size()));
        Levels.resize(config.Levels().size());
    }
    ReconcileByType(
        Cars, config.Cars(),
        [](const CarConfig& c) {
            return ::CarData{c.Type(), c.Cost() == 0 || c.Type() == ::Car::Premium};
        },
        "cars", notes);
    ReconcileByType(
        Blocks, config.Blocks(),
        [](const BlockConfig& b) {
            return ::BlockData{b.Type(), b.Cost() == 0};
        },
        "block kinds", notes);
    auto owned = [](const ::CarData& c) { return c.IsPurchased; };
    auto chosen =
        std::find_if(Cars.begin(), Cars.end(), [&](const ::CarData& c) { return c.Type == Car; });
    if (chosen == Cars.end() || !chosen->IsPurchased) {
        auto first = std::find_if(Cars.begin(), Cars.end(), owned);
        if (first != Cars.end()) {
            notes.push_back("the chosen car " + std::string(CarName(Car)) +
                            " is not owned; the first owned one, " +
                            std::string(CarName(first->Type)) + ", is chosen instead");
            Car = first->Type;
        }
    }
    return notes;
}

const BlocksRes::BlockRes* BlocksRes::operator[](::Block block) const {
    for (const auto& r : _data)
        if (r.Type == block) return &r;
    return nullptr;
}
