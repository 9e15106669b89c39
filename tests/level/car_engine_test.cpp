// The car engine with its drive buttons: direction and facing, the lag of the drive behind the
// finger, braking, the mode switches, the finish and the push of an explosion.
#include "level/car_engine.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "level/barrel_events.hpp"
#include "level/button_move.hpp"
#include "level/finish.hpp"
#include "level_scene.hpp"

namespace LevelTest {
namespace {

using Engine::InputEvent;
using Engine::Vec2;
using State = Level::State;

constexpr Vec2 kLeftButton{190, 890};  // the drive buttons' centres on a 1920 x 1080 screen
constexpr Vec2 kRightButton{1920 - 190, 890};
constexpr float kRedMiniSpeed = 600;  // the configured speed, degrees per second

// The red car on the ground with the drive buttons, switched to Game mode.
class DrivingCar : public LevelScene {
protected:
    void SetUp() override {
        LevelScene::SetUp();
        Build();
    }
    void Build() {
        Ground();
        car = Spawn("cars/red_mini.json", {0, 0.66f});
        ASSERT_NE(car, nullptr);
        for (const char* wheel : {"WheelBack", "WheelFront"})
            wheelsAtStart.push_back(car->Find(wheel)->LocalPosition());
        buttons = Spawn("ui/drive_buttons.json", {}, Canvas());
        Switch(State::Game);
        Frames(30);  // settled on its wheels
    }
    std::vector<Engine::WheelJoint*> Joints() const {
        return car->GetComponents<Engine::WheelJoint>();
    }
    Engine::Rigidbody* Body() const { return car->GetComponent<Engine::Rigidbody>(); }

    Engine::Object* car = nullptr;
    Engine::Object* buttons = nullptr;
    std::vector<Vec2> wheelsAtStart;  // local positions as the template made them
};

TEST_F(DrivingCar, OneHeldButtonDrivesThatWayAndTurnsTheCarBothHeldBrake) {
    enum class Held { Left, Right, Both };
    struct Case {
        const char* name;
        Held held;
        float motorSpeed;  // degrees per second; positive rolls left
        bool motorOn;
        float facing;  // the car root's horizontal scale
        float moves;   // sign of the car's travel, 0: stays
    };
    for (const Case& c : {Case{"left", Held::Left, kRedMiniSpeed, true, -1, -1},
                          Case{"right", Held::Right, -kRedMiniSpeed, true, 1, 1},
                          Case{"both", Held::Both, -kRedMiniSpeed, false, 1, 0}}) {
        SCOPED_TRACE(c.name);
        NewWorld();
        Build();
        float start = car->Position().x;
        if (c.held == Held::Both) {
            // Two fingers, as the pointer routing would hand them to each button.
            for (auto* button : buttons->GetComponentsInChildren<ButtonMove>())
                button->OnPointerDown({});
        } else {
            Pointer(InputEvent::Type::PointerDown,
                    c.held == Held::Left ? kLeftButton : kRightButton);
        }
        Frames(90);
        for (Engine::WheelJoint* joint : Joints()) {
            EXPECT_EQ(joint->MotorEnabled(), c.motorOn);
            if (c.motorOn) {
                EXPECT_FLOAT_EQ(joint->MotorSpeed(), c.motorSpeed);
            }
            EXPECT_FLOAT_EQ(joint->MaxMotorTorque(), CarEngine::MaxMotorTorque);
        }
        EXPECT_FLOAT_EQ(car->LocalScale().x, c.facing);
        float travel = car->Position().x - start;
        if (c.moves == 0) {
            EXPECT_NEAR(travel, 0, 0.05f);
        } else {
            EXPECT_GT(travel * c.moves, 1.0f);
        }
    }
}

TEST_F(DrivingCar, TheDriveFollowsTheFingerAboutAFrameLateAtThePressAndAtTheRelease) {
    Engine::WheelJoint* joint = Joints().front();
    Pointer(InputEvent::Type::PointerDown, kRightButton);
    EXPECT_EQ(Playing("sounds/gas.wav").size(), 1u) << "the press is delivered in its frame";
    EXPECT_FALSE(joint->MotorEnabled());
    Frames(1);  // the button's first report
    EXPECT_FALSE(joint->MotorEnabled());
    Frames(1);  // delivered; this frame's end-of-frame step turns the motors on
    EXPECT_FALSE(joint->MotorEnabled()) << "not before the physics step that follows";
    Steps(1);
    EXPECT_TRUE(joint->MotorEnabled());
    Frames(40);
    ASSERT_GT(Body()->Velocity().x, 1.0f) << "driving";

    Pointer(InputEvent::Type::PointerUp, kRightButton);  // the last report is delivered here
    Frames(1);  // no report: this frame's end-of-frame step turns the motors off
    EXPECT_TRUE(joint->MotorEnabled()) << "still driven in the steps before it";
    float before = Body()->Velocity().x;
    Steps(1);
    EXPECT_FALSE(joint->MotorEnabled());
    EXPECT_LT(Body()->Velocity().x, before * 0.85f) << "braking began";
    EXPECT_FLOAT_EQ(car->LocalScale().x, 1) << "the facing stays while the motors are off";
}

TEST_F(DrivingCar, ModeSwitchesResetTheFacingAndTheWheelsAndTheMotorSound) {
    Pointer(InputEvent::Type::PointerDown, kLeftButton);
    Frames(60);
    ASSERT_FLOAT_EQ(car->LocalScale().x, -1);
    auto motor = Playing("sounds/motor.wav");
    ASSERT_EQ(motor.size(), 1u) << "looped since the switch to Game";
    EXPECT_TRUE(motor[0]->Loop());
    EXPECT_FLOAT_EQ(motor[0]->Volume(), CarEngine::VolumeMotor);
    Pointer(InputEvent::Type::PointerUp, kLeftButton);

    Switch(State::Edit);
    EXPECT_FLOAT_EQ(car->LocalScale().x, 1);
    EXPECT_EQ(car->Find("WheelBack")->LocalPosition(), wheelsAtStart[0]);
    EXPECT_EQ(car->Find("WheelFront")->LocalPosition(), wheelsAtStart[1]);
    EXPECT_TRUE(Playing("sounds/motor.wav").empty());
    Frames(30);
    EXPECT_EQ(car->Find("WheelFront")->LocalPosition(), wheelsAtStart[1]) << "held there";

    Switch(State::Game);
    EXPECT_EQ(Playing("sounds/motor.wav").size(), 1u);
    EXPECT_FLOAT_EQ(car->LocalScale().x, 1);
    Switch(State::Game);  // again: still one motor sound, and one braking per step
    EXPECT_EQ(Playing("sounds/motor.wav").size(), 1u);
}

TEST_F(DrivingCar, AfterTheFinishTheMotorFallsSilentButTheCarStillDrives) {
    Finish::EventCome.Register();
    Frames(1);
    EXPECT_TRUE(Playing("sounds/motor.wav").empty());
    float start = car->Position().x;
    Pointer(InputEvent::Type::PointerDown, kRightButton);
    Frames(60);
    EXPECT_GT(car->Position().x - start, 1.0f);
}

// A car body without wheels in a scene without gravity: nothing but the engine changes its
// velocity.
class FloatingCar : public FloatingScene {
protected:
    Engine::Object* MakeCar(float factorDeceleration) {
        Engine::Object* car = SpawnJson("car", R"({"name": "Car", "components": [
            {"type": "Rigidbody", "fields": {"_bodyType": 2, "_keepAwake": true}},
            {"type": "BoxCollider", "fields": {"_size": [2, 0.5]}},
            {"type": "PartCar"},
            {"type": "LevelBody", "fields": {"_bodyTypeEdit": 0, "_bodyTypeGame": 2}},
            {"type": "Engine", "fields": {"_type": 0, "_factorDeceleration": )" +
                                                   std::to_string(factorDeceleration) + "}}]}");
        Switch(State::Game);
        Frames(2);
        return car;
    }
};

TEST_F(FloatingCar, EveryPhysicsStepWithTheMotorsOffCutsTheHorizontalSpeedByTheFactor) {
    struct Case {
        float factor;
        int steps;
        float left;      // of the horizontal speed
        bool gameTwice;  // Game mode asked for again while in it
    };
    for (const Case& c : {Case{0.8f, 10, 0.107f, false}, Case{0.5f, 3, 0.125f, false},
                          Case{1.0f, 5, 1.0f, false}, Case{0.8f, 10, 0.107f, true}}) {
        SCOPED_TRACE(testing::Message() << "factor " << c.factor << (c.gameTwice ? ", twice" : ""));
        NewWorld();
        auto* body = MakeCar(c.factor)->GetComponent<Engine::Rigidbody>();
        if (c.gameTwice) Switch(State::Game);
        body->SetVelocity({10, 3});
        Steps(c.steps);
        EXPECT_NEAR(body->Velocity().x, 10 * c.left, 0.005f);
        EXPECT_FLOAT_EQ(body->Velocity().y, 3) << "vertical motion is left to the physics";
    }
}

TEST_F(FloatingCar, AnExplosionPushesTheCarWithSevenTimesItsForceWhereverItStands) {
    const float force = 100, radius = 4;
    for (float distance : {radius / 2, radius, radius * 2}) {
        SCOPED_TRACE(testing::Message() << "at " << distance << " m");
        NewWorld();
        Engine::Object* car = MakeCar(0.8f);
        auto* body = car->GetComponent<Engine::Rigidbody>();
        // Straight below the car, so braking (horizontal only) leaves the push alone.
        BarrelEvents::EventExplosion.Register(car->Position() - Vec2{0, distance}, force, radius);
        Frames(1);
        Steps(1);
        float expected = force * CarEngine::FactorExplosion *
                         static_cast<float>(Engine::Time::FixedDeltaTime) / body->Mass();
        EXPECT_NEAR(body->Velocity().y, expected, expected * 0.01f);
        EXPECT_NEAR(body->Velocity().x, 0, 1e-4f);
    }
}

}  // namespace
}  // namespace LevelTest
