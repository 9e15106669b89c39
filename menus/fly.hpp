// A decoration that drifts sideways across the screen (a cloud): it moves left at its speed and,
// once past its finishing point, starts again where it began.
#pragma once

#include "engine/ui/rect_transform.hpp"
#include "engine/world/component.hpp"

class Fly : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    float _speed = 0;    // canvas units per second to the left (negative: to the right)
    float _finishX = 0;  // anchored x at which it goes back to its start
    Engine::Weak<Engine::RectTransform> _rect;
    Engine::Vec2 _position;
    float _startX = 0;
};
