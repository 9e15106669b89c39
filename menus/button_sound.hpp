// The sound on/off button: it pauses and resumes all sound of the game (the audio output's
// global pause) and shows which of the two is in force. The pause is not saved: every launch
// starts with sound.
#pragma once

#include <memory>

#include "engine/draw/sprite.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/component.hpp"

class ButtonSound : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    void OnClick();
    void ShowState();

    Engine::Weak<Engine::UiImage> _image;
    std::shared_ptr<const Engine::Sprite> _spriteOn;
    std::shared_ptr<const Engine::Sprite> _spriteOff;
};
