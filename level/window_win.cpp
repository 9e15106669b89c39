#include "level/window_win.hpp"

#include <string>

#include "core/utils/log_event.hpp"
#include "engine/anim/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"

NR_COMPONENT(WindowWin);
NR_ANIMATION_CALLBACK(WindowWin, OnHided);

void WindowWin::Fields(Engine::FieldList& f) {
    f("_buttonOk", _buttonOk)("_panelBonus", _panelBonus);
}

void WindowWin::OnCreate() {
    if (auto* ok = _buttonOk.Get()) ok->OnClick().AddListener(this, [this] { OnClickOk(); });
    EventActive.Register(true);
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

void WindowWin::OnClickOk() {
    if (auto* animator = GetComponent<Engine::Animator>()) animator->SetTrigger(Hide);
}

void WindowWin::OnHided() {
    GetWorld().Destroy(&Owner());
    EventActive.Register(false);
}
