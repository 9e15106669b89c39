// The shipped palette's content: one button per owned kind in the configuration's order, rebuilt
// after a purchase, and the shop button that goes once everything is owned.
#include "level/list_blocks.hpp"

#include <gtest/gtest.h>

#include "engine/ui/ratio_fitter.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "level/palette_scene.hpp"
#include "level/panel_purchase_block_events.hpp"
#include "level/scroll_blocks.hpp"

namespace PaletteTest {
namespace {

// Checks the palette against the ownership records in Game::BlocksData(). The helpers reduce both
// sides to lists of kinds, so one comparison covers membership, order and duplicates. A purchase
// is made by changing the record and sending the purchase event, then running frames before the
// palette is read again. Each test builds its palette through the fixture, which configures every
// kind and leaves only the three boards unowned.
std::vector<Block> Kinds(const std::vector<ButtonBlock*>& buttons) {
    std::vector<Block> out;
    for (const ButtonBlock* b : buttons) out.push_back(b->Type());
    return out;
}

std::vector<Block> Owned() {
    std::vector<Block> out;
    for (const BlockData& b : Game::BlocksData())
        if (b.IsPurchased) out.push_back(b.Type);
    return out;
}

// Sets ownership directly, so no nuts are charged. The flag changes before the event is
// registered, so a handler that reads the records already finds the kind owned. The event is
// queued: callers must run frames before checking the palette.
void Buy(Block kind) {
    for (BlockData& b : Game::BlocksData())
        if (b.Type == kind) b.IsPurchased = true;
    PanelPurchaseBlockEvents::EventBuy.Register(kind);
}

// The tests also read this button after it has been switched off, so it has to stay in the palette
// as an inactive object rather than be destroyed.
Engine::Object* ShopButton(const Engine::Object* palette) {
    return palette->Find("Strip/AddBlocks");
}
Engine::RectTransform* ScrollRect(const Engine::Object* palette) {
    return palette->GetComponentInChildren<ScrollBlocks>()->GetComponent<Engine::RectTransform>();
}

TEST_F(PaletteScene, PaletteShowsOwnedKindsInConfigurationOrderWithTheirPictures) {
    Engine::Object* palette = Palette();
    std::vector<ButtonBlock*> buttons = Buttons(palette);
    ASSERT_EQ(Kinds(buttons), Owned());
    ASSERT_EQ(buttons.size(), 15u) << "every kind but the three boards";

    for (ButtonBlock* b : buttons) {
        auto* picture = b->Owner().Find("Picture")->GetComponent<Engine::UiImage>();
        // Stops the test here, because the next line dereferences the sprite.
        ASSERT_TRUE(picture->GetSprite());
        EXPECT_EQ(picture->GetSprite()->Path(), Game::BlocksRes()[b->Type()]->Sprite);
    }
    // Laid out in a row, left to right.
    for (std::size_t i = 1; i < buttons.size(); ++i)
        EXPECT_GT(buttons[i]->GetComponent<Engine::RectTransform>()->ScreenRect().x,
                  buttons[i - 1]->GetComponent<Engine::RectTransform>()->ScreenRect().x);
}

TEST_F(PaletteScene, PurchaseRebuildsTheButtonsInPlace) {
    Engine::Object* palette = Palette();
    // Weak references turn false once their objects are destroyed, where raw pointers would be
    // left dangling.
    std::vector<Engine::Weak<Engine::Object>> old;
    for (ButtonBlock* b : Buttons(palette)) old.push_back(&b->Owner());

    Buy(Block::Board1);
    Frames(2);
    std::vector<ButtonBlock*> buttons = Buttons(palette);
    EXPECT_EQ(Kinds(buttons), Owned());
    ASSERT_EQ(buttons.size(), 16u);
    EXPECT_EQ(buttons[12]->Type(), Block::Board1) << "after the boxes, before the barrels";
    for (const auto& o : old) EXPECT_FALSE(o) << "the old buttons are gone";

    // A board's picture is eight times as wide as high, and its button shows it so.
    auto* fitter = buttons[12]->Owner().Find("Picture")->GetComponent<Engine::AspectRatioFitter>();
    EXPECT_FLOAT_EQ(fitter->AspectRatio(), 8);
    Vec2 size = fitter->GetComponent<Engine::RectTransform>()->Size();
    // The ratio above is only the fitter's setting; this checks the laid-out size, for example 400
    // by 50.
    EXPECT_FLOAT_EQ(size.x / size.y, 8);
}

TEST_F(PaletteScene, OwningEveryKindRemovesTheShopButtonForGood) {
    Engine::Object* palette = Palette();
    Engine::RectTransform* rect = ScrollRect(palette);
    const Vec2 position = rect->AnchoredPosition(), sizeDelta = rect->SizeDelta();
    const float fullWidth = rect->Owner().Parent()->GetComponent<Engine::RectTransform>()->Size().x;

    Buy(Block::Board0);
    Frames(2);
    EXPECT_TRUE(ShopButton(palette)->ActiveSelf()) << "two boards are still for sale";
    EXPECT_EQ(rect->AnchoredPosition(), position);
    EXPECT_EQ(rect->SizeDelta(), sizeDelta);

    // Both events are queued before a frame runs, so the count below, 15 + 3 = 18, would also
    // reveal buttons doubled by back-to-back rebuilds.
    Buy(Block::Board1);
    Buy(Block::Board2);
    Frames(2);
    EXPECT_FALSE(ShopButton(palette)->ActiveSelf());
    EXPECT_EQ(rect->AnchoredPosition(), (Vec2{0, position.y}));
    EXPECT_EQ(rect->SizeDelta(), (Vec2{0, sizeDelta.y}));
    EXPECT_FLOAT_EQ(rect->Size().x, fullWidth) << "the palette took the button's room";
    EXPECT_EQ(Buttons(palette).size(), static_cast<std::size_t>(BlockCount));

    // A palette made when everything is owned starts that way.
    Engine::Object* later = Palette();
    // No purchase follows this palette's creation, so its state must come from the records alone.
    EXPECT_FALSE(ShopButton(later)->ActiveSelf());
    EXPECT_EQ(ScrollRect(later)->SizeDelta().x, 0);
}

}  // namespace
}  // namespace PaletteTest
