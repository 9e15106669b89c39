// One button of the block palette. A press waits until the pointer has moved far enough to tell
// the gesture apart: a flat movement is a scroll, left to the scroll view the palette sits in;
// a steeper one asks the level for a new block of the button's kind (EventAddBlock), which the
// level creates under the pointer.
#pragma once

#include "core/events/type_event.hpp"
#include "engine/data/template.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/world/component.hpp"
#include "game/block.hpp"

namespace Engine {
class UiImage;
}
class BlocksRes;

class ButtonBlock : public Engine::Component, public Engine::PointerDownHandler {
public:
    // Squared screen pixels the pointer must move from where it went down before the gesture is
    // decided (a distance of about 6.32 pixels).
    static constexpr float SqrDrag = 40.0f;
    // A movement flatter than this (|dy / dx| below it, under about 26.57 degrees) is a scroll.
    static constexpr float ScrollAngleTangent = 0.5f;

    // The block template of the kind to create.
    static inline Core::TypeEvent<Engine::TemplateRef> EventAddBlock{"ButtonBlock.EventAddBlock"};

    // Shows the kind's picture, sized to its proportions.
    void SetType(::Block kind);
    ::Block Type() const { return _type; }

    // Every press starts its own wait; it is not cancelled by the release, so a tap decides at
    // the next pointer position far enough away (the next touch elsewhere, say).
    void OnPointerDown(const Engine::PointerEventData& data) override;

    void Fields(Engine::FieldList& f) override;

private:
    Engine::Routine Drag(Engine::Vec2 start);
    const BlocksRes& Res();

    Engine::Weak<Engine::UiImage> _image;
    const BlocksRes* _res = nullptr;  // the game's block resources, found on first use
    ::Block _type = ::Block::Ball0;
};
