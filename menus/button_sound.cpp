/*
 * Flips the audio system's pause on a press and draws the picture from it.
 */
#include "menus/button_sound.hpp"

#include "engine/audio/audio_system.hpp"
#include "engine/data/fields.hpp"
#include "engine/draw/draw_fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(ButtonSound);

void ButtonSound::Fields(Engine::FieldList& f) {
    f("_image", _image)("_spriteOn", _spriteOn)("_spriteOff", _spriteOff);
}

void ButtonSound::OnStart() {
    if (auto* button = GetComponent<Engine::Button>())
        button->OnClick().AddListener(this, [this] { OnClick(); });
    ShowState();
}

void ButtonSound::OnClick() {
    if (auto* audio = GetWorld().GetSystem<Engine::AudioSystem>())
        audio->SetPaused(!audio->Paused());
    ShowState();
}

void ButtonSound::ShowState() {
    // The state is read back from the audio system, not kept here, so the picture follows the real
    // pause. With no audio system the "on" picture is shown.
    auto* audio = GetWorld().GetSystem<Engine::AudioSystem>();
    Engine::UiImage* image = _image.Get();
    if (!image) return;
    image->SetSprite(audio && audio->Paused() ? _spriteOff : _spriteOn);
    // Comes after the sprite is set, because the native size is that of the sprite.
    image->SetNativeSize();
}
