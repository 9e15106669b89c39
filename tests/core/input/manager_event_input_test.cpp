// Key events: held keys once a frame, presses in their first frame, only keys someone listens
// to, the plain-set rule when one of two handlers of a key leaves, and switching polling off.
#include "core/input/manager_event_input.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/notifier_events.hpp"
#include "engine/input/input.hpp"
#include "engine/world/world.hpp"

namespace {

using Engine::Key;
using testing::ElementsAre;
using testing::IsEmpty;

struct Listener {
    std::string Name;
    std::vector<std::string>* Journal;
    void OnKey() { Journal->push_back(Name); }
};

class ManagerEventInputTest : public testing::Test {
protected:
    void SetUp() override {
        Core::NotifierEvents::DeliverPass();
        world = std::make_unique<Engine::World>();
        input = &static_cast<Engine::InputSystem*>(
                     world->AddSystem(std::make_unique<Engine::InputSystem>()))
                     ->State();
        Core::NotifierEvents::Init();
        world->CreateObject("Keys")->AddComponent<Core::ManagerEventInput>();
    }
    void TearDown() override {
        for (auto& [key, l] : held)
            Core::ManagerEventInput::EventInputKey.Unsubscribe(key, Bind(l));
        for (auto& [key, l] : down)
            Core::ManagerEventInput::EventInputKeyDown.Unsubscribe(key, Bind(l));
        world.reset();
        Core::NotifierEvents::DeliverPass();
    }

    static Core::Handler<> Bind(Listener* l) { return Core::Bind<&Listener::OnKey>(l); }
    void Hold(Key key, Listener* l) {
        Core::ManagerEventInput::EventInputKey.Subscribe(key, Bind(l));
        held.emplace_back(key, l);
    }
    void Down(Key key, Listener* l) {
        Core::ManagerEventInput::EventInputKeyDown.Subscribe(key, Bind(l));
        down.emplace_back(key, l);
    }
    void Send(Engine::InputEvent::Type type, Key key) {
        Engine::InputEvent e;
        e.type = type;
        e.key = key;
        input->Queue(e);
    }
    // Frames; what a frame registers is heard at the next one's delivery.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->RunFrame(1.0 / 60);
    }

    std::unique_ptr<Engine::World> world;
    Engine::Input* input = nullptr;
    std::vector<std::string> journal;
    Listener left{"left", &journal}, right{"right", &journal}, space{"space", &journal},
        escape{"escape", &journal};
    std::vector<std::pair<Key, Listener*>> held, down;
};

TEST_F(ManagerEventInputTest, AHeldKeyIsHeardEveryFrameAndAPressOnlyInItsFirstFrame) {
    Hold(Key::Left, &left);
    Down(Key::Space, &space);
    Send(Engine::InputEvent::Type::KeyDown, Key::Left);
    Send(Engine::InputEvent::Type::KeyDown, Key::Space);
    Send(Engine::InputEvent::Type::KeyDown, Key::Right);  // nobody listens
    Frames(4);                                            // three frames' registrations delivered
    EXPECT_THAT(journal, ElementsAre("left", "space", "left", "left"));
    EXPECT_THAT(Core::ManagerEventInput::Keys(), ElementsAre(Key::Left));

    journal.clear();
    Send(Engine::InputEvent::Type::KeyUp, Key::Left);
    Frames(3);
    EXPECT_THAT(journal, ElementsAre("left")) << "the last held frame, delivered after the release";
}

TEST_F(ManagerEventInputTest, WhenOneOfTwoHandlersOfAKeyLeavesTheKeyIsNoLongerPolled) {
    Hold(Key::Left, &left);
    Hold(Key::Left, &right);
    Down(Key::Escape, &escape);
    Send(Engine::InputEvent::Type::KeyDown, Key::Left);
    Frames(2);
    EXPECT_THAT(journal, ElementsAre("left", "right"));

    Core::ManagerEventInput::EventInputKey.Unsubscribe(Key::Left, Bind(&right));
    held.pop_back();
    Frames(1);  // the frame registered before the unsubscription still arrives
    journal.clear();
    Frames(3);
    EXPECT_THAT(journal, IsEmpty()) << "the handler still subscribed hears nothing";
    EXPECT_THAT(Core::ManagerEventInput::Keys(), IsEmpty());

    Hold(Key::Left, &escape);  // any handler of the key brings the polling back for both
    Frames(2);
    EXPECT_THAT(journal, ElementsAre("left", "escape"));
}

TEST_F(ManagerEventInputTest, PollingStopsWhenSwitchedOffAndComesBack) {
    Hold(Key::Right, &right);
    Send(Engine::InputEvent::Type::KeyDown, Key::Right);
    Frames(2);
    Core::ManagerEventInput::EventEnable.Register(false);
    Frames(1);  // delivers the last held frame, then the switch: this frame polls no more
    journal.clear();
    Frames(3);
    EXPECT_THAT(journal, IsEmpty());

    Core::ManagerEventInput::EventEnable.Register(true);
    Frames(3);
    EXPECT_THAT(journal, ElementsAre("right", "right"));
}

}  // namespace
