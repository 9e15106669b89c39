/*
 * A close click runs OnClickClose, then Close, then OnHided, which the animation calls or, without
 * an animator, Close itself.
 */
#include "menus/window_base.hpp"

#include "engine/anim/animator.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/world.hpp"
#include "menus/windows_ui.hpp"

NR_ANIMATION_CALLBACK(WindowBase, OnHided);

void WindowBase::Close() {
    if (auto* animator = GetComponent<Engine::Animator>())
        animator->SetTrigger(Hide);
    else
        OnHided();
}

void WindowBase::OnHided() {
    GetWorld().Destroy(&Owner());
}

void WindowBase::BindClose(Engine::Button* button) {
    if (button) button->OnClick().AddListener(this, [this] { OnClickClose(); });
}

void WindowBase::AnnounceOnRegistry(bool opened) {
    // A weak handle does not keep the window alive, yet listeners can still match it by identity.
    WindowsUI::EventActive.Register(Engine::Weak<Engine::Component>(this), opened);
}
