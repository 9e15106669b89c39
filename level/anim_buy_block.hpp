// The short show of a block kind just bought: its picture grows and floats away over the shop;
// the end of its animation destroys it.
#pragma once

#include "engine/world/component.hpp"
#include "game/block.hpp"

namespace Engine {
class UiImage;
}

class AnimBuyBlock : public Engine::Component {
public:
    void SetType(::Block kind);
    // Called by the end of its animation.
    void OnFinish();

    void Fields(Engine::FieldList& f) override;

private:
    Engine::Weak<Engine::UiImage> _image;
};
