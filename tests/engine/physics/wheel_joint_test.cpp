// Wheel joints: the motor's direction and units, changes at run time, and bodies, joints and
// objects going away in any order.
#include <gtest/gtest.h>

#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "physics_scene.hpp"

namespace Engine::PhysicsTest {
namespace {

TEST(WheelJoint, APositiveMotorSpeedTurnsTheWheelCounterClockwise) {
    // The car's body is static in the air: the wheels spin freely at the motor's speed.
    Scene scene;
    Car car = MakeCar(scene, {0, 5}, 360, BodyType::Static, 5);
    scene.Frames(60);  // one second
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(car.joints[i]->WheelSpeed(), 360, 1);
        EXPECT_NEAR(car.wheels[i]->Rotation(), 360, 10) << "a full turn, counter-clockwise";
        EXPECT_NEAR(car.wheels[i]->Position().x, car.body->Position().x + (i ? 0.8f : -0.8f),
                    1e-3f);
    }
}

TEST(WheelJoint, TheMotorRollsTheCarTheWayItsSpeedSays) {
    struct Case {
        float speed;      // degrees/second
        float direction;  // which way the car must go along x
    };
    for (const Case& c : {Case{360, -1}, Case{-360, 1}}) {
        SCOPED_TRACE(c.speed);
        Scene scene;
        scene.Ground();
        Car car = MakeCar(scene, {0, 0}, c.speed, BodyType::Dynamic);
        scene.Frames(120);  // two seconds
        // Rolling at 2 pi r per turn: about 2.5 m/s at one turn a second.
        EXPECT_GT(car.body->Position().x * c.direction, 3);
        EXPECT_LT(car.body->Position().x * c.direction, 5.5f);
        EXPECT_NEAR(car.body->Position().y, 0.9f, 0.1f) << "on its wheels";
        EXPECT_GT(car.wheels[0]->Rotation() * -c.direction, 500);
    }
}

TEST(WheelJoint, MotorSpeedAndSwitchChangeAtRunTime) {
    Scene scene;
    Car car = MakeCar(scene, {0, 5}, 360, BodyType::Static, 5);
    auto* wheel = car.wheels[0]->GetComponent<Rigidbody>();
    scene.Frames(30);
    EXPECT_NEAR(car.joints[0]->WheelSpeed(), 360, 1);
    car.joints[0]->SetMotorSpeed(-180);
    scene.Frames(30);
    EXPECT_NEAR(car.joints[0]->WheelSpeed(), -180, 1);
    EXPECT_NEAR(wheel->AngularVelocity(), -180, 1);

    // Off, the motor neither drives nor holds: a wheel set spinning keeps spinning.
    car.joints[0]->SetMotorEnabled(false);
    wheel->SetAngularVelocity(90);
    scene.Frames(30);
    EXPECT_NEAR(car.joints[0]->WheelSpeed(), 90, 1);
    car.joints[0]->SetMotorEnabled(true);
    car.joints[0]->SetMaxMotorTorque(0);  // on, but without strength
    scene.Frames(30);
    EXPECT_NEAR(car.joints[0]->WheelSpeed(), 90, 1);
}

TEST(WheelJoint, TheSuspensionSpringFollowsTheBodiesMasses) {
    // A level is built with static bodies and switched to dynamic for the run: the spring must
    // not keep the zero stiffness two static bodies give.
    for (bool builtStatic : {false, true}) {
        SCOPED_TRACE(builtStatic);
        Scene scene;
        scene.Ground();
        Car car = MakeCar(scene, {0, 0}, 0, builtStatic ? BodyType::Static : BodyType::Dynamic);
        std::vector<Rigidbody*> bodies{car.body->GetComponent<Rigidbody>(),
                                       car.wheels[0]->GetComponent<Rigidbody>(),
                                       car.wheels[1]->GetComponent<Rigidbody>()};
        if (builtStatic) {
            for (Rigidbody* rb : bodies) rb->SetType(BodyType::Static);
            scene.Frames(10);
            for (Rigidbody* rb : bodies) rb->SetType(BodyType::Dynamic);
        }
        scene.Frames(180);
        // Each 4 Hz spring works on the pair's reduced mass, m = mb mw / (mb + mw), so the
        // 1 kg body sinks on its wheels by its weight over the two springs' stiffness
        // m (2 pi 4)^2.
        float mb = bodies[0]->Mass(), mw = bodies[1]->Mass();
        float stiffness = mb * mw / (mb + mw) * std::pow(2 * 3.14159f * 4, 2.0f);
        float drop = car.wheels[1]->Position().y + 0.5f - car.body->Position().y;
        EXPECT_NEAR(drop, mb * 9.81f / (2 * stiffness), 0.004f);
        EXPECT_NEAR(car.wheels[1]->Position().x - car.body->Position().x, 0.8f, 0.01f);
    }
}

TEST(WheelJoint, MirroringTheCarMirrorsItsWheelsAndTheyStayThere) {
    // The car faces the way it drives by the scale of its body's object, written at every step.
    struct Facing : Component {
        float x = 1;
        void OnFixedUpdate() override { Owner().SetLocalScale({x, 1}); }
    };
    Scene scene;
    scene.Ground();
    Car car = MakeCar(scene, {0, 0}, 360, BodyType::Dynamic);
    auto* facing = car.body->AddComponent<Facing>();
    scene.Frames(30);
    float before = car.body->Position().x;
    facing->x = -1;
    scene.Frames(90);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        Vec2 offset =
            (car.wheels[i]->Position() - car.body->Position()).Rotated(-car.body->Rotation());
        EXPECT_NEAR(offset.x, i == 0 ? 0.8f : -0.8f, 0.02f) << "on the other side, and held";
        EXPECT_NEAR(offset.y, -0.5f, 0.05f);
        EXPECT_NEAR(car.joints[i]->WheelSpeed(), 360, 20);
    }
    EXPECT_NEAR(car.body->Position().y, 0.9f, 0.1f);
    EXPECT_LT(car.body->Position().x, before - 2) << "still rolling left";
}

TEST(WheelJoint, GoingAwayInAnyOrderIsSafe) {
    Log::Capture capture;  // the joint left without a wheel says so
    Log::SetQuiet(true);
    enum class Gone { Wheel, WheelsBody, Car, Joint };
    struct Case {
        const char* what;
        Gone gone;
        bool duringContacts;  // from inside a contact callback, at once
    };
    for (const Case& c :
         {Case{"the wheel object", Gone::Wheel, false},
          Case{"the wheel's Rigidbody", Gone::WheelsBody, false}, Case{"the car", Gone::Car, false},
          Case{"the joint component", Gone::Joint, false},
          Case{"the wheel, from a callback", Gone::Wheel, true},
          Case{"the car, from a callback", Gone::Car, true}}) {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.Ground();
        Car car = MakeCar(scene, {0, 0}, 360, BodyType::Dynamic);
        Weak<WheelJoint> other = car.joints[1];
        scene.Frames(10);
        auto destroy = [&] {
            switch (c.gone) {
                case Gone::Wheel:
                    scene.world.DestroyImmediately(car.wheels[0]);
                    break;
                case Gone::WheelsBody:
                    scene.world.Destroy(car.wheels[0]->GetComponent<Rigidbody>());
                    scene.world.FlushDestruction();
                    break;
                case Gone::Car:
                    scene.world.DestroyImmediately(car.body);
                    break;
                case Gone::Joint:
                    scene.world.Destroy(car.joints[0]);
                    scene.world.FlushDestruction();
                    break;
            }
        };
        bool done = false;
        if (c.duringContacts) {
            // A box dropped on the car's roof; its landing pulls the car apart.
            Object* box = scene.Box("box", {0, 2}, {0.5f, 0.5f});
            box->AddComponent<ContactLog>()->react = [&](ContactLog&, const ContactLog::Entry& e) {
                if (e.kind == "collision" && !done) {
                    done = true;
                    destroy();
                }
            };
            scene.Frames(60);
            ASSERT_TRUE(done);
        } else {
            destroy();
        }
        scene.Frames(30);
        if (c.gone == Gone::Car) {
            EXPECT_FALSE(other);
        } else {
            ASSERT_TRUE(other);
            EXPECT_NEAR(other->WheelSpeed(), 360, 5) << "the other wheel still drives";
        }
    }
    Log::SetQuiet(false);
}

TEST(WheelJoint, IsRemadeWhenItsWheelComesBack) {
    Log::Capture capture;
    Log::SetQuiet(true);
    Scene scene;
    Car car = MakeCar(scene, {0, 5}, 360, BodyType::Static, 5);
    auto* wheel = car.wheels[0]->GetComponent<Rigidbody>();
    scene.Frames(20);
    wheel->SetEnabled(false);
    scene.Frames(20);
    EXPECT_EQ(car.joints[0]->WheelSpeed(), 0);
    EXPECT_TRUE(capture.Contains("WheelJoint on 'car' waits for its connected body"));
    car.wheels[0]->SetLocalPosition({-0.8f, -0.5f});
    wheel->SetEnabled(true);
    scene.Frames(20);
    EXPECT_NEAR(car.joints[0]->WheelSpeed(), 360, 1);
    // Held where it was put back, sagging a little on its spring (a free fall would be 0.5 m).
    EXPECT_NEAR(car.wheels[0]->Position().y, 5.4f, 0.03f);
    Log::SetQuiet(false);
}

TEST(WheelJoint, ACarFromATemplateDrives) {
    // Fields and references as a template file gives them, components in an awkward order.
    const char* text = R"({
      "name": "car", "position": [0, 0.9],
      "components": [
        {"type": "WheelJoint", "fields": {"_connectedBody": {"ref": "rear"},
            "_motorEnabled": true, "_motorSpeed": -360, "_maxMotorTorque": 200}},
        {"type": "WheelJoint", "fields": {"_connectedBody": {"ref": "front"},
            "_motorEnabled": true, "_motorSpeed": -360, "_maxMotorTorque": 200,
            "_frequency": 5, "_dampingRatio": 0.8, "_axis": [0, 1], "_anchor": [0, 0]}},
        {"type": "BoxCollider", "fields": {"_size": [2, 0.5], "_density": 1}},
        {"type": "Rigidbody", "fields": {"_bodyType": 2, "_keepAwake": true}}],
      "children": [
        {"name": "rear", "id": "rear", "position": [-0.8, -0.5], "components": [
            {"type": "CircleCollider", "fields": {"_radius": 0.4, "_friction": 1}},
            {"type": "Rigidbody", "fields": {"_keepAwake": true}}]},
        {"name": "front", "id": "front", "position": [0.8, -0.5], "components": [
            {"type": "Rigidbody", "fields": {"_keepAwake": true}},
            {"type": "CircleCollider", "fields": {"_radius": 0.4, "_friction": 1}}]}]
    })";
    std::string error;
    auto tmpl = Template::FromJson("test/car.json", Json::parse(text), &error);
    ASSERT_TRUE(tmpl) << error;
    Scene scene;
    scene.Ground();
    Object* car = tmpl->Instantiate(scene.world);
    ASSERT_NE(car, nullptr);
    scene.Frames(120);
    EXPECT_GT(car->Position().x, 3) << "to the right";
    EXPECT_NEAR(car->Position().y, 0.9f, 0.1f);
}

}  // namespace
}  // namespace Engine::PhysicsTest
