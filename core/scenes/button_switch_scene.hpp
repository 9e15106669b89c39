// A button that asks for a scene: a named one, or the previous one.
#pragma once

#include "core/scenes/type_scene.hpp"
#include "engine/world/component.hpp"

class ButtonSwitchScene : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    void OnClick();

    bool _previous = false;
    TypeScene _scene = TypeScene::Main;
};
