// The press look of a round button: it shrinks while held and springs back past its size when
// let go, so a child sees every press even on a quick tap. Works on the button of its own
// object, about the element's pivot, on top of the scale the object had when it started.
#pragma once

#include "engine/world/component.hpp"
#include "engine/world/vec2.hpp"

class ButtonBounce : public Engine::Component {
public:
    static constexpr float PressedScale = 0.88f;
    static constexpr float OvershootScale = 1.08f;
    static constexpr float Duration = 0.22f;  // seconds from the release to rest, real time

    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    float ScaleAt(float sinceRelease) const;

    Engine::Vec2 _rest{1, 1};
    bool _wasPressed = false;
    float _sinceRelease = Duration;  // at rest
    bool _started = false;
    float _written = 1;  // the factor last applied
};
