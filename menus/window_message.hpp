// A plain window that shows one message; it closes at once, without an animation.
#pragma once

#include <string>

#include "engine/ui/text.hpp"
#include "engine/world/component.hpp"

class WindowMessage : public Engine::Component {
public:
    void SetText(std::string text);
    // Destroys the window now.
    void Close();
    void Fields(Engine::FieldList& f) override;

private:
    Engine::Weak<Engine::Text> mainText;
};
