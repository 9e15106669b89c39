// Small scenes for the physics tests: a World with the Physics system, makers for the usual
// bodies, and a listener that writes down every contact callback it gets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.hpp"
#include "engine/physics/chain_collider.hpp"
#include "engine/physics/circle_collider.hpp"
#include "engine/physics/contact.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/polygon_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_joint.hpp"
#include "engine/world/world.hpp"

namespace Engine::PhysicsTest {

constexpr double kFrame = 1.0 / 60;

struct Scene {
    World world;
    Physics* physics;

    explicit Scene(Vec2 gravity = {0, -9.81f})
        : physics(static_cast<Physics*>(world.AddSystem(std::make_unique<Physics>(gravity)))) {}

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.RunFrame(kFrame);
    }
    std::int64_t Steps() const { return world.GetTime().PhysicsStepCount; }

    Object* Body(const std::string& name, Vec2 at, BodyType type, Object* parent = nullptr) {
        Object* o = world.CreateObject(name, parent);
        o->SetPosition(at);
        o->AddComponent<Rigidbody>()->SetType(type);
        return o;
    }
    Object* Box(const std::string& name, Vec2 at, Vec2 size, BodyType type = BodyType::Dynamic) {
        Object* o = Body(name, at, type);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }
    Object* Ball(const std::string& name, Vec2 at, float radius,
                 BodyType type = BodyType::Dynamic) {
        Object* o = Body(name, at, type);
        o->AddComponent<CircleCollider>()->SetRadius(radius);
        return o;
    }
    // Flat static ground along y, from x = -50 to 50 m.
    Object* Ground(float y = 0) {
        Object* o = world.CreateObject("ground");
        o->SetPosition({0, y});
        o->AddComponent<ChainCollider>()->SetPoints({{-50, 0}, {50, 0}});
        return o;
    }
    // A static trigger box without a Rigidbody.
    Object* TriggerBox(const std::string& name, Vec2 at, Vec2 size) {
        Object* o = world.CreateObject(name);
        o->SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        return o;
    }
};

// A body on two wheels, each a child object with its own Rigidbody on a WheelJoint of the
// body's object, with its lowest points at y = `groundY`.
struct Car {
    Object* body;
    Object* wheels[2];
    WheelJoint* joints[2];
};

inline Car MakeCar(Scene& scene, Vec2 at, float motorDegreesPerSecond, BodyType bodyType,
                   float groundY = 0) {
    Car car;
    const float radius = 0.4f;
    car.body = scene.Body("car", {at.x, groundY + radius + 0.5f}, bodyType);
    car.body->GetComponent<Rigidbody>()->SetKeepAwake(true);
    car.body->AddComponent<BoxCollider>()->SetSize({2, 0.5f});
    for (int i = 0; i < 2; ++i) {
        Object* w = scene.world.CreateObject(i == 0 ? "rear" : "front", car.body);
        w->SetLocalPosition({i == 0 ? -0.8f : 0.8f, -0.5f});
        auto* rb = w->AddComponent<Rigidbody>();
        rb->SetKeepAwake(true);
        auto* circle = w->AddComponent<CircleCollider>();
        circle->SetRadius(radius);
        circle->SetFriction(1);
        auto* joint = car.body->AddComponent<WheelJoint>();
        joint->SetConnectedBody(rb);
        joint->SetMaxMotorTorque(200);
        joint->SetMotorSpeed(motorDegreesPerSecond);
        joint->SetMotorEnabled(true);
        car.wheels[i] = w;
        car.joints[i] = joint;
    }
    return car;
}

// Writes down every contact callback: "enter rear" means OnTriggerEnter about the object
// "rear". `react` runs after each entry, to act from inside a callback.
class ContactLog : public Component, public ContactListener {
public:
    struct Entry {
        std::string kind;
        std::string other;     // "" when the other object reads as gone
        std::string collider;  // the object of ThisCollider
        std::int64_t step;     // physics steps finished before the one being delivered
        Contact contact;
    };
    std::vector<Entry> entries;
    std::function<void(ContactLog&, const Entry&)> react;

    std::vector<std::string> Kinds() const {
        std::vector<std::string> out;
        for (const Entry& e : entries) out.push_back(e.kind + " " + e.other);
        return out;
    }
    int Count(const std::string& kind) const {
        int n = 0;
        for (const Entry& e : entries) n += e.kind == kind;
        return n;
    }

    void OnTriggerEnter(const Contact& c) override { Add("enter", c); }
    void OnTriggerStay(const Contact& c) override { Add("stay", c); }
    void OnTriggerExit(const Contact& c) override { Add("exit", c); }
    void OnCollisionEnter(const Contact& c) override { Add("collision", c); }

private:
    void Add(const char* kind, const Contact& c) {
        Entry e{kind, c.Other ? c.Other->Name() : "",
                c.ThisCollider ? c.ThisCollider->Owner().Name() : "",
                GetWorld().GetTime().PhysicsStepCount, c};
        entries.push_back(e);
        if (react) react(*this, e);
    }
};

}  // namespace Engine::PhysicsTest
