// A headless Level scene for the level tests: physics, input, pointer routing and silent audio,
// the event pump made first (as at start-up), the game configuration and a fresh progress record,
// the real content templates, and helpers that run real frames and switch modes through the
// mode event. Reactions to an event run at the next frame's delivery pass.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "audio/audio_controller.hpp"
#include "core/events/notifier_events.hpp"
#include "engine/audio/audio_channel.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/data/template.hpp"
#include "engine/input/input.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/physics/box_collider.hpp"
#include "engine/physics/chain_collider.hpp"
#include "engine/physics/circle_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/level.hpp"
#include "level/part_car.hpp"
#include "support/temp_folder.hpp"

namespace LevelTest {

constexpr double kFrame = 1.0 / 60;
constexpr Engine::Vec2 kScreen{1920, 1080};

class LevelScene : public ::testing::Test {
protected:
    explicit LevelScene(Engine::Vec2 gravity = {0, -9.81f}) : _gravity(gravity) {}

    void SetUp() override {
        Core::NotifierEvents::DeliverPass();  // nothing of an earlier test reaches this one
        ASSERT_TRUE(Engine::Prefs::Open(folder / "data"));
        std::string error;
        ASSERT_TRUE(Game::Init(&error)) << error;

        NewWorld();
    }

    // A fresh scene (the previous one goes first, with whatever it had registered), for tables
    // of cases that each need their own.
    void NewWorld() {
        world.reset();
        Core::NotifierEvents::DeliverPass();
        world = std::make_unique<Engine::World>();
        physics = static_cast<Engine::Physics*>(
            world->AddSystem(std::make_unique<Engine::Physics>(_gravity)));
        input = &static_cast<Engine::InputSystem*>(
                     world->AddSystem(std::make_unique<Engine::InputSystem>()))
                     ->State();
        input->SetScreenSize(kScreen);
        world->AddSystem(std::make_unique<Engine::EventSystem>());
        world->AddSystem(std::make_unique<Engine::AudioSystem>(Engine::AudioSystem::Output::None));
        Core::NotifierEvents::Init();
        AudioController::ResetForTests();
        AudioController::Init();
    }

    void TearDown() override {
        world.reset();
        Core::NotifierEvents::DeliverPass();  // drops what the last frames registered
        Engine::Prefs::Close();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world->RunFrame(kFrame);
    }
    // Frames until `seconds` of scaled time have passed (rounded to whole frames).
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }
    // Frames until at least `count` more physics steps have been taken.
    void Steps(int count) {
        std::int64_t until = StepCount() + count;
        while (StepCount() < until) Frames(1);
    }
    std::int64_t StepCount() const { return world->GetTime().PhysicsStepCount; }

    // The mode event as a mode button registers it, and the frame that delivers it.
    void Switch(Level::State mode) {
        Level::EventSwitchMode.Register(mode);
        Frames(1);
    }

    // A copy of a content template at a world point (local to `parent` when given).
    Engine::Object* Spawn(const std::string& path, Engine::Vec2 at,
                          Engine::Object* parent = nullptr) {
        std::string error;
        auto t = Engine::Template::Load(path, &error);
        EXPECT_TRUE(t) << error;
        return t ? t->Instantiate(*world, parent, at) : nullptr;
    }
    // A template written here, for pieces whose fields a test sets.
    Engine::Object* SpawnJson(const std::string& name, const std::string& json,
                              Engine::Vec2 at = {}, Engine::Object* parent = nullptr) {
        std::string error;
        auto t =
            Engine::Template::FromJson("test/" + name + ".json", Engine::Json::parse(json), &error);
        EXPECT_TRUE(t) << error;
        return t ? t->Instantiate(*world, parent, at) : nullptr;
    }

    // Flat static ground along y, from x = -50 to 50 m.
    Engine::Object* Ground(float y = 0) {
        Engine::Object* o = world->CreateObject("Ground");
        o->SetPosition({0, y});
        o->AddComponent<Engine::ChainCollider>()->SetPoints({{-50, 0}, {50, 0}});
        return o;
    }
    // A dynamic ball, a part of the car when `carPart`; it keeps still until moved by code when
    // the scene has no gravity.
    Engine::Object* Ball(const std::string& name, Engine::Vec2 at, bool carPart,
                         float radius = 0.2f) {
        Engine::Object* o = world->CreateObject(name);
        o->SetPosition(at);
        auto* body = o->AddComponent<Engine::Rigidbody>();
        body->SetKeepAwake(true);
        o->AddComponent<Engine::CircleCollider>()->SetRadius(radius);
        if (carPart) o->AddComponent<PartCar>();
        return o;
    }
    Engine::Object* Canvas() {
        Engine::Object* o = world->CreateObject("Canvas");
        o->AddComponent<Engine::Canvas>();
        return o;
    }

    // The pointer, one event per frame as a hand gives them (screen pixels, top left origin).
    void Pointer(Engine::InputEvent::Type type, Engine::Vec2 at) {
        Engine::InputEvent e;
        e.type = type;
        e.position = at;
        input->Queue(e);
        Frames(1);
    }

    // The audio controller's channels that play this clip now.
    std::vector<Engine::AudioChannel*> Playing(const std::string& clipPath) const {
        std::vector<Engine::AudioChannel*> out;
        if (Engine::Object* o = AudioController::Object())
            for (auto* c : o->GetComponents<Engine::AudioChannel>())
                if (c->IsPlaying() && c->Clip() && c->Clip()->Path() == clipPath) out.push_back(c);
        return out;
    }

    Tests::TempFolder folder;
    std::unique_ptr<Engine::World> world;
    Engine::Physics* physics = nullptr;
    Engine::Input* input = nullptr;

private:
    Engine::Vec2 _gravity;
};

// Writes down every delivery of an event while it lives.
template <class... Args>
class Heard {
public:
    explicit Heard(Core::TypeEvent<Args...>& event)
        : _event(event),
          _handler(Core::BindLambda(this, [this](Core::HandlerParameter<Args>... arguments) {
              Values.emplace_back(arguments...);
          })) {
        _event.Subscribe(_handler);
    }
    ~Heard() { _event.Unsubscribe(_handler); }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;

    std::size_t Count() const { return Values.size(); }
    std::vector<std::tuple<Args...>> Values;

private:
    Core::TypeEvent<Args...>& _event;
    Core::Handler<Args...> _handler;
};

// A scene without gravity: pieces stay where tests put them.
class FloatingScene : public LevelScene {
protected:
    FloatingScene() : LevelScene({0, 0}) {}
};

}  // namespace LevelTest
