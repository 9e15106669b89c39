// Stars: plain and ghost collection, the frozen star's thaw once the car has left it, the
// movers' paths, and the finish, after which no star or mover reacts.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/draw/sprite_renderer.hpp"
#include "engine/physics/collider.hpp"
#include "engine/ui/text.hpp"
#include "level/anim_bonus.hpp"
#include "level/explosion.hpp"
#include "level/finish.hpp"
#include "level/star.hpp"
#include "level/star_frozen.hpp"
#include "level_scene.hpp"

namespace LevelTest {
namespace {

using Engine::Vec2;
using FrozenState = StarFrozen::State;

// Car parts (and a block) that the tests move into and out of the stars by hand.
class Stars : public FloatingScene {
protected:
    // The base scene is set up first because Build creates its objects in `world`. A test that
    // loops over cases calls NewWorld and Build again for each one.
    void SetUp() override {
        FloatingScene::SetUp();
        Build();
    }
    // Fills the present `world` and overwrites all four pointers, so after NewWorld a test must
    // call this before it uses layout, wheel, body or block.
    void Build() {
        layout = world->CreateObject("Layout");
        // Off the origin, so that a place under the layout and a place in the world differ: a
        // mover's star given (2, 1) is expected at (3, 2).
        layout->SetPosition({1, 1});
        // The last argument is true for the two pieces the tests treat as car parts and false for
        // the block, which no star may react to.
        wheel = Ball("WheelFront", kAway, true);
        body = Ball("Body", kAway + Vec2{0, 3}, true);
        block = Ball("Block", kAway + Vec2{0, -3}, false);
    }
    // Moves a piece and lets the contacts come in.
    void Put(Engine::Object* piece, Vec2 at) {
        // The tests pass a star's own position, so the piece lands on its centre. Where they call
        // SetPosition without Put, the change of contact is left to the frames they run
        // afterwards.
        piece->SetPosition(at);
        Steps(1);
        Frames(1);
    }
    // Looks only at the direct children of the layout and at components on those children
    // themselves, so it finds effects placed beside a star, not inside it.
    template <class T>
    std::vector<Engine::Object*> ChildrenWith() const {
        std::vector<Engine::Object*> out;
        for (Engine::Object* o : layout->Children())
            if (o->GetComponent<T>()) out.push_back(o);
        return out;
    }
    // Gives an empty string when there is no renderer or no sprite, so a comparison with an art
    // path fails instead of crashing.
    static std::string SpriteOf(const Engine::Object* star) {
        auto* image = star->GetComponent<Engine::SpriteRenderer>();
        return image && image->GetSprite() ? image->GetSprite()->Path() : "";
    }
    // Both halves must be on: a star that is drawn but cannot be touched, or the reverse, counts
    // as not shown. The star must have both components, since neither pointer is checked.
    static bool Shown(const Engine::Object* star) {
        return star->GetComponent<Engine::SpriteRenderer>()->Enabled() &&
               star->GetComponent<Engine::Collider>()->Enabled();
    }

    // About twenty units left of whatever the tests spawn, so a parked piece touches nothing.
    static constexpr Vec2 kAway{-20, 0};
    Engine::Object* layout = nullptr;
    Engine::Object *wheel = nullptr, *body = nullptr, *block = nullptr;
};

TEST_F(Stars, APlainStarVanishesAtTheFirstCarTouchAndOnlyANewOnePays) {
    // Each pass has its own world and its own listener, so the sounds, bonuses and events of the
    // first pass are not counted in the second.
    for (bool ghost : {false, true}) {
        SCOPED_TRACE(ghost ? "ghost" : "new");
        NewWorld();
        Build();
        Heard collected(BaseStar::EventCollected);
        Engine::Object* object = Spawn("stars/star.json", {2, 0}, layout);
        auto* star = object->GetComponent<Star>();
        star->SetGhost(ghost);  // as the layout writes it when the level enters Edit mode
        EXPECT_EQ(SpriteOf(object), ghost ? "art/stars/star_ghost.svg" : "art/stars/star.svg");

        // The block comes first and stays on the star, so the wheel's touch that follows is the
        // first by a car part.
        Put(block, object->Position());
        EXPECT_TRUE(Shown(object)) << "a block is no car part";
        Put(wheel, object->Position());
        EXPECT_FALSE(Shown(object)) << "gone, and no longer touchable";
        EXPECT_EQ(Playing("sounds/star.wav").size(), 1u);
        Frames(1);
        auto anims = ChildrenWith<AnimBonus>();
        if (ghost) {
            EXPECT_EQ(collected.Count(), 0u);
            EXPECT_TRUE(anims.empty());
        } else {
            ASSERT_EQ(collected.Count(), 1u);
            EXPECT_EQ(std::get<0>(collected.Values[0]).Get(), star);
            ASSERT_EQ(anims.size(), 1u);
            EXPECT_EQ(anims[0]->Position(), object->Position());
            // The expected number comes from the game's own factor, so the test still holds when
            // the reward is tuned.
            EXPECT_EQ(anims[0]->GetComponentInChildren<Engine::Text>(true)->GetText(),
                      "+" + std::to_string(Game::FactorNutsForStar()));
        }
        // The wheel still lies on the star here, so this is a second car part at a star already
        // taken.
        Put(body, object->Position());
        EXPECT_EQ(collected.Count(), ghost ? 0u : 1u) << "touched again: nothing";

        // Back in Edit mode the layout writes the flag again: the star is shown again.
        star->SetGhost(!ghost);
        EXPECT_TRUE(Shown(object));
        EXPECT_EQ(SpriteOf(object), ghost ? "art/stars/star.svg" : "art/stars/star_ghost.svg");
    }
}

TEST_F(Stars, AFrozenStarThawsOnlyOnceTheCarHasLeftItAndIsCollectedAtTheNextTouch) {
    // The two cases pin down a rule of "whichever is later". A car that leaves after 0.1 s still
    // waits for the 0.5 s mark, while one that stays 1.0 s is past that mark and the star thaws as
    // soon as it has gone.
    struct Case {
        const char* name;
        double stay;      // seconds the car part stays on it
        double thawFrom;  // seconds after the touch
        double thawTo;
    };
    const double slack = 3 * kFrame;  // a check waits for the next physics step
    for (const Case& c : {Case{"leaves at once", 0.1, 0.5, 0.5 + slack},
                          Case{"stays a second", 1.0, 1.0, 1.0 + slack}}) {
        SCOPED_TRACE(c.name);
        NewWorld();
        Build();
        Heard collected(BaseStar::EventCollected);
        Engine::Object* object = Spawn("stars/star_frozen.json", {2, 0}, layout);
        auto* star = object->GetComponent<StarFrozen>();
        EXPECT_EQ(star->GetState(), FrozenState::Fozen);
        EXPECT_EQ(SpriteOf(object), "art/stars/star_frozen.svg");

        Put(block, object->Position());
        EXPECT_EQ(star->GetState(), FrozenState::Fozen) << "a block is no car part";
        Put(wheel, object->Position());
        // Read after Put, so the clock starts at the end of the frame in which the touch came in.
        const double touched = world->GetTime().ScaledTime;
        EXPECT_EQ(star->GetState(), FrozenState::WaitCarOut);
        EXPECT_EQ(SpriteOf(object), "art/stars/star.svg");
        EXPECT_EQ(ChildrenWith<Explosion>().size(), 1u) << "the thaw puff";
        Put(body, object->Position());
        EXPECT_EQ(star->GetState(), FrozenState::WaitCarOut) << "a second part changes nothing";
        EXPECT_EQ(ChildrenWith<Explosion>().size(), 1u);

        while (world->GetTime().ScaledTime - touched < c.stay) Frames(1);
        // In the second case this is a full second after the touch, well past 0.5 s, so only the
        // car parts can be holding the thaw back.
        EXPECT_EQ(star->GetState(), FrozenState::WaitCarOut);
        // Both car parts lie on the star by now, so both are moved. The block has been there since
        // the start and stays: the star must thaw in spite of it.
        wheel->SetPosition(kAway);
        body->SetPosition(kAway + Vec2{0, 3});
        // The limit of 3 s makes a star that never thaws fail the checks below instead of hanging
        // the test.
        while (star->GetState() == FrozenState::WaitCarOut &&
               world->GetTime().ScaledTime - touched < 3)
            Frames(1);
        const double thawed = world->GetTime().ScaledTime - touched;
        EXPECT_EQ(star->GetState(), FrozenState::Unfrozen);
        EXPECT_GE(thawed, c.thawFrom);
        EXPECT_LE(thawed, c.thawTo);
        EXPECT_EQ(Playing("sounds/thaw.wav").size(), 1u);
        EXPECT_TRUE(Shown(object));
        EXPECT_EQ(collected.Count(), 0u);

        Put(wheel, object->Position());
        EXPECT_EQ(star->GetState(), FrozenState::Disable) << "collected, then disabled";
        EXPECT_FALSE(Shown(object));
        Frames(1);
        EXPECT_EQ(collected.Count(), 1u);
        EXPECT_EQ(ChildrenWith<AnimBonus>().size(), 1u);
    }
}

// The check begun by the touch outlives the switch to Edit: SetGhost puts the star back to frozen
// at once, yet the pending check still thaws it, and the ghost flag decides which art it then
// shows.
TEST_F(Stars, EditModeWhileWaitingFreezesTheStarButItsCheckThawsItForTheNextRun) {
    for (bool ghost : {false, true}) {
        SCOPED_TRACE(ghost ? "ghost" : "new");
        NewWorld();
        Build();
        Engine::Object* object = Spawn("stars/star_frozen.json", {2, 0}, layout);
        auto* star = object->GetComponent<StarFrozen>();
        Put(wheel, object->Position());
        ASSERT_EQ(star->GetState(), FrozenState::WaitCarOut);
        Frames(5);
        // The switch to Edit: the car is taken away and the layout writes every star's flag.
        wheel->SetPosition(kAway);
        star->SetGhost(ghost);
        EXPECT_EQ(star->GetState(), FrozenState::Fozen);
        EXPECT_EQ(SpriteOf(object),
                  ghost ? "art/stars/star_frozen_ghost.svg" : "art/stars/star_frozen.svg");
        // The thaw is due about 0.5 s after the touch and five frames have gone by already, so 0.6
        // s is surely past it.
        Seconds(0.6);
        EXPECT_EQ(star->GetState(), FrozenState::Unfrozen);
        EXPECT_EQ(SpriteOf(object), ghost ? "art/stars/star_ghost.svg" : "art/stars/star.svg");
    }
}

// A star with a mover of these fields, placed at `at` under the layout.
std::string MovingStar(const std::string& mover, const std::string& fields) {
    // Both arguments are pasted in as they are: `mover` is a component type name, and `fields`
    // must be a complete JSON object, braces included.
    return R"({"name": "Star", "components": [
        {"type": "CircleCollider", "fields": {"_radius": 0.4, "_isTrigger": true}},
        {"type": ")" +
           mover + R"(", "fields": )" + fields + "}]}";
}

TEST_F(Stars, ALinesMoverGoesRoundItsClosedPathAtItsSpeed) {
    const Vec2 begin{3, 2};  // in the world: the layout stands at (1, 1)
    struct Sample {
        double at;  // seconds after its start
        Vec2 offset;
    };
    struct Case {
        const char* name;
        const char* fields;
        std::vector<Sample> samples;
    };
    // The length of the side that closes the triangle, from (2, 2) back to (0, 0), about 2.83. At
    // speed 1 seconds equal distance, so a lap takes 4 + 2.83 s and the middle of that side, (1,
    // 1), is reached at about 5.41 s.
    const double diagonal = 2 * std::sqrt(2.0);
    // Offsets count from the star's start place. With a single point there is no side to travel:
    // the star is at that point by the first sample and still there at 3 s.
    const std::vector<Case> cases = {
        {"three points",
         R"({"_speed": 1, "_points": [[0, 0], [2, 0], [2, 2]]})",
         {{1, {1, 0}},
          {2, {2, 0}},
          {3, {2, 1}},
          {4, {2, 2}},
          {4 + diagonal / 2, {1, 1}},
          {4 + diagonal, {0, 0}},
          {4 + diagonal + 1, {1, 0}},
          {4 + diagonal + 3, {2, 1}}}},
        {"one point",
         R"({"_speed": 1, "_points": [[1, 0.5]]})",
         {{0.1, {1, 0.5f}}, {3, {1, 0.5f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        Build();
        Engine::Object* star = SpawnJson("star", MovingStar("LinesMoverBaseStar", c.fields),
                                         begin - Vec2{1, 1}, layout);
        Frames(1);  // started: the path begins here
        const double start = world->GetTime().ScaledTime;
        // Samples must be in rising order of time, since the world only runs forward. Half a frame
        // is taken off the target so that rounding in the clock does not cost an extra frame.
        for (const Sample& s : c.samples) {
            while (world->GetTime().ScaledTime - start < s.at - kFrame / 2) Frames(1);
            SCOPED_TRACE(testing::Message() << "at " << s.at << " s");
            // Every side ends on a whole frame, so the path may run up to a frame late per side.
            EXPECT_NEAR(star->Position().x, begin.x + s.offset.x, 0.1f);
            EXPECT_NEAR(star->Position().y, begin.y + s.offset.y, 0.1f);
        }
    }
}

TEST_F(Stars, ACircleMoverCirclesTheStartPlaceFromItsStartAngle) {
    const Vec2 centre{3, 2};
    struct Case {
        const char* fields;
        double after;  // seconds
        Vec2 offset;
    };
    const float halfPi = 1.5707963f;
    // Speed is in radians per second and the start angle in degrees, counted anticlockwise. The
    // third case goes backwards from 180 by 90 degrees and ends at the top, (0, 2); the last goes
    // from 45 by 90 to 135 degrees, about (-0.71, 0.71).
    for (const Case& c :
         {Case{R"({"_speed": 0, "_radius": 1.5, "_startAngle": 90})", 0.5, {0, 1.5f}},
          Case{R"({"_speed": 1.5707963, "_radius": 2, "_startAngle": 0})", 1, {0, 2}},
          Case{R"({"_speed": -1.5707963, "_radius": 2, "_startAngle": 180})", 1, {0, 2}},
          Case{R"({"_speed": 3.1415927, "_radius": 1, "_startAngle": 45})",
               0.5,
               {-std::sin(halfPi / 2), std::cos(halfPi / 2)}}}) {
        SCOPED_TRACE(c.fields);
        NewWorld();
        Build();
        Engine::Object* star = SpawnJson("star", MovingStar("CircleMoverBaseStar", c.fields),
                                         centre - Vec2{1, 1}, layout);
        Frames(1);
        const double start = world->GetTime().ScaledTime;
        while (world->GetTime().ScaledTime - start < c.after - kFrame / 2) Frames(1);
        // Much tighter than for the lines mover: at 3.14 units a second, 0.001 is about 0.3 ms of
        // travel, so the wait has to end on the very frame.
        EXPECT_NEAR(star->Position().x, centre.x + c.offset.x, 1e-3f);
        EXPECT_NEAR(star->Position().y, centre.y + c.offset.y, 1e-3f);
    }
}

TEST_F(Stars, AfterTheFinishNoStarOrMoverReacts) {
    Heard collected(BaseStar::EventCollected);
    Engine::Object* plain = Spawn("stars/star.json", {0, 0}, layout);
    Engine::Object* frozen = Spawn("stars/star_frozen.json", {3, 0}, layout);
    Engine::Object* waiting = Spawn("stars/star_frozen.json", {6, 0}, layout);
    Engine::Object* circling = SpawnJson(
        "circling",
        MovingStar("CircleMoverBaseStar", R"({"_speed": 1, "_radius": 1, "_startAngle": 0})"),
        {0, 5}, layout);
    Engine::Object* pacing = SpawnJson(
        "pacing", MovingStar("LinesMoverBaseStar", R"({"_speed": 1, "_points": [[0, 0], [3, 0]]})"),
        {0, -5}, layout);
    // The body stays on this star until after the finish, which keeps it waiting with its check
    // pending.
    Put(body, waiting->Position());
    ASSERT_EQ(waiting->GetComponent<StarFrozen>()->GetState(), FrozenState::WaitCarOut);
    // Lets both movers get away from their start places, so that standing still later means they
    // stopped on the way.
    Frames(20);

    Finish::EventCome.Register();
    // The positions are read one frame after the event, when the movers must already have stopped.
    Frames(1);
    const Vec2 circlingAt = circling->Position(), pacingAt = pacing->Position();
    // Leaving would let the waiting star thaw before the finish; now it must not.
    body->SetPosition(kAway);
    Put(wheel, plain->Position());
    Put(block, frozen->Position());
    Put(wheel, frozen->Position());
    // Twice the 0.5 s a thaw needs, so a check that still ran would show.
    Seconds(1);
    EXPECT_TRUE(Shown(plain));
    EXPECT_EQ(frozen->GetComponent<StarFrozen>()->GetState(), FrozenState::Fozen);
    EXPECT_EQ(waiting->GetComponent<StarFrozen>()->GetState(), FrozenState::WaitCarOut)
        << "its check no longer thaws it";
    EXPECT_EQ(collected.Count(), 0u);
    EXPECT_EQ(circling->Position(), circlingAt) << "stopped where it was";
    EXPECT_EQ(pacing->Position(), pacingAt);
}

}  // namespace
}  // namespace LevelTest
