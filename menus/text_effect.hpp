// A text that drifts from a point by a displacement while it fades out, then goes (a floating
// word over the scene). It lives on an object with a text, drawn in the effects layer.
#pragma once

#include <string>

#include "engine/ui/text.hpp"
#include "engine/world/component.hpp"

class TextEffect : public Engine::Component {
public:
    // Shows `text` at `pos`, drifts it to pos + rotation over `timer` seconds of scaled time
    // while its alpha falls from 1 to 0 along a quarter cosine, then destroys the object.
    // `rotation` is a displacement, whatever its name says.
    Engine::Routine View(Engine::Vec2 pos, Engine::Vec2 rotation, std::string text, float timer);

protected:
    void OnStart() override;

private:
    Engine::Weak<Engine::Text> _text;
};
