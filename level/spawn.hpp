// Effects that level pieces leave behind (an explosion, a thaw puff, a bonus number) are copied
// beside the piece: as a child of its parent, at a world point, upright.
#pragma once

#include "engine/data/template.hpp"
#include "engine/world/object.hpp"

// The copy, or null (logged) when the template is missing or cannot be loaded.
Engine::Object* SpawnBeside(const Engine::TemplateRef& prefab, const Engine::Object& piece,
                            Engine::Vec2 worldPosition);
