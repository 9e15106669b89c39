/*
 * Sets its object's active flag from one of two saved booleans, at creation as for Edit mode and
 * then at each mode switch, where a state other than Edit counts as the game.
 */
#include "level/level_ui.hpp"

#include "engine/data/fields.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(LevelUI);

void LevelUI::Fields(Engine::FieldList& f) {
    f("_showOnEdit", _showOnEdit)("_showOnGame", _showOnGame);
}

void LevelUI::OnCreate() {
    _subscriptions.emplace_back(Level::EventSwitchMode, Core::Bind<&LevelUI::OnSwitchMode>(this));
    Owner().SetActive(_showOnEdit);
}

void LevelUI::OnSwitchMode(Level::State state) {
    Owner().SetActive(state == Level::State::Edit ? _showOnEdit : _showOnGame);
}
