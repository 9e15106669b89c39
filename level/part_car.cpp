/*
 * Registers a component without data or behaviour of its own; contact handlers only test whether
 * an object has it.
 */
#include "level/part_car.hpp"

#include "engine/world/component_registry.hpp"

NR_COMPONENT(PartCar);
