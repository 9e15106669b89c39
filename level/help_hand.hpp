// The help hand of the first levels: after a while in which the player has neither started a
// drag nor pulled a block out of the palette, a drawn hand shows how to pull one out; it goes as
// soon as the player does either. The hand's glide is HelpHandMove; ScalerDrag sets how far a
// finger must move before the palette scrolls.
#pragma once

#include <cstdint>

#include "core/events/subscription.hpp"
#include "engine/data/template.hpp"
#include "engine/world/component.hpp"

class HelpHand : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

    bool NeedShowHelp() const { return needShowHelp; }

    std::int32_t lvlLower = 5;  // shown only while the level index (0-based) is below this
    float waitSec = 5;          // one waiting period, seconds of scaled time
    Engine::Weak<Engine::Object> handObj;  // the hand (with its HelpHandMove); hidden until shown

protected:
    using Engine::Component::OnCreate;  // the handler below is another function of that name
    void OnEnable() override;
    void OnStart() override;

private:
    // At the end of every period: shows the hand when nothing happened in it, else re-arms.
    Engine::Routine Wait();
    void OnCreate(const Engine::TemplateRef& block);
    void MoveItem(bool startDrag);
    void HideHand();

    bool needShowHelp = true;
    Core::Subscription _addBlock, _moveItem;
};

// Makes the UI's drag threshold a share of the screen height, so a finger moves as far on a
// small screen as on a large one before the palette starts to scroll.
class ScalerDrag : public Engine::Component {
public:
    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    float _presentHeightDragThreshold = 0.014f;  // of the screen height in pixels
};
