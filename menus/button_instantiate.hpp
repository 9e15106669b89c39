// A button that copies a template (usually a window) to the scene's root at every press.
#pragma once

#include "engine/data/template.hpp"
#include "engine/world/component.hpp"

class ButtonInstantiate : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    void OnClick();

    Engine::TemplateRef _prefab;
};
