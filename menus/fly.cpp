/*
 * Moves its rect left each frame from a position read once at start and kept here, so a move made
 * elsewhere is overwritten.
 */
#include "menus/fly.hpp"

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

NR_COMPONENT(Fly);

void Fly::Fields(Engine::FieldList& f) {
    f("_speed", _speed)("_finishX", _finishX);
}

void Fly::OnStart() {
    _rect = GetComponent<Engine::RectTransform>();
    if (!_rect) return;
    _position = _rect->AnchoredPosition();
    _startX = _position.x;
}

void Fly::OnUpdate() {
    Engine::RectTransform* rect = _rect.Get();
    if (!rect) return;
    float x = _position.x - _speed * static_cast<float>(GetWorld().GetTime().DeltaTime);
    // The overshoot is dropped: past a finish of -500, x = -503 becomes exactly the start.
    if (x < _finishX) x = _startX;
    _position.x = x;
    rect->SetAnchoredPosition(_position);
}
