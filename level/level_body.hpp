// Gives a level object's physics body its type for each mode: blocks and car parts usually stand
// still while the player builds and become physical for the run. Every switch also stops the
// body and stands it upright, so a run never leaves a tumbling piece behind.
#pragma once

#include <vector>

#include "core/events/subscription.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/world/component.hpp"
#include "level/level.hpp"

class LevelBody : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    void OnSwitchMode(Level::State state);

    Engine::BodyType _bodyTypeEdit = Engine::BodyType::Static;
    Engine::BodyType _bodyTypeGame = Engine::BodyType::Static;
    Engine::Weak<Engine::Rigidbody> _body;           // on this object; found when created
    std::vector<Core::Subscription> _subscriptions;  // end with this component
};
