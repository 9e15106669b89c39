// A background layer of the map that follows the scroll sideways at its own rate, so distant
// hills move less than the road in front of them.
#pragma once

#include "engine/ui/scroll_view.hpp"
#include "engine/world/component.hpp"

class ParallaxXBack : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    void Follow();

    Engine::Weak<Engine::ScrollView> _scroll;
    float _factor = 0.5f;  // of the content's sideways movement
    float _startX = 0;     // the layer's world x at its start
};
