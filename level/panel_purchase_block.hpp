// One offer of the block shop: a kind the player does not own, with its picture, its price and
// the bonus it pays. Pressing it buys the kind when the nuts suffice; the purchase is saved and
// announced, and the shop and the palette rebuild themselves from the record.
#pragma once

#include <memory>

#include "core/events/type_event.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/world/component.hpp"
#include "game/block.hpp"
#include "level/panel_purchase_block_events.hpp"

namespace Engine {
class Button;
class Sprite;
class Text;
class UiImage;
}  // namespace Engine

class PanelPurchaseBlock : public Engine::Component {
public:
    // Registered with the kind after a purchase.
    static inline Core::TypeEvent<Block>& EventBuy = PanelPurchaseBlockEvents::EventBuy;

    // Shows the kind, its price and bonus, and the buy look when the nuts suffice (computed
    // here only: the list is rebuilt after every change).
    void SetType(::Block kind);
    ::Block Type() const { return _type; }
    // The button's look says the nuts suffice.
    bool ShowsBuy() const;
    // Buys the kind if the nuts suffice.
    void OnClick();

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;

private:
    Engine::Weak<Engine::UiImage> _image;
    Engine::Weak<Engine::Text> _cost;
    Engine::Weak<Engine::Text> _bonus;
    std::shared_ptr<const Engine::Sprite> _imageBuy;     // the button when the nuts suffice
    std::shared_ptr<const Engine::Sprite> _imageToShop;  // the button when they do not
    std::shared_ptr<Engine::AudioClip> _soundBuy;        // a purchase that went through
    Engine::Weak<Engine::Button> _button;
    ::Block _type = ::Block::Ball0;
};
