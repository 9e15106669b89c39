/*
 * On each mode event this halts the object, turns it upright and then gives its body the type set
 * for that mode, and creation runs the same path once for Edit.
 */
#include "level/level_body.hpp"

#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(LevelBody);

void LevelBody::Fields(Engine::FieldList& f) {
    f("_bodyTypeEdit", _bodyTypeEdit)("_bodyTypeGame", _bodyTypeGame);
}

void LevelBody::OnCreate() {
    _subscriptions.emplace_back(Level::EventSwitchMode, Core::Bind<&LevelBody::OnSwitchMode>(this));
    _body = GetComponent<Engine::Rigidbody>();
    if (!_body)
        Engine::Log::Warning("LevelBody on '" + Owner().Name() +
                             "' has no Rigidbody: only its rotation follows the mode");
    // A level starts in Edit without any event.
    OnSwitchMode(Level::State::Edit);
}

void LevelBody::OnSwitchMode(Level::State state) {
    Engine::Rigidbody* body = _body.Get();
    // The test sees the type from the mode being left, since the new type is set last; a body that
    // was Static skips the two velocity calls.
    if (body && body->Type() != Engine::BodyType::Static) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    Owner().SetRotation(0);
    if (body) body->SetType(state == Level::State::Edit ? _bodyTypeEdit : _bodyTypeGame);
}
