// The win window: the nuts earned, and the button that closes it. It announces itself on its own
// channel (not on the window registry), closes through its "Hide" animation and destroys itself
// at the end of it. Its sound is the celebration of the finished level.
#pragma once

#include <memory>

#include "core/events/type_event.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/data/template.hpp"
#include "engine/world/component.hpp"

namespace Engine {
class Button;
class Sprite;
}  // namespace Engine

class WindowWin : public Engine::Component {
public:
    // True when the window is created, false when its closing animation has ended.
    static inline Core::TypeEvent<bool> EventActive{"WindowWin.EventActive"};
    static constexpr const char* Hide = "Hide";

    // Whether the finish that opens the next window completed its level for the first time;
    // set by the level just before it copies the window, read when the window is created.
    static void SetFirstCompletion(bool first) { _firstCompletion = first; }

    // "+" and the nuts, or no bonus panel at all for none.
    void SetBonus(int value);
    // One star per star of the level, lit for the `lit` first (those of the level's tally).
    void SetStars(int lit, int count);
    void Fields(Engine::FieldList& f) override;
    void OnHided();

protected:
    void OnCreate() override;

private:
    void OnClickOk();

    static inline bool _firstCompletion = false;
    Engine::Weak<Engine::Button> _buttonOk;
    Engine::Weak<Engine::Object> _panelBonus;
    Engine::Weak<Engine::Object> _panelStars;  // the row the stars are copied into
    Engine::TemplateRef _prefabStar;           // one star: an image
    std::shared_ptr<const Engine::Sprite> _spriteStarOn, _spriteStarOff;
    std::shared_ptr<Engine::AudioClip> _sound;  // played as it opens
};
