/*
 * Shows one block kind on a palette button and turns a press into either nothing or a request for
 * a block. SetType looks the kind up in the game's block resources for its picture; a press starts
 * Drag, which looks the same kind up again for its template and sends that through EventAddBlock.
 */
#include "level/button_block.hpp"

#include <cmath>
#include <string>

#include "engine/diag/log.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ratio_fitter.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"

NR_COMPONENT(ButtonBlock);

void ButtonBlock::Fields(Engine::FieldList& f) {
    f("_image", _image);
}

const BlocksRes& ButtonBlock::Res() {
    if (!_res) _res = &Game::BlocksRes();
    return *_res;
}

void ButtonBlock::SetType(::Block kind) {
    _type = kind;
    const BlocksRes::BlockRes* res = Res()[kind];
    if (!res) {
        Engine::Log::Error("ButtonBlock: no block resources for " + std::string(BlockName(kind)));
        return;
    }
    Engine::UiImage* image = _image.Get();
    if (!image) return;
    auto sprite = Engine::Sprite::Load(res->Sprite);
    image->SetSprite(sprite);
    // Without a sprite the size is zero, and the height test below then skips the division.
    Engine::Vec2 size = sprite ? sprite->NativeSize() : Engine::Vec2{};
    if (auto* fitter = image->GetComponent<Engine::AspectRatioFitter>(); fitter && size.y > 0)
        fitter->SetAspectRatio(size.x / size.y);
}

void ButtonBlock::OnPointerDown(const Engine::PointerEventData& data) {
    StartRoutine(Drag(data.Position));
}

Engine::Routine ButtonBlock::Drag(Engine::Vec2 start) {
    auto* input = GetWorld().GetSystem<Engine::InputSystem>();
    Engine::Vec2 delta;
    // Both sides are squared, which saves a root: a move of (6, 2) gives 40 and ends the wait, (6,
    // 1) gives 37 and goes on.
    while (delta.Dot(delta) < SqrDrag) {
        co_await Engine::NextFrame{};
        if (input) delta = input->State().PointerPosition() - start;
    }
    // A purely vertical movement has an infinite ratio: never a scroll.
    if (delta.x != 0 && std::fabs(delta.y / delta.x) < ScrollAngleTangent) co_return;
    // Only steeper moves get here: (10, 4) has the ratio 0.4 and ended above, (10, 5) has exactly
    // 0.5 and asks for a block.
    if (const BlocksRes::BlockRes* res = Res()[_type])
        EventAddBlock.Register(res->Prefab);
    else
        Engine::Log::Error("ButtonBlock: no block template for " + std::string(BlockName(_type)));
}
