// The floating "+" and number shown where a bonus block or a star pays.
// Interim version: the engineer building the bonus animation completes it (its animation and
// the end-of-animation callback that destroys it); blocks and stars only call SetValue.
#pragma once

#include "engine/core/component.hpp"

class AnimBonus : public Engine::Component {
public:
    // Shows "+" and the value in decimal in the first text element among its children.
    void SetValue(int value);

private:
    int _value = 0;
};
