// The level controller and the level's mode. A level is played in Edit mode (arranging blocks)
// and Game mode (driving); the mode changes only through EventSwitchMode, to which every level
// component reacts by itself. The controller copies the current level's layout into the scene,
// has the layout place the chosen car, plays each mode's music, sums the bonus of a run and, at
// the first arrival at the finish, records the result, pays the nuts and shows the win window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/events/subscription.hpp"
#include "core/events/type_event.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/data/template.hpp"
#include "engine/world/component.hpp"

class LevelConfig;

class Level : public Engine::Component {
public:
    enum class State : std::int32_t { Edit = 0, Game = 1 };

    // The mode to switch to; registered only by the mode buttons.
    static inline Core::TypeEvent<State> EventSwitchMode{"Level.EventSwitchMode"};

    void Fields(Engine::FieldList& f) override;
    LevelConfig* Layout() const { return _level.Get(); }
    std::int32_t NutsFromBlocks() const { return _nutsFromBlocks; }

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void OnSwitchMode(State mode);
    void OnAddBonusBlock(int value);
    void OnFinish();
    void OnActiveWindowWin(bool active);
    void OnActiveWindowRate(bool active);
    // A level that cannot be built sends the player back to the map.
    void GiveUp(const std::string& why);
    const Engine::Template* CarTemplate() const;

    Engine::TemplateRef _prefabCanvasWin;
    Engine::TemplateRef _prefabWindowRate;  // shown before the map when a rating is due
    std::vector<Engine::TemplateRef> _prefabsCar;
    std::shared_ptr<Engine::AudioClip> _musicEditMode;
    std::shared_ptr<Engine::AudioClip> _musicGameMode;

    Engine::Weak<LevelConfig> _level;
    std::int32_t _nutsFromBlocks = 0;
    bool _subscribed = false;
    Core::Subscription _windowRate;  // while the rate window is open
    Core::Subscription _finish;      // ends at the first arrival
    std::vector<Core::Subscription> _subscriptions;
};
