/*
 * Dresses one map button for its level and handles its press. The look methods change only what
 * differs from the template, so they expect a fresh copy: Open, for one, does not take away the
 * padlock that Close shows. The look does not decide what a press does; OnClick asks the progress
 * data again.
 */
#include "menus/button_level.hpp"

#include <string>

#include "audio/audio_controller.hpp"
#include "core/scenes/switcher_scene.hpp"
#include "core/scenes/type_scene.hpp"
#include "engine/anim/animator.hpp"
#include "engine/data/fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/particle_burst.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"

NR_COMPONENT(ButtonLevel);

void ButtonLevel::Fields(Engine::FieldList& f) {
    f("_materialClose", _materialClose)("_position", _position)("_back", _back)(
        "_complete", _complete)("_fullComplete", _fullComplete)("_lock", _lock)("_Stars", _stars)(
        "_prefabWindowCompletePreviousLevelsFirst", _prefabWindowCompletePreviousLevelsFirst)(
        "_soundClick", _soundClick)("_soundClickLock", _soundClickLock)(
        "_soundFullComplete", _soundFullComplete)("_currLvlPref", _currLvlPref);
}

// The index counts from 0 and the label from 1: index 4 shows "5".
void ButtonLevel::SetIndex(int index) {
    _index = index;
    if (auto* text = Owner().GetComponentInChildren<Engine::Text>(true))
        text->SetText(std::to_string(_index + 1));
}

static void Show(const Engine::Weak<Engine::Object>& o, bool shown) {
    if (Engine::Object* object = o.Get()) object->SetActive(shown);
}

void ButtonLevel::Close(int index) {
    SetIndex(index);
    if (auto* back = _back.Get()) back->SetGrey(_materialClose);
    Show(_complete, false);
    Show(_lock, true);
}

void ButtonLevel::Open(int index) {
    SetIndex(index);
    Show(_complete, false);
}

// The completed mark is left as the template shows it; only the all-stars mark depends on the
// level. An index outside the level list hides that mark.
void ButtonLevel::Complete(int index) {
    SetIndex(index);
    const auto& levels = Game::LevelsData();
    Show(_fullComplete,
         index >= 0 && index < static_cast<int>(levels.size()) && levels[index].ShowFullCompleted);
}

void ButtonLevel::ShowFullComplete(int index) {
    SetIndex(index);
    StartRoutine(AnimShowFull());
}

Engine::Routine ButtonLevel::AnimShowFull() {
    co_await Engine::WaitSeconds{1.2};
    Show(_fullComplete, true);
    if (Engine::Object* stars = _stars.Get())
        if (auto* burst = stars->GetComponent<Engine::ParticleBurst>()) burst->Play();
    AudioController::PlaySound(_soundFullComplete, 1.0f);
}

// A call with true copies a new marker under the button; a call with false only clears the
// animation flag.
void ButtonLevel::SetCurrent(bool value) {
    if (auto* animator = GetComponent<Engine::Animator>()) animator->SetBool(BoolCurrent, value);
    if (!value) return;
    if (Engine::Object* marker = _currLvlPref.Instantiate(GetWorld(), &Owner()))
        marker->SetAsFirstSibling();  // drawn beneath the button's own parts
}

void ButtonLevel::OnStart() {
    if (auto* button = Owner().GetComponentInChildren<Engine::Button>())
        button->OnClick().AddListener(this, [this] { OnClick(); });
}

void ButtonLevel::OnClick() {
    const auto& levels = Game::LevelsData();
    // The first level is open from the start. Any other needs the one before it completed: index 3
    // looks at levels[2]. If that one lies past the end of the list, the press counts as locked.
    const bool previousDone = _index <= 0 || (_index - 1 < static_cast<int>(levels.size()) &&
                                              levels[_index - 1].Completed);
    if (!previousDone) {
        _prefabWindowCompletePreviousLevelsFirst.Instantiate(GetWorld(), nullptr);
        AudioController::PlaySound(_soundClickLock, 1.0f);
        return;
    }
    // The level is chosen before the switch is asked for, so whatever answers the event finds it
    // already set.
    Game::SetLevel(_index);
    SwitcherScene::EventSwitch.Register(std::string(SceneName(TypeScene::Level)));
    AudioController::PlaySound(_soundClick, 1.0f);
}
