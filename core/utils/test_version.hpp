// A red label that marks a test build on screen: "Test version:" and the application's version,
// drawn by the immediate-mode overlay pass in a 200 by 200 pixel area at `pos`.
#pragma once

#include <string>

#include "engine/draw/draw_types.hpp"
#include "engine/draw/overlay.hpp"

namespace Core {

class TestVersion : public Engine::OverlayDrawer {
public:
    static constexpr const char* KEY = "TEST_VERSION";  // kept with the label; nothing reads it
    static constexpr float AreaSize = 200;              // pixels, both sides

    struct TextStyle {
        Engine::Color color;
        float pixelSize = 0;  // font height in pixels
    };

    Engine::Vec2 pos;  // top-left corner of the label area, screen pixels; authored

    // Start-up initialiser after the first scene ("TestVersion.Ini"); there is nothing to set up.
    static void Ini() {}

    // "Test version:" in the player's language followed directly by Engine::AppVersion().
    static std::string Label();

    Engine::Rect Area() const { return {pos.x, pos.y, AreaSize, AreaSize}; }
    const TextStyle& Style() const { return _style; }

    void OnOverlay(Engine::Overlay& overlay) override;
    void Fields(Engine::FieldList& fields) override;

protected:
    void OnCreate() override;

private:
    TextStyle _style;  // made in OnCreate
};

}  // namespace Core
