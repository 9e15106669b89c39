/*
 * Shows the result of a finished level and leaves in two stages. OnCreate hooks the button,
 * announces the window, plays the sound and sends the analytics event, while SetBonus and SetStars
 * fill in the panels on request. A press only starts the closing animation; OnHided does the rest.
 */
#include "level/window_win.hpp"

#include <string>

#include "audio/audio_controller.hpp"
#include "core/utils/log_event.hpp"
#include "engine/anim/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/horizontal_layout_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"

NR_COMPONENT(WindowWin);
// OnHided is reached through this registration, by the closing animation; OnClickOk does no more
// than set the trigger.
NR_ANIMATION_CALLBACK(WindowWin, OnHided);

void WindowWin::Fields(Engine::FieldList& f) {
    f("_buttonOk", _buttonOk)("_panelBonus", _panelBonus)("_panelStars", _panelStars)(
        "_prefabStar", _prefabStar)("_spriteStarOn", _spriteStarOn)(
        "_spriteStarOff", _spriteStarOff)("_sound", _sound);
}

void WindowWin::OnCreate() {
    if (auto* ok = _buttonOk.Get()) ok->OnClick().AddListener(this, [this] { OnClickOk(); });
    EventActive.Register(true);
    if (_sound) AudioController::PlaySound(_sound, 1.0f);
    // The level index counts from 0, so index 0 is reported as 1, the number its button on the map
    // shows.
    Analytics::LogEvent::Create("Level completed")
        .Param("Level", Game::Level() + 1)
        .Param("Firts time", _firstCompletion)
        .Send();
}

void WindowWin::SetBonus(int value) {
    Engine::Object* panel = _panelBonus.Get();
    if (!panel) return;
    if (value <= 0) {
        panel->SetActive(false);
        return;
    }
    // Built in place rather than "+" + ...: g++ 12 at -O3 warns falsely about the prepend.
    std::string shown(1, '+');
    shown += std::to_string(value);
    if (auto* text = panel->GetComponentInChildren<Engine::Text>(true)) text->SetText(shown);
}

void WindowWin::SetStars(int lit, int count) {
    Engine::Object* row = _panelStars.Get();
    if (!row) return;
    // The row is refilled from nothing, so stars of the template or of an earlier call do not add
    // to the new ones.
    for (Engine::Object* old : row->Children()) GetWorld().Destroy(old);
    auto* rowRect = row->GetComponent<Engine::RectTransform>();
    auto* layout = row->GetComponent<Engine::HorizontalLayoutGroup>();
    for (int i = 0; i < count; ++i) {
        Engine::Object* star = _prefabStar.Instantiate(GetWorld(), row);
        if (!star) return;  // no usable template: logged when it failed to load
        if (auto* image = star->GetComponent<Engine::UiImage>())
            image->SetSprite(i < lit ? _spriteStarOn : _spriteStarOff);
        // Many stars share the row's width.
        auto* rect = star->GetComponent<Engine::RectTransform>();
        if (rect && rowRect && count > 0) {
            const float spacing = layout ? layout->Spacing() : 0;
            // The width left for each star once the gaps are taken out: a row of 300 with spacing
            // 10 and 4 stars gives (300 - 30) / 4 = 67.5. A star 80 wide becomes 67.5 square, one
            // 60 wide keeps its size.
            const float room = (rowRect->Size().x - spacing * static_cast<float>(count - 1)) /
                               static_cast<float>(count);
            if (room < rect->Size().x) rect->SetSize({room, room});
        }
    }
}

void WindowWin::OnClickOk() {
    if (auto* animator = GetComponent<Engine::Animator>()) animator->SetTrigger(Hide);
}

void WindowWin::OnHided() {
    GetWorld().Destroy(&Owner());
    EventActive.Register(false);
}
