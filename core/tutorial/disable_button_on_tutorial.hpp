// Keeps a button from taking presses while one of its listed tutorial steps runs (it stays
// visible). A step type's own source registers the component under a name for templates:
//     NR_COMPONENT_NAMED(Core::DisableButtonOnTutorial<Step>, "DisableButtonOnStep");
#pragma once

#include <algorithm>
#include <vector>

#include "core/events/subscription.hpp"
#include "core/tutorial/tutorial_controller.hpp"
#include "engine/data/fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component.hpp"

namespace Core {

template <class T>
class DisableButtonOnTutorial : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override { f("_tutorials", _tutorials); }
    void SetTutorials(std::vector<T> tutorials) { _tutorials = std::move(tutorials); }

protected:
    // Subscribing replays the running steps, so a button made during one is disabled here.
    void OnCreate() override {
        _button = GetComponent<Engine::Button>();
        _subscriptions.emplace_back(TutorialController<T>::EventStartTutorial,
                                    Bind<&DisableButtonOnTutorial::OnStartTutorial>(this));
        _subscriptions.emplace_back(TutorialController<T>::EventCompleteTutorial,
                                    Bind<&DisableButtonOnTutorial::OnCompleteTutorial>(this));
    }

private:
    bool Listed(T part) const {
        return std::find(_tutorials.begin(), _tutorials.end(), part) != _tutorials.end();
    }
    void OnStartTutorial(T part) {
        if (Engine::Button* button = _button.Get(); button && Listed(part))
            button->SetEnabled(false);
    }
    void OnCompleteTutorial(T part) {
        if (Engine::Button* button = _button.Get(); button && Listed(part))
            button->SetEnabled(true);
    }

    std::vector<T> _tutorials;
    Engine::Weak<Engine::Button> _button;
    std::vector<Subscription> _subscriptions;
};

}  // namespace Core
