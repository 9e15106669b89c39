// Blocks in the level under a real pointer, physics and sound: dragging in Edit mode and the
// placement band, refused drags, the drag a layout block runs when the level starts, the bonus
// paid once per run, and the push of an explosion.
#include "level/level_block.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/circle_collider.hpp"
#include "engine/ui/text.hpp"
#include "level/anim_bonus.hpp"
#include "level/barrel_events.hpp"
#include "level/palette_scene.hpp"
#include "level/part_car.hpp"

namespace PaletteTest {
namespace {

using Sound = std::pair<std::string, float>;
// Compared as whole lists, so an extra, missing or reordered sound fails as well as a wrong number
// beside it.
const std::vector<Sound> kDragSounds{{"sounds/begin.wav", 1.0f}, {"sounds/end.wav", 0.5f}};
// A block dropped where it cannot stay adds the sound of its removal.
const std::vector<Sound> kRemovedSounds{
    {"sounds/begin.wav", 1.0f}, {"sounds/end.wav", 0.5f}, {"sounds/remove.wav", 1.0f}};

// ---- dragging and the band ----

struct BandCase {
    // Becomes part of the test's name, so it must be unique in its list and free of spaces and
    // punctuation.
    const char* name;
    float itemsY;  // where the items container stands; the band is measured from it
    Vec2 drop;     // world point the block is carried to
    bool kept;
    // Not the same question as `kept`: on either bound the glow is already red, yet the block
    // stays when dropped.
    Engine::Color glowThere;  // the glow's colour while it is held there
};

class PlacementBand : public PaletteScene, public ::testing::WithParamInterface<BandCase> {};

// Carries one block from the container's height to the drop point and checks it twice: while held,
// when it must still exist wherever it is, and after the release, when the band decides.
TEST_P(PlacementBand, DropKeepsOrRemovesTheBlock) {
    const BandCase& c = GetParam();
    // Moved before the block is placed, because placing runs a drag of its own that is judged
    // against the band.
    items->SetPosition({0, c.itemsY});
    LevelBlock* placed = Place(Block::Box0, {-1, c.itemsY});
    Frames(2);
    // The block's start drag has already announced a begin and an end. Left in the list, they
    // would make four moves instead of the two expected below.
    ForgetEvents();
    ForgetSounds();
    // A drop outside the band destroys the block, so a plain pointer could dangle after the
    // release. The weak one turns false instead, and that is what the test reads.
    Engine::Weak<LevelBlock> block = placed;

    Press(ScreenOf({-1, c.itemsY}));
    MoveTo(ScreenOf(c.drop));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Owner().Position(), c.drop) << "carried to the pointer";
    EXPECT_EQ(Glow(block.Get())->GetColor(), c.glowThere);
    Release(ScreenOf(c.drop));
    Frames(1);
    EXPECT_EQ(static_cast<bool>(block), c.kept);
    // The end of the drag is announced even when the block is removed by it.
    EXPECT_EQ(moves, (std::vector<bool>{true, false}));
    EXPECT_EQ(Sounds(), c.kept ? kDragSounds : kRemovedSounds);
}

const Engine::Color kWhite = LevelBlock::GlowInside, kRed = LevelBlock::GlowOutside;

// The raised cases show that offsets count, not world heights. With the container at 1, a drop at
// 3.5 is 2.5 above it and stays, while -1.5 is 2.5 below it and goes, the same offset as in Below.
INSTANTIATE_TEST_SUITE_P(
    Drops, PlacementBand,
    ::testing::Values(BandCase{"Inside", 0, {2, 1}, true, kWhite},
                      BandCase{"Above", 0, {2, 4}, false, kRed},
                      BandCase{"Below", 0, {2, -2.5f}, false, kRed},
                      BandCase{"OnTheLowerBound", 0, {2, kZoneRemove}, true, kRed},
                      BandCase{"OnTheUpperBound", 0, {2, kZoneRemoveTop}, true, kRed},
                      // With the container one unit up the band moves with it.
                      BandCase{"InsideRaisedContainer", 1, {2, 3.5f}, true, kWhite},
                      BandCase{"BelowRaisedContainer", 1, {2, -1.5f}, false, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

struct DragRightCase {
    const char* name;
    bool locked;
    Level::State mode;
    bool moves;
    bool glow;
};

class DragRights : public PaletteScene, public ::testing::WithParamInterface<DragRightCase> {};

// The target (1, 2) lies inside the band, so a block that does move is kept and can be read
// through the plain pointer afterwards.
TEST_P(DragRights, OnlyUnlockedBlocksMoveAndOnlyInEditMode) {
    const DragRightCase& c = GetParam();
    LevelBlock* block = PlaceWith(Block::Box0, {0, 0}, [&](auto& f) { f["_locked"] = c.locked; });
    Frames(2);
    // Switched before the lists are cleared, so what is counted below comes from the pointer
    // alone.
    SwitchMode(c.mode);
    ForgetEvents();
    ForgetSounds();

    Press(ScreenOf({0, 0}));
    MoveTo(ScreenOf({1, 2}));
    Release(ScreenOf({1, 2}));
    Frames(1);
    EXPECT_EQ(block->Owner().Position(), c.moves ? Vec2(1, 2) : Vec2(0, 0));
    EXPECT_EQ(moves.size(), c.moves ? 2u : 0u);
    EXPECT_EQ(Sounds().size(), c.moves ? 2u : 0u) << "a refused drag is silent";
    EXPECT_EQ(Glow(block)->Enabled(), c.glow);
    // A locked block refuses drags but still follows the mode.
    EXPECT_EQ(block->Mode(), c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DragRights,
    ::testing::Values(DragRightCase{"EditUnlocked", false, Level::State::Edit, true, true},
                      DragRightCase{"EditLocked", true, Level::State::Edit, false, false},
                      DragRightCase{"GameUnlocked", false, Level::State::Game, false, false},
                      DragRightCase{"GameLocked", true, Level::State::Game, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaletteScene, GlowFollowsTheModeUnlessLocked) {
    LevelBlock* free = Place(Block::Box0, {-2, 0});
    LevelBlock* locked = PlaceWith(Block::Box0, {2, 0}, [](auto& f) { f["_locked"] = true; });
    Frames(2);
    EXPECT_TRUE(Glow(free)->Enabled());
    EXPECT_FALSE(Glow(locked)->Enabled());
    // Nothing was cleared beforehand, so this single pair is the unlocked block's start drag. A
    // drag by the locked one would make it two pairs.
    EXPECT_EQ(moves, (std::vector<bool>{true, false})) << "the locked one ran no drag at start";
    EXPECT_TRUE(Sounds().empty()) << "nobody picked either up";
    SwitchMode(Level::State::Game);
    EXPECT_FALSE(Glow(free)->Enabled());
    SwitchMode(Level::State::Edit);
    EXPECT_TRUE(Glow(free)->Enabled());
    EXPECT_FALSE(Glow(locked)->Enabled());
}

TEST_F(PaletteScene, PressOnTheUiOrBesideTheBlockLeavesItAlone) {
    // Behind where the palette will lie, with a band reaching down there.
    LevelBlock* block = PlaceWith(Block::Box0, {0, -4}, [](auto& f) { f["_zoneRemove"] = -10; });
    // Laid over the block once it has settled, so that the first press below hits both the palette
    // and the block behind it.
    Engine::Object* palette = Palette();
    ASSERT_TRUE(palette);
    ForgetEvents();
    // First a press on the palette with the block behind it, then one on empty ground. Both move
    // to (1, 1), so a block wrongly picked up would be found away from (0, -4).
    for (Vec2 from : {ScreenOf({0, -4}), ScreenOf({3, 0})}) {
        Press(from);
        MoveTo(ScreenOf({1, 1}));
        Release(ScreenOf({1, 1}));
    }
    Frames(1);
    EXPECT_EQ(block->Owner().Position(), (Vec2{0, -4}));
    EXPECT_TRUE(moves.empty());
}

struct StartCase {
    const char* name;
    Vec2 at;
    bool kept;
};

class LayoutBlockStart : public PaletteScene, public ::testing::WithParamInterface<StartCase> {};

// No pointer event is sent here: the begin and end of the drag come from the block's own start.
// Outside the band that drag removes the block, hence the weak pointer, and even the removal makes
// no sound.
TEST_P(LayoutBlockStart, RunsItsDragOnceWithThePointerUpAndSilently) {
    const StartCase& c = GetParam();
    Engine::Weak<LevelBlock> block = Place(Block::Ball0, c.at);
    Frames(3);
    EXPECT_EQ(static_cast<bool>(block), c.kept);
    EXPECT_EQ(moves, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Sounds().empty()) << "a block the layout placed is neither picked up nor dropped";
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutBlockStart,
                         ::testing::Values(StartCase{"InsideTheBand", {0, 1}, true},
                                           StartCase{"OutsideTheBand", {0, 3.5f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the bonus ----

class BonusTest : public PaletteScene {
protected:
    // A piece that falls onto the block from half a unit above its top.
    Engine::Object* Drop(const char* name, bool carPart, Vec2 above) {
        // `above` is the position of the block, not the drop point: the piece starts one unit
        // higher.
        Engine::Object* o = world->CreateObject(name);
        o->SetPosition(above + Vec2{0, 1});
        o->AddComponent<Engine::Rigidbody>();
        o->AddComponent<Engine::CircleCollider>()->SetRadius(0.2f);
        // The one difference between a stone and a wheel, so it alone decides whether the block
        // pays.
        if (carPart) o->AddComponent<PartCar>();
        return o;
    }
    // Lifts the piece off the block and lets it fall onto it again.
    void Bounce(Engine::Object* piece, Vec2 above) {
        // The old speed is cleared as well, so that the second fall starts from rest like the
        // first.
        piece->SetPosition(above + Vec2{0, 1});
        piece->GetComponent<Engine::Rigidbody>()->SetVelocity({0, 0});
        Frames(40);
    }
    std::vector<Engine::Object*> AnimBonuses() const {
        // Bonus labels appear in the items container beside the blocks, so its direct children are
        // searched.
        std::vector<Engine::Object*> out;
        for (Engine::Object* child : items->Children())
            if (child->GetComponent<AnimBonus>()) out.push_back(child);
        return out;
    }
};

// Follows one block through two runs. Its bonus goes from 3 to 0 on the wheel's first contact,
// stays spent for the rest of the run, and is back at 3 after Edit and Game again.
TEST_F(BonusTest, PaysOncePerRunOnACarContactAndAgainAfterAModeSwitch) {
    LevelBlock* block = Place(Block::Box1, {1, 0});
    Frames(2);
    SwitchMode(Level::State::Game);
    ForgetEvents();
    ForgetSounds();
    EXPECT_EQ(block->Bonus(), 3u);

    Engine::Object* stone = Drop("stone", false, {1, 0});
    Frames(40);
    EXPECT_TRUE(bonuses.empty()) << "only the car pays out";
    // Taken away because the wheel falls from the same spot and has to land on the block, not on
    // the stone.
    world->Destroy(stone);

    Engine::Object* wheel = Drop("wheel", true, {1, 0});
    Frames(40);
    EXPECT_EQ(bonuses, std::vector<int>{3});
    EXPECT_EQ(block->Bonus(), 0u);
    EXPECT_EQ(Sounds(), (std::vector<Sound>{{"sounds/bonus.wav", 1.0f}}));
    std::vector<Engine::Object*> shown = AnimBonuses();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->Position(), (Vec2{1, 0})) << "where the block stands";
    EXPECT_EQ(shown[0]->Rotation(), 0);
    EXPECT_EQ(shown[0]->Find("Label")->GetComponent<Engine::Text>()->GetText(), "+3");

    Bounce(wheel, {1, 0});
    EXPECT_EQ(bonuses, std::vector<int>{3}) << "a second touch in the same run pays nothing";

    SwitchMode(Level::State::Edit);
    SwitchMode(Level::State::Game);
    EXPECT_EQ(block->Bonus(), 3u);
    // The wheel may still be lying on the block from the last run, so it is lifted off to make a
    // fresh contact.
    Bounce(wheel, {1, 0});
    EXPECT_EQ(bonuses, (std::vector<int>{3, 3}));
    EXPECT_EQ(AnimBonuses().size(), 2u);
}

TEST_F(BonusTest, KindWithoutBonusPaysNothing) {
    Place(Block::Box0, {1, 0});
    Frames(2);
    SwitchMode(Level::State::Game);
    ForgetEvents();
    ForgetSounds();
    Drop("wheel", true, {1, 0});
    Frames(40);
    EXPECT_TRUE(bonuses.empty());
    EXPECT_TRUE(Sounds().empty());
    EXPECT_TRUE(AnimBonuses().empty());
}

// ---- explosions ----

struct PushCase {
    const char* name;
    Vec2 fromSource;  // the block's offset from the explosion
    // One minus distance over radius: 0.5 units away with a radius of 2 gives 0.75. It is 0 from
    // the radius outwards, and also at the source itself, where the push has no direction.
    float share;      // of the full force
};

// Each case places the explosion around a fixed block, so the block's start position stays inside
// the band whatever the distance.
class ExplosionPush : public PaletteScene, public ::testing::WithParamInterface<PushCase> {};

constexpr float kForce = 100, kRadius = 2, kMass = 1;

// Speed a full push for one physics step gives the one-kilogram block.
constexpr float kFullSpeed = kForce / kMass * static_cast<float>(Engine::Time::FixedDeltaTime);

TEST_P(ExplosionPush, FallsLinearlyToNothingAtTheRadius) {
    const PushCase& c = GetParam();
    // Without gravity the velocity read below is the push and nothing else.
    physics->SetGravity({0, 0});
    Vec2 at{0, 1}, source = at - c.fromSource;
    LevelBlock* block = Place(Block::Box0, at);
    auto* body = block->GetComponent<Engine::Rigidbody>();
    // A placed block is static and would not react to a force, so it is made dynamic before the
    // explosion.
    body->SetType(Engine::BodyType::Dynamic);
    body->SetMass(kMass);
    Frames(2);

    BarrelEvents::EventExplosion.Register(source, kForce, kRadius);
    Frames(6);  // delivered, then one step pushes
    float length = c.fromSource.Length();
    // At the source the length is 0 and dividing by it would give no usable direction, so a zero
    // velocity is expected. For (-0.6, 0.8) the length is 1, so the push points that way at half
    // the full speed.
    Vec2 expected = length > 0 ? c.fromSource / length * (kFullSpeed * c.share) : Vec2{};
    EXPECT_NEAR(body->Velocity().x, expected.x, 1e-3);
    EXPECT_NEAR(body->Velocity().y, expected.y, 1e-3);
    Frames(6);
    EXPECT_NEAR(body->Velocity().x, expected.x, 1e-3) << "a push for one step only";
}

INSTANTIATE_TEST_SUITE_P(Distances, ExplosionPush,
                         ::testing::Values(PushCase{"AtTheSource", {0, 0}, 0},
                                           PushCase{"QuarterRadius", {kRadius / 4, 0}, 0.75f},
                                           PushCase{"HalfRadius", {kRadius / 2, 0}, 0.5f},
                                           PushCase{"HalfRadiusDiagonal", {-0.6f, 0.8f}, 0.5f},
                                           PushCase{"AtTheRadius", {kRadius, 0}, 0},
                                           PushCase{"BeyondTheRadius", {2 * kRadius, 0}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The source is half a unit away, where a dynamic block would get three quarters of the push.
// Staying put is therefore due to the body's type, not to the distance.
TEST_F(PaletteScene, ExplosionLeavesAStaticBlockWhereItIs) {
    physics->SetGravity({0, 0});
    LevelBlock* block = Place(Block::Box0, {0, 0});
    Frames(2);
    BarrelEvents::EventExplosion.Register({-0.5f, 0}, kForce, kRadius);
    Frames(6);
    EXPECT_EQ(block->Owner().Position(), (Vec2{0, 0}));
    EXPECT_EQ(block->GetComponent<Engine::Rigidbody>()->Velocity(), (Vec2{0, 0}));
}

// ---- many blocks ----

TEST_F(PaletteScene, EveryBlockReactsOnItsOwn) {
    physics->SetGravity({0, 0});
    // A grid of 8 x 4 blocks, 1.5 units apart up to the band's upper bound, all pushed by one
    // explosion near the origin.
    std::vector<LevelBlock*> blocks;
    // Rows stand at -1.5, 0, 1.5 and 3. The top one lies on the bound, which still keeps a block,
    // so the start drags remove none and the plain pointers stay valid.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            blocks.push_back(Place(Block::Box0, {-5.25f + 1.5f * column, -1.5f + 1.5f * row}));
    for (LevelBlock* b : blocks) {
        b->GetComponent<Engine::Rigidbody>()->SetType(Engine::BodyType::Dynamic);
        b->GetComponent<Engine::Rigidbody>()->SetMass(kMass);
    }
    Frames(2);
    EXPECT_EQ(moves.size(), 2 * blocks.size()) << "each ran its start drag";
    std::vector<Vec2> before;
    // Noted before the explosion, since the blocks are already drifting when their velocities are
    // read.
    for (LevelBlock* b : blocks) before.push_back(b->Owner().Position());

    const float radius = 5;
    BarrelEvents::EventExplosion.Register({0.1f, 0.2f}, kForce, radius);
    Frames(6);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        LevelBlock* b = blocks[i];
        Vec2 d = before[i] - Vec2{0.1f, 0.2f};
        // The outer blocks are beyond the radius: from (0.1, 0.2) to (-5.25, 0) is about 5.35,
        // which would give a negative share, so it is held at 0.
        float share = std::max(0.0f, 1 - d.Length() / radius);
        // Needs no guard against a zero length, because no block of the grid stands at the source.
        Vec2 expected = d / d.Length() * (kFullSpeed * share);
        Vec2 v = b->GetComponent<Engine::Rigidbody>()->Velocity();
        EXPECT_NEAR(v.x, expected.x, 1e-3) << "block " << i;
        EXPECT_NEAR(v.y, expected.y, 1e-3) << "block " << i;
    }

    SwitchMode(Level::State::Game);
    for (LevelBlock* b : blocks) {
        EXPECT_EQ(b->Mode(), Level::State::Game);
        EXPECT_FALSE(Glow(b)->Enabled());
    }
}

TEST_F(PaletteScene, PressPicksOnlyTheBlockUnderThePointer) {
    std::vector<LevelBlock*> blocks;
    // Centres run from -7.25 in steps of 0.5, so a press at x = 0.1 falls between the ones at
    // -0.25 and 0.25 and touches both.
    for (int i = 0; i < 30; ++i) blocks.push_back(Place(Block::Box0, {-7.25f + 0.5f * i, 2}));
    Frames(2);
    ForgetEvents();
    // Blocks overlap their neighbours by half; the press lands on two of them.
    Press(ScreenOf({0.1f, 2}));
    MoveTo(ScreenOf({0, -1}));
    Release(ScreenOf({0, -1}));
    Frames(1);
    int carried = 0;
    // The carried block centres on the pointer wherever it was gripped, so an exact match with the
    // release point finds it. Two matches would mean the press took both neighbours.
    for (LevelBlock* b : blocks) carried += b->Owner().Position() == Vec2(0, -1);
    EXPECT_EQ(carried, 1);
    EXPECT_EQ(moves, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace PaletteTest
