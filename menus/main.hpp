// The main screen's own component. Entering the screen is where the ads controller is asked
// for an interstitial; that call arrives with the ads controller.
#pragma once

#include "engine/world/component.hpp"

class Main : public Engine::Component {};
