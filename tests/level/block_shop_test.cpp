// The block shop on the real Level scene, pressed as a finger presses it: the price against the
// nuts (equal, one below), what a purchase takes, saves and shows, the palette gaining the kind,
// and the last kind bought taking the shop button away for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/draw/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "game/game.hpp"
#include "level/anim_buy_block.hpp"
#include "level/button_block.hpp"
#include "level/panel_purchase_block.hpp"
#include "level/scroll_blocks.hpp"
#include "level/window_blocks.hpp"
#include "level_runner.hpp"
#include "level_scene.hpp"
#include "platform/analytics_service.hpp"
#include "support/sound_log.hpp"

namespace {

using LevelTest::Heard;

// Plays the block shop by taps in the open level and checks both the screen and the game's record.
// A test first sets the nuts, and if needed the owned kinds, then opens the shop, taps an offer's
// button and reads offers, palette and nuts again. The helpers look objects up afresh on each
// call, because a purchase removes offers and Relaunch replaces the whole level. Lists of offers
// and palette buttons skip objects already being destroyed, so they show what remains after a tap.
class BlockShop : public LevelTest::LevelRunner {
protected:
    void SetUp() override { Open(1); }

    static void SetNuts(std::int32_t nuts) {
        // Only the difference is moved, and the comparison keeps it positive before the cast to
        // unsigned. Going from 10 nuts to 3 takes away 7 and then skips the second branch; going
        // from 3 to 10 adds 7.
        if (Game::Nuts() > nuts)
            Game::TryDecNuts(static_cast<std::uint32_t>(Game::Nuts() - nuts), true);
        if (Game::Nuts() < nuts)
            Game::IncNuts(static_cast<std::uint32_t>(nuts - Game::Nuts()), true);
    }
    static std::uint32_t Cost(Block kind) {
        for (const BlockConfig& c : Game::BlocksConfig())
            if (c.Type() == kind) return c.Cost();
        // ASSERT macros cannot be used in a function that returns a value, so this records the
        // failure and carries on with a price of 0.
        ADD_FAILURE() << "no configuration for " << BlockName(kind);
        return 0;
    }
    static bool Owned(Block kind) {
        for (const BlockData& b : Game::BlocksData())
            if (b.Type == kind) return b.IsPurchased;
        // A kind without an entry in the record counts as not owned.
        return false;
    }
    // The first kind not owned, in the configuration's order.
    static Block FirstForSale() {
        for (const BlockData& b : Game::BlocksData())
            if (!b.IsPurchased) return b.Type;
        ADD_FAILURE() << "every kind is owned";
        return Block::Ball0;
    }
    // Saves the record and opens the level again, as a new launch does.
    void Relaunch() {
        Game::Save();
        // The old runner goes before the new one opens, so pointers to windows, panels or the
        // palette taken earlier must not be used after this call.
        runner.reset();
        Open(1);
    }

    Engine::Object* ShopButton() {
        // The button is reached through the palette's parent rather than by a search for a
        // component, and the tests also use this path while the button is inactive.
        return World().FindComponent<ScrollBlocks>()->Owner().Parent()->Find("AddBlocks");
    }
    WindowBlocks* OpenShop() {
        Tap(*ShopButton());
        Frames(30);  // the window pops in
        return World().FindComponent<WindowBlocks>();
    }
    std::vector<PanelPurchaseBlock*> Panels() {
        std::vector<PanelPurchaseBlock*> out;
        // The shop window must be open: the result of the search is used without a check, and it
        // is null once the window has closed.
        for (auto* p : World()
                           .FindComponent<WindowBlocks>()
                           ->Owner()
                           .GetComponentsInChildren<PanelPurchaseBlock>())
            if (!p->Owner().IsDestroying()) out.push_back(p);
        return out;
    }
    PanelPurchaseBlock* PanelOf(Block kind) {
        for (auto* p : Panels())
            if (p->Type() == kind) return p;
        // Null means the kind has no offer. Tests compare against that, but Buy and ButtonLook
        // need a real panel.
        return nullptr;
    }
    static std::string ButtonLook(PanelPurchaseBlock* panel) {
        auto* button = panel->Owner().GetComponentInChildren<Engine::Button>();
        auto* image = button ? button->GetComponent<Engine::UiImage>() : nullptr;
        // The look is the path of the button's sprite. A missing button, image or sprite gives an
        // empty string, which matches neither expected path.
        return image && image->GetSprite() ? image->GetSprite()->Path() : "";
    }
    std::vector<Block> Palette() {
        std::vector<Block> out;
        for (auto* b :
             World().FindComponent<ScrollBlocks>()->Owner().GetComponentsInChildren<ButtonBlock>())
            if (!b->Owner().IsDestroying()) out.push_back(b->Type());
        return out;
    }
    void Buy(PanelPurchaseBlock* panel) {
        // A successful purchase removes the panel, so callers look it up again afterwards instead
        // of keeping the pointer.
        Tap(panel->Owner().GetComponentInChildren<Engine::Button>()->Owner());
        Frames(2);
    }
};

TEST_F(BlockShop, NutsEqualToThePriceBuyTheKindAndThePaletteGainsIt) {
    // Clears earlier events, so that the last one read below comes from this test.
    Platform::AnalyticsService::Reset();
    const Block kind = FirstForSale();
    SetNuts(static_cast<std::int32_t>(Cost(kind)));
    ASSERT_NE(OpenShop(), nullptr);
    // Counted before the purchase, to show that exactly one offer disappears.
    const std::size_t offers = Panels().size();
    ASSERT_NE(PanelOf(kind), nullptr);
    EXPECT_EQ(ButtonLook(PanelOf(kind)), "art/ui/buy.svg");
    Heard<Block> bought(PanelPurchaseBlock::EventBuy);

    Buy(PanelOf(kind));
    EXPECT_EQ(Game::Nuts(), 0);
    EXPECT_TRUE(Owned(kind));
    EXPECT_TRUE(Tests::Sounding("sounds/buy.wav")) << "the purchase is heard";
    ASSERT_EQ(bought.Count(), 1u);
    EXPECT_EQ(PanelOf(kind), nullptr) << "its offer is gone";
    EXPECT_EQ(Panels().size(), offers - 1);
    // With 0 nuts left, an offer that costs anything must look locked, even one that was
    // affordable before the purchase.
    for (auto* panel : Panels())
        EXPECT_EQ(ButtonLook(panel),
                  Cost(panel->Type()) == 0 ? "art/ui/buy.svg" : "art/ui/buy_locked.svg")
            << "recomputed with no nuts left: " << BlockName(panel->Type());
    const auto palette = Palette();
    EXPECT_NE(std::find(palette.begin(), palette.end(), kind), palette.end());
    EXPECT_NE(World().FindComponent<AnimBuyBlock>(), nullptr) << "the bought kind floats up";
    Frames(120);
    EXPECT_EQ(World().FindComponent<AnimBuyBlock>(), nullptr) << "and goes at the end of its show";
    // Checked first because back() on an empty container is undefined.
    ASSERT_FALSE(Platform::AnalyticsService::Recent().empty());
    const std::string sent = Platform::AnalyticsService::Recent().back();
    EXPECT_NE(sent.find("Buy block"), std::string::npos) << sent;
    // The quotes around the name keep it from matching the beginning of a longer one.
    EXPECT_NE(sent.find("\"Type\":\"" + std::string(BlockName(kind)) + "\""), std::string::npos)
        << sent;
    EXPECT_NE(sent.find("\"Description\":\"" + Game::BlocksRes()[kind]->Desc + "\""),
              std::string::npos)
        << sent;

    Relaunch();
    EXPECT_TRUE(Owned(kind)) << "saved";
    EXPECT_EQ(Game::Nuts(), 0);
}

TEST_F(BlockShop, NutsOneBelowThePriceShowTheOtherLookAndBuyNothing) {
    const Block kind = FirstForSale();
    SetNuts(static_cast<std::int32_t>(Cost(kind)) - 1);
    ASSERT_NE(OpenShop(), nullptr);
    EXPECT_EQ(ButtonLook(PanelOf(kind)), "art/ui/buy_locked.svg");
    Heard<Block> bought(PanelPurchaseBlock::EventBuy);
    // The locked look does not stop the tap from being made; the checks after it show that nuts,
    // ownership and offer stay as they were.
    Buy(PanelOf(kind));
    EXPECT_EQ(Game::Nuts(), static_cast<std::int32_t>(Cost(kind)) - 1);
    EXPECT_FALSE(Owned(kind));
    EXPECT_FALSE(Tests::Sounding("sounds/buy.wav")) << "nothing bought, nothing rings";
    EXPECT_EQ(bought.Count(), 0u);
    EXPECT_NE(PanelOf(kind), nullptr);
}

TEST_F(BlockShop, BuyingTheLastKindEmptiesTheShopAndTakesItsButtonAwayForGood) {
    Block last = Block::Ball0;
    // There is no break, so the final unowned kind in the record's order wins. The next loop marks
    // all the others as purchased, which leaves one offer.
    for (BlockData& b : Game::BlocksData())
        if (!b.IsPurchased) last = b.Type;
    for (BlockData& b : Game::BlocksData())
        if (b.Type != last) b.IsPurchased = true;
    // Five nuts above the price, so the 5 left afterwards prove that exactly the price was taken.
    SetNuts(static_cast<std::int32_t>(Cost(last)) + 5);
    Relaunch();
    // Taken after Relaunch, since the earlier palette is gone, and good until the next one.
    auto* scroll = World().FindComponent<ScrollBlocks>()->GetComponent<Engine::RectTransform>();
    const float narrow = scroll->SizeDelta().x;
    ASSERT_NE(OpenShop(), nullptr);
    ASSERT_EQ(Panels().size(), 1u);
    EXPECT_FALSE(ShopButton()->ActiveSelf()) << "hidden while the shop is open";

    Buy(Panels()[0]);
    EXPECT_TRUE(Panels().empty());
    EXPECT_EQ(Game::Nuts(), 5);
    Tap(*World().FindComponent<WindowBlocks>()->Owner().Find("Panel/ButtonClose"));
    Frames(40);
    EXPECT_EQ(World().FindComponent<WindowBlocks>(), nullptr) << "closed";
    // The button has been hidden since the shop opened, so this check only means something once
    // the window has closed.
    EXPECT_FALSE(ShopButton()->ActiveSelf()) << "the closed window does not bring it back";
    EXPECT_LT(narrow, 0);
    // The width offset was negative while the button needed room beside the palette, and returns
    // to 0 when the last kind is sold.
    EXPECT_EQ(scroll->SizeDelta().x, 0) << "the palette takes the button's room";
    EXPECT_EQ(scroll->AnchoredPosition().x, 0);

    // A record that owns every kind opens the level without the shop button.
    Relaunch();
    EXPECT_FALSE(ShopButton()->ActiveSelf());
    EXPECT_EQ(Palette().size(), static_cast<std::size_t>(BlockCount));
}

}  // namespace
