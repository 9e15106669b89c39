/*
 * Fills in one shop offer and carries out its purchase. SetType stores the kind and draws the
 * picture, price, bonus and button look for it. OnClick reads the same stored kind, so SetType has
 * to come first for the offer to sell what it shows. The button look is only a hint:
 * Game::TryPurchase decides when the button is pressed.
 */
#include "level/panel_purchase_block.hpp"

#include <algorithm>
#include <string>

#include "audio/audio_controller.hpp"
#include "core/utils/log_event.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ratio_fitter.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/component_registry.hpp"
#include "game/game.hpp"

NR_COMPONENT(PanelPurchaseBlock);

namespace {

// Searches the configuration in order; null means that it has no entry for the kind, and callers
// must check for that.
const BlockConfig* ConfigOf(::Block kind) {
    for (const BlockConfig& config : Game::BlocksConfig())
        if (config.Type() == kind) return &config;
    return nullptr;
}

}  // namespace

void PanelPurchaseBlock::Fields(Engine::FieldList& f) {
    f("_image", _image)("_cost", _cost)("_bonus", _bonus)("_imageBuy", _imageBuy)(
        "_imageToShop", _imageToShop)("_soundBuy", _soundBuy);
}

void PanelPurchaseBlock::OnCreate() {
    // Without a button below this object the offer is still drawn, but no press leads to OnClick.
    _button = Owner().GetComponentInChildren<Engine::Button>();
    if (Engine::Button* button = _button.Get())
        button->OnClick().AddListener(this, [this] { OnClick(); });
}

void PanelPurchaseBlock::SetType(::Block kind) {
    _type = kind;
    // A kind without a picture, or a panel without an image, skips only this block; the price and
    // bonus are still filled in.
    if (const BlocksRes::BlockRes* res = Game::BlocksRes()[kind]; res && _image.Get()) {
        Engine::UiImage* image = _image.Get();
        auto sprite = Engine::Sprite::Load(res->Sprite);
        image->SetSprite(sprite);
        const Engine::Vec2 size = sprite ? sprite->NativeSize() : Engine::Vec2{};
        // A sprite of 200 by 100 gives a ratio of 2. The test on the height keeps a flat sprite
        // from causing a division by zero.
        if (auto* fitter = image->GetComponent<Engine::AspectRatioFitter>(); fitter && size.y > 0)
            fitter->SetAspectRatio(size.x / size.y);
        image->SetNativeSize();  // a fitter on the image then fits it into the panel
    }
    const BlockConfig* config = ConfigOf(kind);
    // The kind and picture are already set at this point; the texts and the button keep what the
    // template gave them.
    if (!config) {
        Engine::Log::Error("the block shop offers " + std::string(BlockName(kind)) +
                           ", which has no configuration");
        return;
    }
    if (Engine::Text* cost = _cost.Get()) cost->SetText(std::to_string(config->Cost()));
    if (Engine::Text* bonus = _bonus.Get()) {
        // The string starts as a single plus sign, so a bonus of 25 reads "+25".
        std::string shown(1, '+');
        shown += std::to_string(config->Bonus());
        bonus->SetText(shown);
    }
    // ShowsBuy reads _type, so this has to follow the assignment at the top.
    if (Engine::Button* button = _button.Get())
        if (auto* look = button->GetComponent<Engine::UiImage>())
            look->SetSprite(ShowsBuy() ? _imageBuy : _imageToShop);
}

bool PanelPurchaseBlock::ShowsBuy() const {
    const BlockConfig* config = ConfigOf(_type);
    // Exactly the price is enough: 50 nuts give the buy look for a cost of 50. A kind without
    // configuration does not get it.
    return config && static_cast<std::int64_t>(Game::Nuts()) >= config->Cost();
}

void PanelPurchaseBlock::OnClick() {
    const BlockConfig* config = ConfigOf(_type);
    auto& owned = Game::BlocksData();
    auto entry = std::find_if(owned.begin(), owned.end(),
                              [&](const BlockData& block) { return block.Type == _type; });
    // TryPurchase stands last because its arguments dereference config and entry; the earlier
    // tests stop it from running when either is missing. A refusal leaves without sound, event or
    // log entry.
    if (!config || entry == owned.end() || !Game::TryPurchase(config->Cost(), entry->IsPurchased))
        return;
    if (_soundBuy) AudioController::PlaySound(_soundBuy, 1.0f);
    // Announced only after the purchase has succeeded, because the listeners rebuild their lists
    // from the record.
    EventBuy.Register(_type);
    const BlocksRes::BlockRes* res = Game::BlocksRes()[_type];
    Analytics::LogEvent::Create("Buy block")
        .Param("Type", std::string(BlockName(_type)))
        .Param("Description", res ? res->Desc : std::string())
        .Send();
}
