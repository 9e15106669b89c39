// A level-sized scene stepped 3000 times through the engine (objects, components, transform sync
// both ways, contact delivery to listeners) against the same bodies stepped with Box2D alone.
// Every body is kept awake in both, so neither side gains from sleeping.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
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
#include "pairs.hpp"

namespace {

using Engine::Vec2;

// The length of one timed iteration on both sides; EngineSteps also compares the engine's own step
// count with it.
constexpr int kSteps = 3000;
constexpr float kGravity = -9.81f;
// BuildEngineLevel sets friction on the wheels alone and leaves the rest at the engine's default,
// while RawFixture has to be given a value. If the two drift apart, the sides simulate different
// scenes.
constexpr float kFriction = 0.4f;  // the colliders' default
constexpr float kWheelRadius = 0.4f;
constexpr float kMotorDegrees = -360;  // rolls to the right
constexpr float kMotorTorque = 2500;
constexpr float kPi = 3.14159265358979f;

// What both sides build: the same pieces in the same order.
struct Piece {
    enum Kind { Box, Circle, Slope } kind;
    Vec2 at;
    Vec2 size;  // box: width and height; circle: diameter in x; slope: width and height
    bool dynamic;
    bool trigger;
};

// Two sines added, so the height stays within 1.1 m of zero. The ground and the pieces placed over
// it share this function; changing it moves both together.
float TerrainHeight(float x) {
    return 0.8f * std::sin(x * 0.15f) + 0.3f * std::sin(x * 0.7f);
}

// Rolling ground from x = -40 to 200 m, with a wall at each end to keep everything on it.
std::vector<Vec2> TerrainPoints() {
    // The points run from left to right, 123 in all: a wall top, 121 ground points two metres
    // apart, and the other wall top. BuildRawLevel depends on this order when it reverses them.
    std::vector<Vec2> points{{-42, 10}};
    for (int i = 0; i <= 120; ++i) {
        float x = -40 + static_cast<float>(i) * 2;
        points.push_back({x, TerrainHeight(x)});
    }
    points.push_back({202, 10});
    return points;
}

std::vector<Piece> LevelPieces() {
    std::vector<Piece> pieces;
    // With the terrain, 20 static pieces: 14 platforms over the car's road and 5 star
    // triggers on it.
    for (int i = 0; i < 14; ++i) {
        float x = -30 + static_cast<float>(i) * 12;
        // The platform's centre is 3.5 m above the ground height at x and it is 0.4 m thick, so
        // its top is at 3.7 m. The block heights below are worked out from that.
        pieces.push_back({Piece::Box, {x, TerrainHeight(x) + 3.5f}, {4, 0.4f}, false, false});
    }
    for (int i = 0; i < 5; ++i) {
        float x = -20 + static_cast<float>(i) * 9;
        pieces.push_back({Piece::Box, {x, TerrainHeight(x) + 1.2f}, {1, 1}, false, true});
    }
    // 40 blocks in piles of four on the first ten platforms; some fall on the road.
    for (int i = 0; i < 40; ++i) {
        // Slots 0 and 1 form the lower row of a pile, 2 and 3 the upper one. For i = 7, pile is 1
        // and slot is 3: right column, upper row.
        int pile = i / 4, slot = i % 4;
        float x = -30.55f + static_cast<float>(pile) * 12 + static_cast<float>(slot % 2) * 1.1f;
        // The argument undoes the column offset, giving the platform's own centre (-30 for pile 0,
        // whether x is -30.55 or -29.45), so a whole pile shares one base height. The lower row's
        // underside is at 4.2 - 0.45 = 3.75 m, just clear of the platform top at 3.7 m, and the
        // rows are 1 m apart for pieces 0.9 m high, so nothing starts overlapped.
        float y = TerrainHeight(x + 0.55f - static_cast<float>(slot % 2) * 1.1f) + 4.2f +
                  static_cast<float>(slot / 2) * 1.0f;
        Piece::Kind kind = i % 3 == 0 ? Piece::Circle : i % 3 == 1 ? Piece::Box : Piece::Slope;
        pieces.push_back({kind, {x, y}, {0.9f, 0.9f}, true, false});
    }
    return pieces;
}

// A right triangle listed counter-clockwise with its right angle at the lower right. The origin is
// the middle of its bounding box, not its centre of mass.
std::vector<Vec2> SlopePoints(Vec2 size) {
    return {{-size.x / 2, -size.y / 2}, {size.x / 2, -size.y / 2}, {size.x / 2, size.y / 2}};
}

// The wheels start with their undersides at 3 - 0.5 - 0.4 = 2.1 m, above the ground there, so the
// car drops before it rolls.
const Vec2 kCarAt{-36, 3};
const Vec2 kWheelOffsets[2] = {{-0.8f, -0.5f}, {0.8f, -0.5f}};

// ---- the engine ----

// What a level block does on every contact: look at the other side, keep a tally.
class Tally : public Engine::Component, public Engine::ContactListener {
public:
    int touches = 0;
    void OnCollisionEnter(const Engine::Contact& c) override { touches += c.Other ? 1 : 0; }
    void OnTriggerEnter(const Engine::Contact& c) override { touches += c.Other ? 1 : 0; }
    void OnTriggerStay(const Engine::Contact& c) override { touches += c.Other ? 1 : 0; }
};

// The car's drive: the motor setting handed to every wheel at every physics step.
class Drive : public Engine::Component {
public:
    // Borrowed pointers to the joints on the same car, filled in by BuildEngineLevel.
    std::vector<Engine::WheelJoint*> wheels;
    // The values are the same at each call. The baseline sets its motor once, in the joint
    // definition, so these repeated calls count towards the engine's cost.
    void OnFixedUpdate() override {
        for (Engine::WheelJoint* w : wheels) {
            w->SetMaxMotorTorque(kMotorTorque);
            w->SetMotorSpeed(kMotorDegrees);
            w->SetMotorEnabled(true);
        }
    }
};

void BuildEngineLevel(Engine::World& world) {
    using namespace Engine;
    world.AddSystem(std::make_unique<Physics>(Vec2{0, kGravity}));
    Object* terrain = world.CreateObject("terrain");
    terrain->AddComponent<ChainCollider>()->SetPoints(TerrainPoints());
    for (const Piece& p : LevelPieces()) {
        // EngineSteps finds the moving blocks by this name, so the average height leaves out
        // platforms and triggers.
        Object* o = world.CreateObject(p.dynamic ? "block" : "piece");
        o->SetPosition(p.at);
        world.BeginBatch();  // everything set before the body is made, as a template copy does
        Collider* c = nullptr;
        switch (p.kind) {
            case Piece::Box: {
                auto* box = o->AddComponent<BoxCollider>();
                box->SetSize(p.size);
                c = box;
                break;
            }
            case Piece::Circle: {
                auto* circle = o->AddComponent<CircleCollider>();
                circle->SetRadius(p.size.x / 2);
                c = circle;
                break;
            }
            case Piece::Slope: {
                auto* slope = o->AddComponent<PolygonCollider>();
                slope->SetPoints(SlopePoints(p.size));
                c = slope;
                break;
            }
        }
        c->SetIsTrigger(p.trigger);
        if (p.dynamic) {
            o->AddComponent<Rigidbody>()->SetKeepAwake(true);
            o->AddComponent<Tally>();
        } else if (p.trigger) {
            o->AddComponent<Tally>();
        }
        world.EndBatch();
    }
    Object* car = world.CreateObject("car");
    car->SetPosition(kCarAt);
    car->AddComponent<Rigidbody>()->SetKeepAwake(true);
    car->AddComponent<BoxCollider>()->SetSize({2, 0.5f});
    car->AddComponent<Tally>();
    auto* drive = car->AddComponent<Drive>();
    for (Vec2 offset : kWheelOffsets) {
        // The wheel is a child of the car, so its position is given relative to it; the baseline
        // adds kCarAt itself.
        Object* w = world.CreateObject("wheel", car);
        w->SetLocalPosition(offset);
        auto* rb = w->AddComponent<Rigidbody>();
        rb->SetKeepAwake(true);
        auto* circle = w->AddComponent<CircleCollider>();
        circle->SetRadius(kWheelRadius);
        circle->SetFriction(1);
        auto* joint = car->AddComponent<WheelJoint>();
        joint->SetConnectedBody(rb);
        drive->wheels.push_back(joint);
    }
}

// Each iteration builds a fresh world and steps it from the same start. Building, checking and
// destroying happen with the clock paused, so only the steps are timed.
void EngineSteps(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<Engine::World>();
        BuildEngineLevel(*world);
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) world->RunFrame(Engine::Time::FixedDeltaTime);
        state.PauseTiming();
        // RunFrame is handed a time, not a step count. The baseline makes exactly kSteps steps, so
        // any other number here would make the ratio meaningless.
        if (world->GetTime().PhysicsStepCount != kSteps) state.SkipWithError("steps missed");
        // Where things ended, to be compared with the baseline's: the same scene both sides.
        float sum = 0;
        int blocks = 0;
        for (const Engine::Object* o : world->Roots()) {
            if (o->Name() == "car") state.counters["car_x"] = o->Position().x;
            // The comma keeps both the sum and the count under the if.
            if (o->Name() == "block") sum += o->Position().y, ++blocks;
        }
        state.counters["blocks_y"] = sum / static_cast<float>(blocks);
        // Destroyed while the clock is paused, or the teardown would be timed. Timing has to be
        // resumed before the loop goes round, as the library expects a running timer there.
        world.reset();
        state.ResumeTiming();
    }
}

// ---- Box2D alone ----

b2Body* RawBody(b2World& world, Vec2 at, bool dynamic) {
    b2BodyDef def;
    def.type = dynamic ? b2_dynamicBody : b2_staticBody;
    def.position.Set(at.x, at.y);
    def.allowSleep = false;
    return world.CreateBody(&def);
}

// CreateFixture copies the shape, so callers can pass one that lives on their stack.
void RawFixture(b2Body* body, const b2Shape& shape, float friction, bool sensor) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 1;
    def.friction = friction;
    def.isSensor = sensor;
    body->CreateFixture(&def);
}

// The bodies belong to the b2World, so these pointers are good only until it is destroyed.
struct RawLevel {
    b2Body* car = nullptr;
    std::vector<b2Body*> blocks;
};

RawLevel BuildRawLevel(b2World& world) {
    RawLevel level;
    // Box2D chains collide on the right of each edge: ground goes from right to left.
    std::vector<Vec2> terrain = TerrainPoints();
    std::vector<b2Vec2> points;
    for (auto it = terrain.rbegin(); it != terrain.rend(); ++it) points.push_back({it->x, it->y});
    b2ChainShape chain;
    int32 n = static_cast<int32>(points.size());
    // The last two arguments are ghost vertices, which Box2D uses to smooth collisions at the
    // chain's ends. Each carries the end edge on in a straight line: from (200, about -0.5) to
    // (202, 10), the ghost is at about (204, 20.5).
    chain.CreateChain(points.data(), n, points[0] + (points[0] - points[1]),
                      points[n - 1] + (points[n - 1] - points[n - 2]));
    RawFixture(RawBody(world, {0, 0}, false), chain, kFriction, false);
    for (const Piece& p : LevelPieces()) {
        b2Body* body = RawBody(world, p.at, p.dynamic);
        if (p.dynamic) level.blocks.push_back(body);
        switch (p.kind) {
            case Piece::Box: {
                b2PolygonShape box;
                // SetAsBox takes half sizes: a 4 x 0.4 platform becomes 2 and 0.2.
                box.SetAsBox(p.size.x / 2, p.size.y / 2);
                RawFixture(body, box, kFriction, p.trigger);
                break;
            }
            case Piece::Circle: {
                b2CircleShape circle;
                circle.m_radius = p.size.x / 2;
                RawFixture(body, circle, kFriction, p.trigger);
                break;
            }
            case Piece::Slope: {
                std::vector<b2Vec2> corners;
                for (Vec2 c : SlopePoints(p.size)) corners.push_back({c.x, c.y});
                b2PolygonShape slope;
                slope.Set(corners.data(), static_cast<int32>(corners.size()));
                RawFixture(body, slope, kFriction, p.trigger);
                break;
            }
        }
    }
    b2Body* car = RawBody(world, kCarAt, true);
    b2PolygonShape carShape;
    carShape.SetAsBox(1, 0.25f);
    RawFixture(car, carShape, kFriction, false);
    for (Vec2 offset : kWheelOffsets) {
        b2Body* wheel = RawBody(world, kCarAt + offset, true);
        b2CircleShape circle;
        circle.m_radius = kWheelRadius;
        RawFixture(wheel, circle, 1, false);
        b2WheelJointDef def;
        // The joint is anchored at the wheel's centre, and the vertical axis is the line its
        // suspension moves along.
        def.Initialize(car, wheel, wheel->GetPosition(), {0, 1});
        def.enableMotor = true;
        // Box2D wants radians per second: -360 degrees becomes about -6.28, one clockwise turn a
        // second.
        def.motorSpeed = kMotorDegrees * kPi / 180;
        def.maxMotorTorque = kMotorTorque;
        // Turns 4 Hz and a damping ratio of 0.7 into stiffness and damping using the masses of
        // both bodies, so the car and the wheel must have their fixtures by now.
        b2LinearStiffness(def.stiffness, def.damping, 4, 0.7f, car, wheel);
        world.CreateJoint(&def);
    }
    level.car = car;
    return level;
}

void RawSteps(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0, kGravity));
        RawLevel level = BuildRawLevel(*world);
        state.ResumeTiming();
        // The step length and iteration counts come from the engine's own constants, so the solver
        // is asked for the same work on both sides.
        for (int i = 0; i < kSteps; ++i)
            world->Step(static_cast<float>(Engine::Time::FixedDeltaTime),
                        Engine::Physics::VelocityIterations, Engine::Physics::PositionIterations);
        state.PauseTiming();
        float sum = 0;
        // Read before the world is reset, while the body pointers are still valid.
        for (const b2Body* b : level.blocks) sum += b->GetPosition().y;
        state.counters["car_x"] = level.car->GetPosition().x;
        state.counters["blocks_y"] = sum / static_cast<float>(level.blocks.size());
        world.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(RawSteps)->Name("physics_steps/baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(EngineSteps)->Name("physics_steps/measured")->Unit(benchmark::kMillisecond);
// The engine may take at most a tenth longer than Box2D alone: 220 ms against a baseline of 200 ms
// is just within the target.
NR_BENCH_TARGET("physics_steps", 1.1);
