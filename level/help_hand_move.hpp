// The help hand's glide: from the third or fourth button of the palette towards the middle of
// its canvas at a fixed distance per frame, then back to the button, over and over.
#pragma once

#include "engine/world/component.hpp"
#include "engine/world/vec2.hpp"

class HelpHandMove : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

    Engine::Object* ObjDrag() const { return objDrag.Get(); }
    Engine::Vec2 WhereDrag() const { return whereDrag; }

    float speed = 2;  // world units per frame, whatever the frame's length

protected:
    // Every time the hand is shown: picks its button and puts the hand on it.
    void OnEnable() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    // The child of the palette's content at index 2 or 3, at random; with fewer buttons, the
    // last one there is.
    Engine::Object* ChooseButton() const;

    Engine::Weak<Engine::Object> _contentItems;  // the palette's content: its buttons
    Engine::Vec2 whereDrag;
    Engine::Weak<Engine::Object> objDrag;
};
