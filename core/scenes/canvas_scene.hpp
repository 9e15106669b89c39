// A scene canvas with fade animations of its own, played only in the sky style of transition.
#pragma once

#include <string>

#include "core/scenes/switching_scene.hpp"

class CanvasScene : public SwitchingScene {
public:
    void Fields(Engine::FieldList& f) override;
    void FadeIn() override;
    // Never calls `onSwitch`: the curtain does.
    void FadeOut(std::function<void()> onSwitch) override;

private:
    std::string _triggerFadeOut = "FadeOut";
    std::string _triggerFadeIn = "FadeIn";
};
