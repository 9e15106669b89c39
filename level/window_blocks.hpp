// The block shop window, opened by the shop button beside the palette. While it is open the
// screen's ordinary controls (the shop button among them) are hidden through the window
// registry.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/ui/button.hpp"
#include "menus/window_base.hpp"

class WindowBlocks : public WindowBase {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    Engine::Weak<Engine::Button> _buttonClose;
    std::shared_ptr<Engine::AudioClip> _sound;  // played as it opens
};
