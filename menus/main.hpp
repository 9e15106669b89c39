// The main screen's own component: entering the screen asks the ads controller for an
// interstitial (which the pacing refuses for a while after the first run and between ads).
#pragma once

#include "engine/world/component.hpp"

class Main : public Engine::Component {
protected:
    void OnStart() override;
};
