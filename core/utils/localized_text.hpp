// Puts the localised text of a term into the Text of the same object when it is created.
#pragma once

#include <string>

#include "engine/world/component.hpp"

class LocalizedText : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    std::string _term;
};
