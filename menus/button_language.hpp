// A language button of the settings window: it stores the player's choice, reads that
// language's texts and shows the screen again in it. The button of the language in use shows
// its mark.
#pragma once

#include <string>

#include "engine/world/component.hpp"

class ButtonLanguage : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    void OnClick();

    std::string _language;                 // two-letter code of a table in content/localization
    Engine::Weak<Engine::Object> _chosen;  // shown while this language is in use
};
