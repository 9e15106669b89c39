// A played level: one second of Game mode of the busiest level with 30 extra blocks, through the
// whole engine (objects, components, the level's followers, the event pump, contacts) against
// the same bodies stepped by Box2D alone; and the peak memory of the game playing that level
// through to its win window in a full-HD window against an empty SDL2 window of the same size.
//
// The busiest level of the forty is level 26: twelve crates of its own, the biggest barrel its
// solution places and three stars (level 40 comes next, with six crates, three placed blocks, four
// stars and a circling one); moving bodies are what a step costs. The memory pair plays level 4,
// whose solution reaches its win window within the run's frames.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/audio_controller.hpp"
#include "core/events/notifier_events.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/input/input.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/circle_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/polygon_collider.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_joint.hpp"
#include "engine/scene/scene_system.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/car_engine.hpp"
#include "level/level.hpp"
#include "level/level_config.hpp"
#include "pairs.hpp"

extern char** environ;

namespace {

using Engine::Vec2;

constexpr int kLevel = 26;
constexpr int kMemoryLevel = 4;
constexpr int kFrames = 60;  // one second at 60 frames a second
constexpr int kSteps = 50;   // the physics steps of that second
constexpr double kFrame = 1.0 / 60;
constexpr float kPi = 3.14159265358979f;
const Vec2 kScreen{1920, 1080};
// Where the solution holds the right drive button (screen pixels).
const Vec2 kDriveRight{1730, 890};

// ---- the engine ----

// The game's configuration and progress record in a scratch data folder, for the whole run.
class GameSetup {
public:
    GameSetup() {
        _folder = std::filesystem::temp_directory_path() /
                  ("nutty-bench-level-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        Engine::Log::SetFilter(Engine::Log::Level::Error);
        Engine::LaunchOptions::Set("level", std::to_string(kLevel));
        Engine::Prefs::Open(_folder);
        Game::ResetForTests();
        _ready = Game::Init(&_error);
    }
    ~GameSetup() {
        Game::ResetForTests();
        Engine::Prefs::Close();
        Engine::LaunchOptions::ClearValues();
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }
    bool Ready() const { return _ready; }
    const std::string& Error() const { return _error; }

private:
    std::filesystem::path _folder;
    std::string _error;
    bool _ready = false;
};

// The barrel the level's solution places, and 30 blocks in four rows above the level's crates
// (they stand 2.4 m high on the ground, whose top is at y = -2.4 m), clear of the car's start and
// of each other: small pieces in the two lower rows, boards and balls above them.
struct ExtraBlock {
    const char* path;
    Vec2 at;  // world metres
};

constexpr int kBusyBlocks = 30;

std::vector<ExtraBlock> BusyBlocks() {
    std::vector<ExtraBlock> blocks{{"blocks/barrel_2.json", {-0.9f, -1.8f}}};
    const char* small[] = {"blocks/box_0.json", "blocks/ball_0.json", "blocks/left_slope_0.json",
                           "blocks/box_1.json", "blocks/right_slope_0.json"};
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 10; ++i)
            blocks.push_back(
                {small[(i + row) % 5],
                 {-5.5f + static_cast<float>(i) * 1.4f + 0.5f * static_cast<float>(row),
                  0.7f + 1.1f * static_cast<float>(row)}});
    for (int i = 0; i < 5; ++i)
        blocks.push_back({"blocks/board_0.json", {-5 + static_cast<float>(i) * 2.8f, 2.9f}});
    for (int i = 0; i < 5; ++i)
        blocks.push_back({"blocks/ball_1.json", {-4.6f + static_cast<float>(i) * 2.8f, 3.8f}});
    return blocks;
}

// `count` blocks for the pairs that scale: the barrel, then 0.6 m boxes and balls 0.65 m apart,
// 28 to a row across the ground, from just above the crates upwards. The rows fall together and
// pile on the crates, the car and each other as the second goes on.
std::vector<ExtraBlock> ManyBlocks(int count) {
    if (count == kBusyBlocks) return BusyBlocks();
    std::vector<ExtraBlock> blocks{{"blocks/barrel_2.json", {-0.9f, -1.8f}}};
    for (int i = 0; static_cast<int>(blocks.size()) < count; ++i)
        blocks.push_back({i % 2 ? "blocks/ball_0.json" : "blocks/box_0.json",
                          {-8.8f + static_cast<float>(i % 28) * 0.65f,
                           0.7f + static_cast<float>(i / 28) * 0.65f}});
    return blocks;
}

// A block dropped above this height (the band the blocks keep, in the items' space) is removed
// as the player's would be: higher ones are placed here and lifted once they are kept.
constexpr float kPlaceTop = 4.2f;

// A Level scene as the game runs it, minus the drawing: the systems the level needs, the event
// pump and the audio controller made before the scene as at start-up.
struct EngineLevel {
    int blocks = kBusyBlocks;
    std::unique_ptr<Engine::World> world;
    Engine::Input* input = nullptr;
    std::string error;

    bool Build() {
        world.reset();
        Core::NotifierEvents::DeliverPass();  // nothing of the previous scene reaches this one
        world = std::make_unique<Engine::World>();
        input = &static_cast<Engine::InputSystem*>(
                     world->AddSystem(std::make_unique<Engine::InputSystem>()))
                     ->State();
        input->SetScreenSize(kScreen);
        world->AddSystem(std::make_unique<Engine::EventSystem>());
        auto* scenes = static_cast<Engine::SceneSystem*>(
            world->AddSystem(std::make_unique<Engine::SceneSystem>()));
        world->AddSystem(std::make_unique<Engine::Physics>());
        world->AddSystem(std::make_unique<Engine::AudioSystem>(Engine::AudioSystem::Output::None));
        Core::NotifierEvents::Init();
        if (!scenes->LoadNow(*world, "Level", &error)) return false;
        AudioController::ResetForTests();
        AudioController::Init();
        world->RunFrame(kFrame);  // the level's first frame: its layout and car are in place
        auto* layout = world->FindComponent<LevelConfig>();
        if (!layout || !layout->Items()) {
            error = "the level has no layout with an items container";
            return false;
        }
        Engine::Object* items = layout->Items();
        std::vector<std::pair<Engine::Weak<Engine::Object>, Vec2>> lifted;
        for (const ExtraBlock& b : ManyBlocks(blocks)) {
            auto t = Engine::Template::Load(b.path, &error);
            if (!t) return false;
            const Vec2 at = b.at - items->Position();
            // Static in Edit mode: blocks placed at the same spot do not push each other.
            Engine::Object* o = t->Instantiate(*world, items, {at.x, std::min(at.y, kPlaceTop)});
            if (at.y > kPlaceTop) lifted.emplace_back(o, at);
        }
        world->RunFrame(kFrame);  // the new blocks' creation settles in Edit mode
        for (auto& [block, at] : lifted)
            if (Engine::Object* o = block.Get()) o->SetLocalPosition(at);
        world->RunFrame(kFrame);
        Level::EventSwitchMode.Register(Level::State::Game);
        world->RunFrame(kFrame);  // delivered: every body has its Game type
        // The player holds the drive button from here on; the press reaches the car's engine
        // within the first frames of the measured second.
        Engine::InputEvent down;
        down.type = Engine::InputEvent::Type::PointerDown;
        down.position = kDriveRight;
        input->Queue(down);
        return true;
    }

    void Destroy() {
        world.reset();
        Core::NotifierEvents::DeliverPass();
        AudioController::ResetForTests();
    }
};

// What a second did: the bodies and contacts of Box2D's world at its end, the steps taken, and
// the milliseconds Box2D's own step took in all (its profile, the same clock on both sides).
void CountWork(benchmark::State& state, const b2World& world, double steps, double stepMs) {
    state.counters["bodies"] = world.GetBodyCount();
    state.counters["contacts"] = world.GetContactCount();
    state.counters["b2_step_ms"] = stepMs;
    state.counters["tree_height"] = world.GetTreeHeight();
    int awake = 0;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        awake += b->GetType() == b2_dynamicBody && b->IsAwake();
    state.counters["awake"] = awake;
    state.counters["steps"] = steps;
    // How many contacts stand next to the one before them in Box2D's list, in memory: each
    // step walks the list several times, and scattered contacts cost it cache misses.
    double near = 0, pairs = 0;
    const b2Contact* previous = nullptr;
    for (const b2Contact* c = world.GetContactList(); c; previous = c, c = c->GetNext()) {
        if (!previous) continue;
        const auto apart =
            reinterpret_cast<std::uintptr_t>(c) - reinterpret_cast<std::uintptr_t>(previous);
        near += apart + 1024 < 2048;  // within 1 KiB either way
        pairs += 1;
    }
    state.counters["contacts_near"] = pairs > 0 ? near / pairs : 1;
}

void EngineSecond(benchmark::State& state, int blocks) {
    GameSetup game;
    if (!game.Ready()) {
        state.SkipWithError(("the game configuration: " + game.Error()).c_str());
        return;
    }
    EngineLevel level;
    level.blocks = blocks;
    for (auto _ : state) {
        state.PauseTiming();
        if (!level.Build()) {
            state.SkipWithError(("the level scene: " + level.error).c_str());
            break;
        }
        std::int64_t before = level.world->GetTime().PhysicsStepCount;
        // Sounds still playing from the level's opening and the blocks' placing: their ends
        // fall within the measured second.
        state.counters["sounds_at_start"] = AudioController::PlayingSounds();
        const b2World& b2 = level.world->GetSystem<Engine::Physics>()->Internal().B2();
        double stepMs = 0;
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            const std::int64_t steps = level.world->GetTime().PhysicsStepCount;
            level.world->RunFrame(kFrame);
            // A frame of 1/60 s takes at most one step of 1/50 s.
            if (level.world->GetTime().PhysicsStepCount != steps) stepMs += b2.GetProfile().step;
        }
        state.PauseTiming();
        CountWork(state, b2, static_cast<double>(level.world->GetTime().PhysicsStepCount - before),
                  stepMs);
        // Where the car got to, to be compared with the baseline's: the same second both sides.
        if (auto* car = level.world->FindComponent<CarEngine>())
            state.counters["car_x"] = car->Owner().Position().x;
        level.Destroy();
        state.ResumeTiming();
    }
}

// ---- Box2D alone, with the bodies read from the engine's scene ----

struct RawShape {
    enum Kind { Box, Circle, Polygon } kind;
    Vec2 size;                 // box: full width and height, scaled; circle: radius in x
    Vec2 centre;               // in the body's space, metres
    std::vector<Vec2> points;  // polygon corners in the body's space
    float friction, restitution, density;
    bool sensor;
};

struct RawBodyDesc {
    b2BodyType type;
    Vec2 at;
    float angle;  // radians
    bool awake, fixedRotation;
    float gravityScale, linearDamping, angularDamping;
    std::vector<RawShape> shapes;
};

struct RawJointDesc {
    int body, wheel;                                  // indices into the bodies
    Vec2 anchor;                                      // world metres
    Vec2 axis;                                        // world
    float frequency, damping, motorSpeed, maxTorque;  // hertz, ratio, radians/s, newton-metres
};

struct RawScene {
    std::vector<RawBodyDesc> bodies;
    std::vector<RawJointDesc> joints;
};

Vec2 Rotated(Vec2 v, float degrees) {
    float r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// A point of `object`'s space in the space of the body standing at `origin` turned by `angle`.
Vec2 InBody(const Engine::Object& object, Vec2 local, Vec2 origin, float angle) {
    Vec2 scale = object.LossyScale();
    Vec2 world =
        object.Position() + Rotated({local.x * scale.x, local.y * scale.y}, object.Rotation());
    return Rotated(world - origin, -angle);
}

void Walk(const Engine::Object& object, std::vector<const Engine::Object*>& out) {
    out.push_back(&object);
    for (const Engine::Object* child : object.Children())
        if (child->ActiveInHierarchy()) Walk(*child, out);
}

// Reads every enabled collider, body and wheel joint of the scene as it stands now.
RawScene ReadScene(Engine::World& world) {
    RawScene scene;
    std::vector<const Engine::Object*> objects;
    for (const Engine::Object* root : world.Roots())
        if (root->ActiveInHierarchy()) Walk(*root, objects);
    std::unordered_map<const Engine::Rigidbody*, int> bodyIndex;
    auto bodyOf = [&](const Engine::Rigidbody* rb) {
        auto found = bodyIndex.find(rb);
        if (found != bodyIndex.end()) return found->second;
        const Engine::Object& o = rb->Owner();
        RawBodyDesc d;
        d.type = rb->Type() == Engine::BodyType::Dynamic     ? b2_dynamicBody
                 : rb->Type() == Engine::BodyType::Kinematic ? b2_kinematicBody
                                                             : b2_staticBody;
        d.at = o.Position();
        d.angle = o.Rotation() * kPi / 180;
        d.awake = rb->KeepAwake();
        d.fixedRotation = rb->FixedRotation();
        d.gravityScale = rb->GravityScale();
        d.linearDamping = rb->LinearDamping();
        d.angularDamping = rb->AngularDamping();
        scene.bodies.push_back(d);
        return bodyIndex[rb] = static_cast<int>(scene.bodies.size()) - 1;
    };
    for (const Engine::Object* o : objects) {
        for (const Engine::Collider* c : o->GetComponents<Engine::Collider>()) {
            if (!c->Enabled()) continue;
            int index;
            if (const Engine::Rigidbody* rb = c->AttachedRigidbody()) {
                index = bodyOf(rb);
            } else {  // a collider of its own is a static body where its object is
                scene.bodies.push_back({b2_staticBody,
                                        o->Position(),
                                        o->Rotation() * kPi / 180,
                                        false,
                                        false,
                                        1,
                                        0,
                                        0,
                                        {}});
                index = static_cast<int>(scene.bodies.size()) - 1;
            }
            RawBodyDesc& body = scene.bodies[static_cast<std::size_t>(index)];
            RawShape s{RawShape::Box, {}, {}, {}, c->Friction(), c->Bounciness(), c->Density(),
                       c->IsTrigger()};
            Vec2 scale = o->LossyScale();
            s.centre = InBody(*o, c->Offset(), body.at, body.angle * 180 / kPi);
            if (auto* box = dynamic_cast<const Engine::BoxCollider*>(c)) {
                s.size = {box->Size().x * std::abs(scale.x), box->Size().y * std::abs(scale.y)};
            } else if (auto* circle = dynamic_cast<const Engine::CircleCollider*>(c)) {
                s.kind = RawShape::Circle;
                s.size = {circle->Radius() * std::max(std::abs(scale.x), std::abs(scale.y)), 0};
            } else if (auto* polygon = dynamic_cast<const Engine::PolygonCollider*>(c)) {
                s.kind = RawShape::Polygon;
                for (Vec2 p : polygon->Points())
                    s.points.push_back(
                        InBody(*o, p + c->Offset(), body.at, body.angle * 180 / kPi));
            } else {
                continue;  // the level has no chains
            }
            body.shapes.push_back(std::move(s));
        }
    }
    for (const Engine::Object* o : objects) {
        for (const Engine::WheelJoint* j : o->GetComponents<Engine::WheelJoint>()) {
            const Engine::Rigidbody* wheel = j->ConnectedBody().Get();
            const auto* own = o->GetComponent<Engine::Rigidbody>();
            if (!j->Enabled() || !wheel || !own) continue;
            RawJointDesc d;
            d.body = bodyOf(own);
            d.wheel = bodyOf(wheel);
            const Engine::Object& w = wheel->Owner();
            Vec2 scale = w.LossyScale();
            d.anchor = w.Position() +
                       Rotated({j->Anchor().x * scale.x, j->Anchor().y * scale.y}, w.Rotation());
            Vec2 axis = Rotated({j->Axis().x * o->LossyScale().x, j->Axis().y * o->LossyScale().y},
                                o->Rotation());
            float length = std::hypot(axis.x, axis.y);
            d.axis = {axis.x / length, axis.y / length};
            d.frequency = j->Frequency();
            d.damping = j->DampingRatio();
            d.motorSpeed = j->MotorSpeed() * kPi / 180;
            d.maxTorque = j->MaxMotorTorque();
            scene.joints.push_back(d);
        }
    }
    return scene;
}

void BuildRaw(b2World& world, const RawScene& scene) {
    std::vector<b2Body*> bodies;
    for (const RawBodyDesc& d : scene.bodies) {
        b2BodyDef def;
        def.type = d.type;
        def.position.Set(d.at.x, d.at.y);
        def.angle = d.angle;
        def.allowSleep = !d.awake;
        def.fixedRotation = d.fixedRotation;
        def.gravityScale = d.gravityScale;
        def.linearDamping = d.linearDamping;
        def.angularDamping = d.angularDamping;
        b2Body* body = world.CreateBody(&def);
        for (const RawShape& s : d.shapes) {
            b2PolygonShape polygon;
            b2CircleShape circle;
            b2FixtureDef f;
            switch (s.kind) {
                case RawShape::Box:
                    polygon.SetAsBox(s.size.x / 2, s.size.y / 2, {s.centre.x, s.centre.y}, 0);
                    f.shape = &polygon;
                    break;
                case RawShape::Circle:
                    circle.m_radius = s.size.x;
                    circle.m_p.Set(s.centre.x, s.centre.y);
                    f.shape = &circle;
                    break;
                case RawShape::Polygon: {
                    std::vector<b2Vec2> corners;
                    for (Vec2 p : s.points) corners.push_back({p.x, p.y});
                    polygon.Set(corners.data(), static_cast<int32>(corners.size()));
                    f.shape = &polygon;
                    break;
                }
            }
            f.friction = s.friction;
            f.restitution = s.restitution;
            f.density = s.density;
            f.isSensor = s.sensor;
            body->CreateFixture(&f);
        }
        bodies.push_back(body);
    }
    for (const RawJointDesc& j : scene.joints) {
        b2Body* a = bodies[static_cast<std::size_t>(j.body)];
        b2Body* b = bodies[static_cast<std::size_t>(j.wheel)];
        b2WheelJointDef def;
        def.Initialize(a, b, {j.anchor.x, j.anchor.y}, {j.axis.x, j.axis.y});
        def.enableMotor = true;
        def.motorSpeed = j.motorSpeed;
        def.maxMotorTorque = j.maxTorque;
        b2LinearStiffness(def.stiffness, def.damping, j.frequency, j.damping, a, b);
        world.CreateJoint(&def);
    }
}

// The scene as Game mode begins, with the motors as the held drive button sets them.
bool ReadEngineScene(RawScene& out, int blocks, std::string& error) {
    GameSetup game;
    if (!game.Ready()) {
        error = game.Error();
        return false;
    }
    EngineLevel level;
    level.blocks = blocks;
    if (!level.Build()) {
        error = level.error;
        return false;
    }
    out = ReadScene(*level.world);
    for (int i = 0; i < 5; ++i) level.world->RunFrame(kFrame);
    RawScene driving = ReadScene(*level.world);
    level.Destroy();
    if (driving.joints.size() != out.joints.size()) {
        error = "the car's wheel joints changed";
        return false;
    }
    for (std::size_t i = 0; i < out.joints.size(); ++i) {
        out.joints[i].motorSpeed = driving.joints[i].motorSpeed;
        out.joints[i].maxTorque = driving.joints[i].maxTorque;
    }
    return true;
}

void RawSecond(benchmark::State& state, int blocks) {
    RawScene scene;
    std::string error;
    if (!ReadEngineScene(scene, blocks, error)) {
        state.SkipWithError(("the level scene: " + error).c_str());
        return;
    }
    int dynamic = 0;
    for (const RawBodyDesc& b : scene.bodies) dynamic += b.type == b2_dynamicBody;
    state.counters["dynamic"] = dynamic;
    state.counters["joints"] = static_cast<double>(scene.joints.size());
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
        BuildRaw(*world, scene);
        double stepMs = 0;
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) {
            world->Step(1.0f / 50, Engine::Physics::VelocityIterations,
                        Engine::Physics::PositionIterations);
            stepMs += world->GetProfile().step;
        }
        state.PauseTiming();
        if (!scene.joints.empty()) {
            const b2Body* car = world->GetBodyList();  // the list is newest first
            int index = static_cast<int>(scene.bodies.size()) - 1;
            for (; car && index != scene.joints.front().body; car = car->GetNext()) --index;
            if (car) state.counters["car_x"] = car->GetPosition().x;
        }
        CountWork(state, *world, kSteps, stepMs);
        world.reset();
        state.ResumeTiming();
    }
}

// ---- peak memory of a played level ----

// Runs the program to its end; its peak resident set in kilobytes, or -1 if it failed.
long PeakKilobytes(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;  // kilobytes on Linux
}

// The peak kilobytes are handed to the pair as the iteration's "time" (manual time), so the
// ratio printed for the pair is the ratio of the peaks; the time column reads as kilobytes.
void ReportPeak(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        long kb = PeakKilobytes(args);
        if (kb <= 0) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(static_cast<double>(kb));
        state.counters["peak_kb"] = static_cast<double>(kb);
    }
}

void MemoryBaseline(benchmark::State& state) {
    ReportPeak(state, {NR_EMPTY_WINDOW_EXE, "1920x1080"});
}

void MemoryMeasured(benchmark::State& state) {
    std::string data = (std::filesystem::temp_directory_path() /
                        ("nutty-bench-memory-" + std::to_string(::getpid())))
                           .string();
    std::string solution = std::string(NR_CONTENT_DIR) + "/levels/level_0" +
                           std::to_string(kMemoryLevel) + ".solution.json";
    // A window runs on the real clock at about 60 frames a second: the solution reaches the
    // finish after about five seconds, and 420 frames take the run through the win window's
    // arrival on any machine, fast or slow.
    ReportPeak(state,
               {NR_GAME_EXE, "--scene", "Level", "--level", std::to_string(kMemoryLevel), "--size",
                "1920x1080", "--frames", "420", "--script", solution, "--data-dir", data});
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

}  // namespace

// The busiest level with 30 extra blocks, and the same level with 10, 100 and 1000 blocks: the
// engine's cost per body and per contact stays close to Box2D's own as the scene grows.
const bool registered = [] {
    const struct {
        const char* pair;
        int blocks;
        double target;
    } pairs[] = {{"level_game_second", kBusyBlocks, 1.15},
                 {"level_blocks_10", 10, 1.15},
                 {"level_blocks_100", 100, 1.15},
                 {"level_blocks_1000", 1000, 1.1}};
    for (const auto& p : pairs) {
        const int blocks = p.blocks;
        benchmark::RegisterBenchmark((std::string(p.pair) + "/baseline").c_str(),
                                     [blocks](benchmark::State& s) { RawSecond(s, blocks); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string(p.pair) + "/measured").c_str(),
                                     [blocks](benchmark::State& s) { EngineSecond(s, blocks); })
            ->Unit(benchmark::kMillisecond);
        Bench::Targets()[p.pair] = p.target;
    }
    return true;
}();

BENCHMARK(MemoryBaseline)
    ->Name("level_memory/baseline")
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(3);
BENCHMARK(MemoryMeasured)
    ->Name("level_memory/measured")
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(3);
NR_BENCH_TARGET("level_memory", 1.4);
