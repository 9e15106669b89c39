// The shipped blocks and palette: every kind has its picture and its template, each template is
// the kind it says, its collider has the size its picture is drawn at, slopes lean the way their
// names say, and the palette of a first launch offers the free kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/events/notifier_events.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/draw/sprite_renderer.hpp"
#include "engine/input/input.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/circle_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/polygon_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/button_block.hpp"
#include "level/level_block.hpp"
#include "level/level_body.hpp"

namespace {

using Engine::Vec2;

// Instantiates the shipped templates in a bare world and compares them with the game's resources
// and configuration. Preferences are wiped before Game::Init, so the game starts as on a first
// launch, which the palette test depends on. No test runs a frame: objects are read straight after
// Instantiate, and the loops destroy each block before making the next. Box, circle and polygon
// colliders are reduced to one width and height, so a single comparison serves all kinds.
class ShippedBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Prefs::DeleteAll();
        std::string error;
        // A fatal failure in SetUp keeps the test body from running on a game that did not
        // initialise, and the message from Init goes into the report.
        ASSERT_TRUE(Game::Init(&error)) << error;
        world.AddSystem(std::make_unique<Engine::InputSystem>());
        world.AddSystem(std::make_unique<Engine::EventSystem>());
        world.AddSystem(std::make_unique<Engine::Physics>());
    }
    void TearDown() override {
        // The world is a member and outlives TearDown, so whatever this pass delivers still finds
        // it alive.
        Core::NotifierEvents::DeliverPass();
        Engine::Prefs::DeleteAll();
    }
    Engine::World world;
};

// The extent of a collider's shape in its object's space: width and height.
Vec2 Extent(const Engine::Object& o) {
    if (auto* box = o.GetComponent<Engine::BoxCollider>()) return box->Size();
    if (auto* circle = o.GetComponent<Engine::CircleCollider>())
        return {2 * circle->Radius(), 2 * circle->Radius()};
    if (auto* polygon = o.GetComponent<Engine::PolygonCollider>()) {
        // The bounds start inside out, so the first point replaces both. Points (0,0), (2,0) and
        // (0,1) end with lo (0,0) and hi (2,1), an extent of 2 by 1.
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (Vec2 p : polygon->Points()) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return hi - lo;
    }
    // An object with none of the three colliders gets a default Vec2, which the caller's size
    // comparison then reports.
    return {};
}

TEST_F(ShippedBlocks, EveryKindHasItsPictureAndATemplateOfItsOwnSize) {
    // Walks the enum by number, which relies on the kinds running from 0 to BlockCount - 1 without
    // gaps. A kind added without its resources fails here.
    for (int i = 0; i < BlockCount; ++i) {
        auto kind = static_cast<Block>(i);
        SCOPED_TRACE(std::string(BlockName(kind)));
        const BlocksRes::BlockRes* res = Game::BlocksRes()[kind];
        ASSERT_TRUE(res);
        auto picture = Engine::Sprite::Load(res->Sprite);
        EXPECT_FALSE(picture->IsPlaceholder());
        ASSERT_TRUE(res->Prefab.Get());

        Engine::Object* block = res->Prefab.Instantiate(world);
        auto* level = block->GetComponent<LevelBlock>();
        ASSERT_TRUE(level);
        EXPECT_EQ(level->Type(), kind);
        EXPECT_FALSE(level->Locked());
        EXPECT_TRUE(block->GetComponent<LevelBody>());
        EXPECT_TRUE(block->GetComponent<Engine::Rigidbody>());
        EXPECT_LT(level->ZoneRemove(), level->ZoneRemoveTop());

        // The picture at 100 pixels a unit, the collider as large as the picture.
        Engine::Object* art = block->Find("Art");
        ASSERT_TRUE(art);
        auto* drawn = art->GetComponent<Engine::SpriteRenderer>();
        ASSERT_TRUE(drawn->GetSprite());
        EXPECT_EQ(drawn->GetSprite()->Path(), res->Sprite);
        // A picture of 80 by 100 pixels has to be drawn at 0.8 by 1.0 units.
        EXPECT_EQ(drawn->Size(), picture->NativeSize() / 100);
        Vec2 extent = Extent(*block);
        // The tolerance allows for rounding, since circle and polygon extents are calculated
        // rather than stored.
        EXPECT_NEAR(extent.x, drawn->Size().x, 1e-5);
        EXPECT_NEAR(extent.y, drawn->Size().y, 1e-5);

        // The halo behind it, larger than the block.
        auto* glow = block->GetComponent<Engine::SpriteRenderer>();
        ASSERT_TRUE(glow);
        // The halo's renderer sits on the block itself and the picture's on the Art child, so the
        // two sizes are read from different objects.
        EXPECT_GT(glow->Size().x, extent.x);
        EXPECT_GT(glow->Size().y, extent.y);
        world.Destroy(block);
        // Flushed by hand because no frame runs between one kind and the next.
        world.FlushDestruction();
    }
}

TEST_F(ShippedBlocks, SlopesRiseOnTheSideTheirNamesSay) {
    struct Case {
        Block kind;
        bool upOnTheLeft;
    };
    for (Case c : {Case{Block::LeftSlope0, true}, Case{Block::LeftSlope1, true},
                   Case{Block::LeftSlope2, true}, Case{Block::RightSlope0, false},
                   Case{Block::RightSlope1, false}, Case{Block::RightSlope2, false}}) {
        SCOPED_TRACE(std::string(BlockName(c.kind)));
        Engine::Object* block = Game::BlocksRes()[c.kind]->Prefab.Instantiate(world);
        const auto& points = block->GetComponent<Engine::PolygonCollider>()->Points();
        ASSERT_EQ(points.size(), 3u);
        // The highest corner tells which way the slope leans. With corners (-1,0), (1,0) and
        // (-1,1) it is (-1,1), whose x equals the left edge, so the slope rises on the left.
        auto top = *std::max_element(points.begin(), points.end(),
                                     [](Vec2 a, Vec2 b) { return a.y < b.y; });
        float left = std::min({points[0].x, points[1].x, points[2].x});
        float right = std::max({points[0].x, points[1].x, points[2].x});
        // Exact equality works because both sides are copied from the same corners without
        // arithmetic.
        EXPECT_EQ(top.x, c.upOnTheLeft ? left : right);
        world.Destroy(block);
        world.FlushDestruction();
    }
}

TEST_F(ShippedBlocks, FirstLaunchPaletteOffersTheFreeKinds) {
    auto palette = Engine::Template::Load("ui/palette.json");
    ASSERT_TRUE(palette);
    Engine::Object* o = palette->Instantiate(world);
    std::vector<Block> shown;
    for (ButtonBlock* b : o->GetComponentsInChildren<ButtonBlock>()) shown.push_back(b->Type());
    std::vector<Block> free;
    for (const BlockConfig& c : Game::BlocksConfig())
        if (c.Cost() == 0) free.push_back(c.Type());
    // Comparing the vectors checks order as well as content: the buttons must follow the
    // configuration's order.
    EXPECT_EQ(shown, free);
    // Two empty lists would compare equal, so this keeps the check above from passing on nothing.
    EXPECT_FALSE(free.empty());
}

}  // namespace
