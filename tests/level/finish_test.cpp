// The finish: its decorations per mode and which arrivals it announces.
#include "level/finish.hpp"

#include <gtest/gtest.h>

#include "engine/ui/event_system.hpp"
#include "level_scene.hpp"

namespace LevelTest {
namespace {

using Engine::Vec2;
using State = Level::State;

// A car body as the finish tells it apart: a car part that also carries the engine. The ball used
// as the wheel has the car part but no engine.
const char* kCarBody = R"({"name": "Car", "components": [
    {"type": "Rigidbody", "fields": {"_bodyType": 2, "_keepAwake": true}},
    {"type": "BoxCollider", "fields": {"_size": [2, 0.5]}},
    {"type": "PartCar"},
    {"type": "Engine"}]})";

class FinishArrivals : public FloatingScene {};

// The listener and the finish are made after NewWorld, so each case starts counting from zero in a
// world of its own.
TEST_F(FinishArrivals, EveryEntryOfTheCarsBodyIsAnnouncedAndAWheelIsNot) {
    struct Case {
        const char* name;
        bool body;  // the object with the engine, else a wheel (a car part without it)
    };
    for (const Case& c : {Case{"the body", true}, Case{"a wheel", false}}) {
        SCOPED_TRACE(c.name);
        NewWorld();
        Heard arrivals(Finish::EventCome);
        Spawn("level/finish.json", {0, 0});
        const Vec2 away{-6, 1.2f}, inside{0, 1.2f};
        Engine::Object* visitor =
            c.body ? SpawnJson("car", kCarBody, away) : Ball("WheelFront", away, true, 0.35f);
        Frames(2);
        // The count is cumulative: the body gives 1 after the first entry and 2 after the second.
        // Staying inside for three frames must not add to it, and an announcement on leaving would
        // show as 3 at the second entry.
        for (int entry = 1; entry <= 2; ++entry) {
            visitor->SetPosition(inside);
            Frames(3);
            EXPECT_EQ(arrivals.Count(), c.body ? static_cast<std::size_t>(entry) : 0u)
                << "entry " << entry;
            visitor->SetPosition(away);
            Frames(3);
        }
    }
}

class FinishOnTheRoad : public LevelScene {};

TEST_F(FinishOnTheRoad, TheCarDrivingThroughArrivesOnceAndTheDecorationsFollowTheMode) {
    Heard arrivals(Finish::EventCome);
    Ground();
    Engine::Object* finish = Spawn("level/finish.json", {4, 0});
    Engine::Object* flag = finish->Find("Flag");
    Engine::Object* arch = finish->Find("Arch");
    EXPECT_TRUE(flag->ActiveSelf()) << "the template's look until the first switch";
    EXPECT_FALSE(arch->ActiveSelf());
    Spawn("cars/red_mini.json", {0, 0.66f});
    Spawn("ui/drive_buttons.json", {}, Canvas());

    Switch(State::Game);
    EXPECT_FALSE(flag->ActiveSelf());
    EXPECT_TRUE(arch->ActiveSelf());
    // Presses the right drive button, 190 units from the right edge, and does not release it, so
    // the car keeps driving from x = 0 through the finish at x = 4.
    Pointer(Engine::InputEvent::Type::PointerDown, {1920 - 190, 890});
    Seconds(4);
    EXPECT_EQ(arrivals.Count(), 1u) << "the body passed through; its wheels do not count";

    Switch(State::Edit);
    EXPECT_TRUE(flag->ActiveSelf());
    EXPECT_FALSE(arch->ActiveSelf());
}

}  // namespace
}  // namespace LevelTest
