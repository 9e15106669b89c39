// One level's button on the map: its number and one of four looks (locked, open, completed,
// completed with every star), the marker of the current level, and what a press does: start
// an open level, or explain that the levels before a locked one come first.
#pragma once

#include <memory>

#include "engine/audio/audio_clip.hpp"
#include "engine/data/template.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/component.hpp"

class ButtonLevel : public Engine::Component {
public:
    static constexpr const char* BoolCurrent = "Current";  // animation flag of the current level

    // The looks, each also telling the button which level it stands for. Called by the map.
    void Close(int index);
    void Open(int index);
    void Complete(int index);
    // The completed look now, and the all-stars mark with particles and sound 1.2 s later.
    void ShowFullComplete(int index);
    // Marks the current level: the animation flag, and (when true) the marker behind it.
    void SetCurrent(bool value);

    int Index() const { return _index; }
    float Position() const { return _position; }

    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    void SetIndex(int index);
    void OnClick();
    Engine::Routine AnimShowFull();

    bool _materialClose = true;  // the greyed look of a locked level's background
    float _position = 0;
    Engine::Weak<Engine::UiImage> _back;
    Engine::Weak<Engine::Object> _complete;      // shown in the template
    Engine::Weak<Engine::Object> _fullComplete;  // every star collected
    Engine::Weak<Engine::Object> _lock;          // the padlock of a locked level
    Engine::Weak<Engine::Object> _stars;         // carries the celebration's particle effect
    Engine::TemplateRef _prefabWindowCompletePreviousLevelsFirst;
    std::shared_ptr<Engine::AudioClip> _soundClick;
    std::shared_ptr<Engine::AudioClip> _soundClickLock;
    std::shared_ptr<Engine::AudioClip> _soundFullComplete;
    Engine::TemplateRef _currLvlPref;
    int _index = 0;
};
