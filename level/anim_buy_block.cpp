/*
 * Shows the picture of one block kind and destroys its object when the animation reports its end.
 */
#include "level/anim_buy_block.hpp"

#include "engine/anim/animator.hpp"
#include "engine/data/fields.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"

NR_COMPONENT(AnimBuyBlock);
NR_ANIMATION_CALLBACK(AnimBuyBlock, OnFinish);

void AnimBuyBlock::Fields(Engine::FieldList& f) {
    f("_image", _image);
}

void AnimBuyBlock::SetType(::Block kind) {
    Engine::UiImage* image = _image.Get();
    const BlocksRes::BlockRes* res = Game::BlocksRes()[kind];
    // A kind without an entry in BlocksRes leaves the image as it was.
    if (!image || !res) return;
    image->SetSprite(Engine::Sprite::Load(res->Sprite));
    // Must follow SetSprite, because the native size comes from the sprite now set.
    image->SetNativeSize();
}

void AnimBuyBlock::OnFinish() {
    GetWorld().Destroy(&Owner());
}
