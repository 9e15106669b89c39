#include "level/part_car.hpp"

#include "engine/core/component_registry.hpp"

NR_COMPONENT(PartCar);
