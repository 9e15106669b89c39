// A button that opens the game's store page to rate it, and so ends every future rate prompt.
#pragma once

#include "engine/world/component.hpp"

namespace Rate {

class ButtonRate : public Engine::Component {
public:
    void OnClick();

protected:
    void OnCreate() override;
};

}  // namespace Rate
