// Marks every part of the car that takes part in contacts (its body and wheels): stars, bonus
// blocks and barrels react only to colliders whose object carries it.
#pragma once

#include "engine/world/component.hpp"

class PartCar : public Engine::Component {};
