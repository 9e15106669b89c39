/*
 * Copies a template under a piece's parent after turning the world point into that parent's
 * coordinates, and names the piece in the log when either step towards a copy fails.
 */
#include "level/spawn.hpp"

#include "engine/diag/log.hpp"
#include "engine/world/world.hpp"

Engine::Object* SpawnBeside(const Engine::TemplateRef& prefab, const Engine::Object& piece,
                            Engine::Vec2 worldPosition) {
    if (!prefab) {
        Engine::Log::Warning("'" + piece.Name() + "' has no effect template to leave behind");
        return nullptr;
    }
    Engine::Object* parent = piece.Parent();
    // Under an unrotated, unscaled parent at (10, 0), the world point (12, 3) becomes (2, 3).
    // Without a parent, local and world coordinates are the same.
    Engine::Vec2 local = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
    Engine::Object* copy = prefab.Instantiate(piece.GetWorld(), parent, local);
    if (!copy) {
        Engine::Log::Warning("'" + piece.Name() + "' could not copy " + prefab.Path());
        return nullptr;
    }
    copy->SetRotation(0);
    return copy;
}
