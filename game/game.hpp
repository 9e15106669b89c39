// The one owner of the configuration and the player's progress. Every other part reads and
// changes progress through these static calls; only Game changes nuts, and every nut change is
// saved before its event is registered.
//
// Things the player earns or pays for together are saved together, in one write, so that no
// moment on disk holds nuts paid without what they bought:
//     {
//         Game::Change change;                    // saves and announcements wait for its end
//         if (!Game::TryDecNuts(cost, false)) return;
//         entry.IsPurchased = true;
//     }                                           // one save of both, then EventChangeNuts
// A purchase of a car or a block kind is exactly that: Game::TryPurchase(cost, entry.IsPurchased).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/events/type_event.hpp"
#include "game/game_config.hpp"
#include "game/game_data.hpp"

class Game {
public:
    static constexpr const char* StorageKey = "Game";

    // Start-up: loads the configuration assets "Game" and "BlocksRes", then the stored record or
    // a new one. False with *error when the configuration is missing or broken; the stored
    // record is then left untouched.
    static bool Init(std::string* error = nullptr);
    // Stores the record whole under "Game", on disk when it returns; inside a Change, at the
    // end of the outermost one.
    static void Save();

    // True while changes of the record (or of anything else in the store) are not on disk: a
    // save failed and is tried again at the next change, by RetrySave and at the end of the run.
    static bool Unsaved();
    // Tries the failed save again now; nothing when everything is saved.
    static void RetrySave();

    // While one lives, Save, IncNuts, TryDecNuts and SetCar change memory only; when the
    // outermost one ends the record is saved once if anything asked for a save, and then the
    // nut changes are announced in the order they happened. Main thread, never across frames.
    class Change {
    public:
        Change();
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;
    };

    // Buys something for `cost` nuts in one Change: the nuts and `isPurchased` are saved
    // together. False, with nothing changed, when there are too few nuts or it is owned already.
    static bool TryPurchase(std::uint32_t cost, bool& isPurchased, bool instantly = false);

    // Announces every nut change; the argument asks the counter to jump (true) or count (false).
    static inline Core::TypeEvent<bool> EventChangeNuts{"Game.EventChangeNuts"};
    static void IncNuts(std::uint32_t value, bool instantly);
    // False, with nothing changed, saved or announced, when there are fewer nuts than `value`.
    static bool TryDecNuts(std::uint32_t value, bool instantly);
    static std::int32_t Nuts();
    static std::int32_t FactorNutsForStar();

    // The chosen car; setting it saves the record.
    static ::Car Car();
    static void SetCar(::Car car);
    static const std::vector<::CarConfig>& CarsConfig();
    static std::vector<::CarData>& CarsData();
    // The entries of the chosen car, or null when there is none.
    static const ::CarConfig* CarConfig();
    static ::CarData* CarData();

    // The level chosen on the map or being played: 0 at every launch, never saved.
    static std::int32_t Level();
    static void SetLevel(std::int32_t level);
    static const std::vector<Engine::DeferredTemplateRef>& LevelsConfig();
    static std::vector<::LevelData>& LevelsData();
    // The record's entry for Level(), or null when Level() is outside the levels.
    static ::LevelData* LevelData();

    static const std::vector<::BlockConfig>& BlocksConfig();
    static std::vector<::BlockData>& BlocksData();
    static const ::BlocksRes& BlocksRes();

    // Forgets everything loaded, as at process start.
    static void ResetForTests();
};
