/*
 * Changes the stored language on a press and asks for the active scene again. The mark is set only
 * in OnStart, so it too follows the change through the new scene.
 */
#include "menus/button_language.hpp"

#include "core/scenes/switcher_scene.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/scene/scene_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "platform/localization.hpp"

NR_COMPONENT(ButtonLanguage);

void ButtonLanguage::Fields(Engine::FieldList& f) {
    f("_language", _language)("_chosen", _chosen);
}

void ButtonLanguage::OnStart() {
    if (auto* button = GetComponent<Engine::Button>())
        button->OnClick().AddListener(this, [this] { OnClick(); });
    if (Engine::Object* mark = _chosen.Get())
        mark->SetActive(Platform::Localization::Language() == _language);
}

void ButtonLanguage::OnClick() {
    // A press on the language in use must not restart the screen.
    if (Platform::Localization::Language() == _language) return;
    // Load is given no language, so the choice is stored before the texts are dropped and read
    // again.
    Engine::Prefs::SetString(Platform::Localization::LanguageKey, _language);
    Engine::Prefs::Save();
    Platform::Localization::Reset();
    std::string error;
    // A failed load is logged and the scene is still asked for again; the stored choice stays.
    if (!Platform::Localization::Load(&error))
        Engine::Log::Error("language " + _language + " cannot be shown: " + error);
    // Texts take their language when they are made, so the screen is made again.
    if (auto* scenes = GetWorld().GetSystem<Engine::SceneSystem>())
        SwitcherScene::EventSwitch.Register(scenes->ActiveScene());
}
