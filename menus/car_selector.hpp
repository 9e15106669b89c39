// The car selector: a row of every car of the progress record that slides one car at a time,
// wrapping round, with the wheels turning. The car that comes to the middle is the chosen car
// at once; under it stands the play button (owned) or the buy button with its price.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/events/subscription.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/data/template.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component.hpp"
#include "menus/view_select_car.hpp"

class CarSelector : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

    // The views in the order of the record's cars, and the index of the chosen car's (-1: none).
    const std::vector<Engine::Weak<ViewSelectCar>>& Views() const { return _cars; }
    int CurrentIndex() const;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void OnChangeNuts(bool) { Refresh(); }
    void Refresh();
    void WrapNeighbours();
    Engine::Routine Slide(bool right);
    void OnClickBuy();
    // The view templates that could be read, with the car each shows.
    using ViewTemplates =
        std::vector<std::pair<std::int32_t, std::shared_ptr<const Engine::Template>>>;
    // A view for this car: its own template, else the covered stand-in (logged).
    ViewSelectCar* MakeView(::Car type, const ViewTemplates& templates);

    float _speed = 0.3f;  // world units per second
    float _span = 1;      // between neighbours, in _parentCars' local units
    Engine::Weak<Engine::Button> _buttonPrev;
    Engine::Weak<Engine::Button> _buttonNext;
    Engine::Weak<Engine::Button> _buttonPlay;  // its action is set in the scene
    Engine::Weak<Engine::Button> _buttonBuy;
    Engine::Weak<Engine::Object> _parentCars;  // placed so that world x = 0 is the middle
    // ViewSelectCar templates, one per car kind. Checked when used: a car whose template is
    // missing or broken is shown by `_prefabUnknownCar` instead.
    std::vector<Engine::DeferredTemplateRef> _prefabsCars;
    Engine::DeferredTemplateRef _prefabUnknownCar;
    std::shared_ptr<const Engine::Sprite> _imageBuy;   // enough nuts for the car in the middle
    std::shared_ptr<const Engine::Sprite> _imageShop;  // not enough
    std::shared_ptr<Engine::AudioClip> _soundBuy;      // a purchase that went through
    std::vector<Engine::Weak<ViewSelectCar>> _cars;
    Core::Subscription _changeNuts;
};
