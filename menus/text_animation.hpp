// Steps a text through a list of states ("Loading", "Loading.", "Loading..") each time an
// animation or a control calls SetNext.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/text.hpp"
#include "engine/world/component.hpp"

class TextAnimation : public Engine::Component {
public:
    int CurentIndex = 0;  // the state shown

    // The next state, after the last the first; the first call shows the second state.
    void SetNext();
    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    std::vector<std::string> _states;
    Engine::Weak<Engine::Text> _targetText;  // the text on its own object when not set
};
