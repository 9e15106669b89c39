// A simulated network's banner view: a clearly marked test strip across the top (or the
// bottom) of the screen, above the game like a device's banner, hidden until shown.
#pragma once

#include <string>

#include "engine/world/component.hpp"

namespace Engine {
class RectTransform;
class Text;
}  // namespace Engine

namespace Platform {

class TestBanner : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "ads/test_banner.json";

    // A hidden strip of the current world; null (with a log line) when it cannot be made.
    static TestBanner* Make(const std::string& network, bool top);

    void SetTop(bool top);
    void SetVisible(bool visible);
    bool Visible() const;
    bool Top() const { return _top; }
    // Takes the strip off the screen for good.
    void Remove();

    void Fields(Engine::FieldList& f) override;

private:
    Engine::Weak<Engine::RectTransform> _strip;
    Engine::Weak<Engine::Text> _network;
    bool _top = true;
};

}  // namespace Platform
