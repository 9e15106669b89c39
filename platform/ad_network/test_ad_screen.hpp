// The full-screen test advertisement of the simulated networks: a clearly marked, friendly
// test picture for children over the whole screen, with no link and a close button. While it
// is open the game below does not advance (time scale 0) and its sound is paused, as on a
// device whose ad covers the game; closing gives both back as they were.
#pragma once

#include <functional>
#include <string>

#include "engine/world/component.hpp"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

namespace Platform {

class TestAdScreen : public Engine::Component {
public:
    static constexpr const char* TemplatePath = "ads/test_ad.json";

    struct Options {
        std::string network;                   // shown in the corner: which network "served" it
        bool rewarded = false;                 // counts down to its reward
        double rewardSeconds = 5;              // real seconds open until the reward is earned
        std::function<void()> onReward;        // main thread, once, when earned
        std::function<void(double)> onClosed;  // main thread, once, with the seconds it was open
    };

    // Covers the screen now; null (with a log line) when the screen cannot be made.
    static TestAdScreen* Open(Options options);
    // The open screen of the current world, or null.
    static TestAdScreen* Current();

    // As the close button does.
    void Close();
    // Real seconds since it opened.
    double SecondsOpen() const { return _secondsOpen; }
    bool Rewarded() const { return _rewardGiven; }

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void ShowCountdown();

    Engine::Weak<Engine::Button> _closeButton;
    Engine::Weak<Engine::Text> _network;
    Engine::Weak<Engine::Text> _note;
    Options _options;
    double _secondsOpen = 0;
    bool _rewardGiven = false;
    double _savedScale = 1;
    bool _savedPaused = false;
    bool _paused = false;  // this screen paused the game
};

}  // namespace Platform
