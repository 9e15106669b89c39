// A picture (a bird, a plane) that crosses its area back and forth at a random height, pausing
// before each crossing and facing the way it flies; higher crossings show it larger. The
// picture is a child of the area, anchored at the area's pivot.
#pragma once

#include "engine/ui/rect_transform.hpp"
#include "engine/world/component.hpp"

class FlyPingPong : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    Engine::Routine Flying();

    Engine::Vec2 _scaleRane{1, 1};  // the picture's scale at the bottom (x) and the top (y)
    float _duration = 5;            // seconds for one crossing
    float _delayBetweenFly = 2;     // seconds of pause before each crossing
    Engine::Weak<Engine::RectTransform> _image;
};
