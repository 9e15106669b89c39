// Barrels: what sets one off, the single explosion with its effect, and that it stays gone.
#include "level/barrel.hpp"

#include <gtest/gtest.h>

#include "level/explosion.hpp"
#include "level_scene.hpp"

namespace LevelTest {
namespace {

using Engine::Vec2;
using State = Level::State;

// Drops balls and a car's weight of contact onto barrels spawned from their templates, and judges
// each run by the events heard and by whether the barrel still exists. The barrels hang under an
// Items object one unit off the origin, so a position reported in local space shows as a wrong
// number. Tests that loop build a new world for each case and only then make the listener, so
// every count starts from zero. Objects expected to die are held by weak handles, which can still
// be asked once the object is gone.
class Barrels : public LevelScene {
protected:
    void SetUp() override {
        LevelScene::SetUp();
        Build();
    }
    void Build() {
        Ground();
        items = world->CreateObject("Items");
        items->SetPosition({1, 0});
    }
    Engine::Object* items = nullptr;
};

TEST_F(Barrels, OnlyAPartOfTheCarSetsABarrelOff) {
    struct Case {
        const char* name;
        bool carPart;
        std::size_t explosions;
    };
    for (const Case& c :
         {Case{"a block falls on it", false, 0}, Case{"a car part falls on it", true, 1}}) {
        SCOPED_TRACE(c.name);
        NewWorld();
        // NewWorld leaves the ground and the items pointer of the previous world behind, so both
        // are made again before anything is spawned under items.
        Build();
        Heard explosions(BarrelEvents::EventExplosion);
        Engine::Object* barrel = Spawn("blocks/barrel_1.json", {0, 0.5f}, items);
        Engine::Weak<Engine::Object> alive = barrel;
        Switch(State::Game);
        Frames(30);
        ASSERT_EQ(explosions.Count(), 0u) << "the ground does not set it off";
        Ball("dropped", barrel->Position() + Vec2{0, 1.5f}, c.carPart, 0.3f);
        Frames(60);
        EXPECT_EQ(explosions.Count(), c.explosions);
        EXPECT_EQ(static_cast<bool>(alive), c.explosions == 0);
    }
}

TEST_F(Barrels, TouchedByTwoCarPartsInOneStepItExplodesOnceAndStaysGone) {
    Heard explosions(BarrelEvents::EventExplosion);
    Engine::Object* car = Spawn("cars/red_mini.json", {-1, 0.66f});
    ASSERT_NE(car, nullptr);
    // Across the front wheel and the body: both touch it in the first step of the run.
    Engine::Object* barrel = Spawn("blocks/barrel_0.json", {-1.1f, 0.6f}, items);
    Engine::Weak<Engine::Object> alive = barrel;
    Frames(5);
    EXPECT_TRUE(alive) << "nothing touches in Edit mode";

    // Frames run one at a time so that the loop ends in the very frame the barrel dies. The limit
    // of 50 steps ends it if nothing sets the barrel off.
    Level::EventSwitchMode.Register(State::Game);
    while (alive && StepCount() < 50) Frames(1);
    ASSERT_FALSE(alive) << "gone in the frame of the touch";
    // One more frame before counting, so that a second explosion from the other touching part
    // would be counted too.
    Frames(1);
    ASSERT_EQ(explosions.Count(), 1u);
    // Items stands at x = 1 and the barrel was spawned at local x = -1.1, which gives -0.1 in the
    // world. The local value would miss the tolerance of 0.3.
    auto [source, force, radius] = explosions.Values[0];
    // Where it stood (in world space, not local to its parent), pushed a little by the overlap.
    EXPECT_NEAR(source.x, -0.1f, 0.3f);
    EXPECT_FLOAT_EQ(force, 60);  // the small barrel's "_force"
    EXPECT_FLOAT_EQ(radius, 2.5f);

    ASSERT_EQ(items->Children().size(), 1u) << "the effect is left beside it";
    Engine::Weak<Engine::Object> effect = items->Children()[0];
    ASSERT_NE(effect->GetComponent<Explosion>(), nullptr);
    EXPECT_NEAR(effect->Position().x, source.x, 1e-4f);
    EXPECT_NEAR(effect->Position().y, source.y, 1e-4f);
    EXPECT_FLOAT_EQ(effect->Rotation(), 0);
    // Together the two waits bracket the effect's life: still there after 0.6 seconds, gone after
    // 0.75.
    Seconds(0.6);
    EXPECT_TRUE(effect) << "lives for its time";
    Seconds(0.15);
    EXPECT_FALSE(effect);

    Switch(State::Edit);
    Frames(5);
    EXPECT_TRUE(items->Children().empty()) << "not brought back by Edit mode";
    EXPECT_EQ(explosions.Count(), 1u);
}

TEST_F(Barrels, EveryBarrelTemplateIsABlockThatFollowsTheModeAndGrowsStronger) {
    const Vec2 sizes[] = {{0.6f, 0.8f}, {0.8f, 1.0f}, {1.0f, 1.2f}};
    // Starting from zero makes the first barrel prove a positive force and radius. Each later one
    // must strictly exceed the one before: barrel_0 gives 60 and 2.5, so barrel_1 has to beat
    // both.
    float lastForce = 0, lastRadius = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        NewWorld();
        Build();
        Heard explosions(BarrelEvents::EventExplosion);
        Engine::Object* barrel =
            Spawn("blocks/barrel_" + std::to_string(i) + ".json", {0, 1.5f}, items);
        ASSERT_NE(barrel, nullptr);
        EXPECT_EQ(barrel->GetComponent<Engine::BoxCollider>()->Size(), sizes[i]);
        EXPECT_EQ(barrel->GetComponent<Engine::Rigidbody>()->Type(), Engine::BodyType::Static)
            << "still while the level is built";
        Switch(State::Game);
        EXPECT_EQ(barrel->GetComponent<Engine::Rigidbody>()->Type(), Engine::BodyType::Dynamic);
        // The barrel is dynamic by now and falls as well, so a full second is left for the two to
        // meet.
        Ball("wheel", barrel->Position() + Vec2{0, 1.5f}, true);
        Seconds(1);
        ASSERT_EQ(explosions.Count(), 1u);
        auto [source, force, radius] = explosions.Values[0];
        EXPECT_GT(force, lastForce);
        EXPECT_GT(radius, lastRadius);
        lastForce = force;
        lastRadius = radius;
    }
}

}  // namespace
}  // namespace LevelTest
