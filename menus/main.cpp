#include "menus/main.hpp"

#include "engine/world/component_registry.hpp"

NR_COMPONENT(Main);
