// The floating "+" and number shown where a star or a bonus block pays. It lives in the level
// (world space) and carries a small canvas whose text it keeps over a point of its own object
// tree, so the number rises with the animation; the animation's end destroys it.
#pragma once

#include <string>

#include "engine/world/component.hpp"

class AnimBonus : public Engine::Component {
public:
    // Writes "+" and the value into the first text below this object.
    void SetValue(int value);

    // Called by the end of its animation.
    void OnHided();

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnLateUpdate() override;

private:
    void PlaceText();

    // The object the text stands over (this object when not set); the animation moves it.
    Engine::Weak<Engine::Object> _anchor;
};
