// The level map: one button per configured level along a road on a horizontally scrolling
// map, each in the look the progress record gives it, the current level (the first not
// completed) marked and scrolled to the middle, and the all-stars celebration of the level
// last chosen, once.
#pragma once

#include <vector>

#include "engine/data/template.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/world/component.hpp"
#include "menus/button_level.hpp"

class Map : public Engine::Component {
public:
    const std::vector<Engine::Weak<ButtonLevel>>& Levels() const { return _levels; }

    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    // One button per level of the configuration (and of the record), laid along the road.
    void Build();
    void Call(float position);

    // Element i stands for level i. Left empty in the scene, it is built from the
    // configuration's level list with the layout below.
    std::vector<Engine::Weak<ButtonLevel>> _levels;
    Engine::Weak<Engine::ScrollView> _map;
    Engine::TemplateRef _prefabButtonLevel;
    Engine::TemplateRef _prefabPathDot;               // the road's dots between two buttons
    Engine::Weak<Engine::RectTransform> _comingSoon;  // put after the last level
    float _margin = 300;                              // canvas units before the first button
    float _spacing = 280;                             // between neighbouring buttons
    float _amplitude = 150;                           // how far the road winds up and down
    int _dots = 3;                                    // between two buttons
};
