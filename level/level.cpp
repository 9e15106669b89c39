/*
 * Sets up a level and carries it through to the win window and back to the map. OnCreate
 * instantiates the layout, checks it, settles which car drives and only then subscribes, so a
 * level that gave up reacts to no event. Mode switches clear _nutsFromBlocks and bonus blocks
 * raise it; the first finish turns it and the collected stars into saved progress and opens the
 * win window. Closing that window leads to the map, by way of the rate window when a rating is
 * due.
 */
#include "level/level.hpp"

#include <string>

#include "ads/ads_controller.hpp"
#include "audio/audio_controller.hpp"
#include "core/scenes/switcher_scene.hpp"
#include "core/scenes/type_scene.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/camera.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/finish.hpp"
#include "level/level_block.hpp"
#include "level/level_config.hpp"
#include "level/window_win.hpp"
#include "social/rate_controller.hpp"
#include "social/window_rate.hpp"

NR_COMPONENT(Level);

void Level::Fields(Engine::FieldList& f) {
    f("_prefabCanvasWin", _prefabCanvasWin)("_prefabWindowRate", _prefabWindowRate)(
        "_prefabsCar", _prefabsCar)("_musicEditMode", _musicEditMode)("_musicGameMode",
                                                                      _musicGameMode);
}

// The car a template holds, read from its file: the "_type" of its root's car engine.
static std::optional<std::int32_t> CarTypeOf(const Engine::Template& t) {
    const Engine::Json& root = t.Root();
    auto components = root.find("components");
    // An empty result equals no car number, so CarTemplate passes over a template that has no
    // component list or no engine.
    if (components == root.end() || !components->is_array()) return std::nullopt;
    for (const auto& c : *components) {
        // Templates carry the registered name "Engine", not the class name CarEngine.
        if (c.value("type", "") != "Engine") continue;
        auto fields = c.find("fields");
        if (fields == c.end() || !fields->contains("_type") ||
            !(*fields)["_type"].is_number_integer())
            return 0;  // the engine's own default, RedMini
        return (*fields)["_type"].get<std::int32_t>();
    }
    return std::nullopt;
}

const Engine::Template* Level::CarTemplate() const {
    // The first match in list order wins; references that give no template are skipped.
    for (const auto& ref : _prefabsCar) {
        auto t = ref.Get();
        if (t && CarTypeOf(*t) == static_cast<std::int32_t>(Game::Car())) return t.get();
    }
    return nullptr;
}

void Level::GiveUp(const std::string& why) {
    // The index counts from 0 and the message from 1: index 4 is logged as level 5.
    Engine::Log::Error("level " + std::to_string(Game::Level() + 1) + " cannot be played: " + why);
    // This only asks for the map and does not end the caller, so OnCreate has to return at once
    // after calling it.
    SwitcherScene::EventSwitch.Register(std::string(SceneName(TypeScene::Map)));
}

void Level::OnCreate() {
    const auto& layouts = Game::LevelsConfig();
    const std::int32_t index = Game::Level();
    LevelData* record = Game::LevelData();
    // The range test has to precede every use of layouts[index]: with 20 layouts, 0 to 19 pass.
    if (index < 0 || index >= static_cast<std::int32_t>(layouts.size()) || !record)
        return GiveUp("no such level");
    if (layouts[index].Path().empty()) return GiveUp("the level list names no file for it");
    auto layout = layouts[index].Get();
    Engine::Object* parent = Owner().Children().empty() ? &Owner() : Owner().Children().front();
    Engine::Object* copy = layout ? layout->Instantiate(GetWorld(), parent) : nullptr;
    LevelConfig* config = copy ? copy->GetComponent<LevelConfig>() : nullptr;
    if (!config) {
        // The copy is already in the world by now; a rejected one would stay there if it were not
        // destroyed.
        if (copy) GetWorld().Destroy(copy);
        return GiveUp(layouts[index].Path() +
                      (layout ? ": no LevelConfig on its root" : ": cannot be loaded"));
    }
    if (std::string fault = config->Fault(); !fault.empty()) {
        GetWorld().Destroy(copy);
        return GiveUp(layouts[index].Path() + ": " + fault);
    }
    _level = config;
    // Refreshed at each successful load, so the record follows the layout if its number of stars
    // changes. It is saved before the car is settled, and so even when no car template is found.
    record->CountStars = config->CountStars();
    Game::Save();

    if (const CarData* chosen = Game::CarData(); !chosen || !chosen->IsPurchased) {
        // Only owned cars are driven; a record saying otherwise (the selector saves every car
        // it shows) drives the first owned one.
        for (const CarData& c : Game::CarsData())
            if (c.IsPurchased) {
                Engine::Log::Warning("the chosen car " + std::string(CarName(Game::Car())) +
                                     " is not owned; " + std::string(CarName(c.Type)) + " drives");
                // This must come before CarTemplate, which searches for whatever Game::Car()
                // names. If no car is owned, the loop changes nothing and the chosen car stays.
                Game::SetCar(c.Type);
                break;
            }
    }
    // A car without its template is a fault of the content, shown as plainly as a broken level.
    const Engine::Template* car = CarTemplate();
    if (!car) return GiveUp("there is no car template for " + std::string(CarName(Game::Car())));
    config->Init(*car);

    // Held apart from the list below because OnFinish ends this one alone, while the others go on.
    _finish = Core::Subscription(Finish::EventCome, Core::Bind<&Level::OnFinish>(this));
    _subscriptions.emplace_back(WindowWin::EventActive,
                                Core::Bind<&Level::OnActiveWindowWin>(this));
    _subscriptions.emplace_back(LevelBlock::EventAddBonus,
                                Core::Bind<&Level::OnAddBonusBlock>(this));
    _subscriptions.emplace_back(EventSwitchMode, Core::Bind<&Level::OnSwitchMode>(this));
    // Set only when every check has passed; without it OnStart leaves the camera and the music
    // alone.
    _subscribed = true;
    // Only the banner: a full-screen ad never comes in the middle of play.
    Pelluca::Ads::AdsController::ShowBanner();
}

void Level::OnStart() {
    if (!_subscribed) return;
    // The scene's camera frames the level on every screen shape; its insets keep the strips
    // of the scene's controls free.
    if (auto* camera = Engine::Camera::Main(GetWorld()); camera && _level)
        camera->SetFitArea(_level->PlayArea());
    AudioController::PlayMusic(_musicEditMode);
}

void Level::OnSwitchMode(State mode) {
    // A switch to either mode starts the bonus from zero, so nuts from an abandoned run are not
    // carried into the next.
    _nutsFromBlocks = 0;
    AudioController::PlayMusic(mode == State::Edit ? _musicEditMode : _musicGameMode);
}

void Level::OnAddBonusBlock(int value) {
    _nutsFromBlocks += value;
}

void Level::OnFinish() {
    // The first arrival only.
    _finish.Reset();
    LevelConfig* config = _level.Get();
    LevelData* record = Game::LevelData();
    if (!config || !record) return;
    // Both counts are made signed before they are subtracted: 1 now and 3 before must give -2,
    // where unsigned sizes would wrap to a huge number.
    const auto now = static_cast<std::int64_t>(config->CollectedStars().size());
    const auto before = static_cast<std::int64_t>(record->CollectedStars.size());
    // Has to be read before Completed is set below; after that it would be false on every finish.
    const bool firstTime = !record->Completed;
    // Only stars beyond the saved count are paid: 3 now, 1 before and 5 nuts from blocks make 5
    // plus twice the star factor.
    std::int64_t nuts = _nutsFromBlocks + (now - before) * Game::FactorNutsForStar();
    // Needed for the cast to unsigned below, which would turn -1 into 4294967295.
    if (nuts < 0) nuts = 0;
    {
        // The stars, their nuts and the completion reach the disk together or not at all.
        Game::Change change;
        // The old list may be replaced only now, since the payment above was worked out from its
        // size.
        record->CollectedStars = config->CollectedStars();
        Game::IncNuts(static_cast<std::uint32_t>(nuts), false);
        record->Completed = true;
        Game::Save();
    }
    // This is set without a window object, and before Instantiate, so the value is already there
    // while the window is being created.
    WindowWin::SetFirstCompletion(firstTime);
    Engine::Object* window = _prefabCanvasWin.Instantiate(GetWorld(), nullptr);
    if (auto* win = window ? window->GetComponent<WindowWin>() : nullptr) {
        // The window gets the limited amount, the same one that was credited above.
        win->SetBonus(static_cast<int>(nuts));
        win->SetStars(static_cast<int>(now), config->CountStars());
    }
}

void Level::OnActiveWindowWin(bool active) {
    // Word that the window has become active is ignored; only its closing moves on.
    if (active) return;
    // Reported before the question below, so that the answer can take this level into account.
    Rate::RateController::CompletedLevel();
    if (Rate::RateController::IsNeedRate()) {
        // Waiting for the rate window makes sense only if it exists. If it cannot be made, no
        // closing event would come, so control falls through to the map request at the end.
        if (_prefabWindowRate.Instantiate(GetWorld(), nullptr)) {
            _windowRate = Core::Subscription(Rate::WindowRate::EventActive,
                                             Core::Bind<&Level::OnActiveWindowRate>(this));
            // The map is not requested yet: OnActiveWindowRate does that when the rate window
            // closes.
            return;
        }
        Engine::Log::Error("a rating is due but the rate window cannot be made");
    }
    SwitcherScene::EventSwitch.Register(std::string(SceneName(TypeScene::Map)));
}

void Level::OnActiveWindowRate(bool active) {
    if (active) return;
    // With the subscription gone, a repeated closing event cannot ask for the map a second time.
    _windowRate.Reset();
    SwitcherScene::EventSwitch.Register(std::string(SceneName(TypeScene::Map)));
}
