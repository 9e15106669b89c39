/*
 * Leaves the hint's animator running until the first click, which switches it off and stores a key
 * that later starts look for.
 */
#include "menus/next_btn_anim.hpp"

#include "engine/data/fields.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(NextBtnAnim);

void NextBtnAnim::Fields(Engine::FieldList& f) {
    f("nameFirstClick", nameFirstClick);
}

void NextBtnAnim::OnStart() {
    _anim = GetComponent<Engine::Animator>();
    _button = GetComponent<Engine::Button>();
    // The key's presence decides, whatever its value. No listener is added then, so clicks here do
    // nothing more.
    if (Engine::Prefs::HasKey(nameFirstClick)) {
        if (auto* anim = _anim.Get()) anim->SetEnabled(false);
        return;
    }
    if (auto* button = _button.Get()) button->OnClick().AddListener(this, [this] { Click(); });
}

void NextBtnAnim::Click() {
    if (auto* anim = _anim.Get()) {
        anim->SetEnabled(false);
        // A stopped animator keeps its last pose; the button comes back to rest.
        Owner().SetLocalScale({1, 1});
        Owner().SetLocalRotation(0);
    }
    // One click is enough; later ones must not write the store again.
    if (auto* button = _button.Get()) button->OnClick().RemoveListener(this);
    Engine::Prefs::SetInt(nameFirstClick, 1);
    Engine::Prefs::Save();
}
