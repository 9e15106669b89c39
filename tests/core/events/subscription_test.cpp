#include "core/events/subscription.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/events/notifier_events.hpp"
#include "core/input/manager_event_input.hpp"
#include "engine/world/world.hpp"
#include "journal_receiver.hpp"

namespace Core {
namespace {

using testing::ElementsAre;
using Testing::Journal;
using Testing::JournalReceiver;

TEST(Subscription, EndsWhenItDiesIsResetOrIsAssignedOver) {
    Journal journal;
    JournalReceiver a{"a", journal};
    JournalReceiver b{"b", journal};
    TypeEvent<int> event;
    Subscription kept;
    {
        Subscription scoped(event, Bind<&JournalReceiver::OnInt>(&a));
        kept = Subscription(event, Bind<&JournalReceiver::OnInt>(&b));
        event.Register(1);
        NotifierEvents::DeliverPass();
    }
    event.Register(2);
    NotifierEvents::DeliverPass();

    Subscription moved = std::move(kept);
    EXPECT_FALSE(kept.Active());
    event.Register(3);
    NotifierEvents::DeliverPass();

    moved = Subscription(event, Bind<&JournalReceiver::OnInt>(&a));  // b's ends here
    event.Register(4);
    NotifierEvents::DeliverPass();
    moved.Reset();
    moved.Reset();
    event.Register(5);
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("a:1", "b:1", "b:2", "b:3", "a:4"));
}

TEST(Subscription, SenderEventsEndTheSendersSubscriptionOnly) {
    Journal journal;
    JournalReceiver a{"a", journal};
    JournalReceiver b{"b", journal};
    JournalReceiver c{"c", journal};
    TypeEventSender<int> event;
    Subscription one(event, 1, Bind<&JournalReceiver::OnEvent>(&a));
    {
        Subscription two(event, 2, Bind<&JournalReceiver::OnEvent>(&b));
        EXPECT_EQ(event.SenderCount(), 2u);
    }
    EXPECT_EQ(event.SenderCount(), 1u);
    Subscription later(event, 1, Bind<&JournalReceiver::OnEvent>(&c));
    a.Then = [&] { later.Reset(); };  // in the middle of the delivery to sender 1
    event.Register(1);
    event.Register(2);
    event.Register(1);
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("a", "a"));
}

// Key events keep a set of polled keys through their own Subscribe and Unsubscribe.
TEST(Subscription, EndsThroughTheEventsOwnUnsubscribe) {
    Journal journal;
    JournalReceiver a{"a", journal};
    {
        Subscription key(ManagerEventInput::EventInputKeyDown, Engine::Key::Space,
                         Bind<&JournalReceiver::OnEvent>(&a));
        EXPECT_EQ(ManagerEventInput::KeysDown().count(Engine::Key::Space), 1u);
    }
    EXPECT_EQ(ManagerEventInput::KeysDown().count(Engine::Key::Space), 0u);
}

// A listener component as scene components are written: its subscription is a member, so it
// ends with the component, and the handler writes into the component's own memory.
struct Listener : Engine::Component {
    Listener(TypeEvent<int>& event, std::vector<std::string>& journal)
        : Journal(journal), _event(event) {}
    void OnCreate() override { _onInt = Subscription(_event, Bind<&Listener::OnInt>(this)); }
    void OnInt(int value) {
        Seen.push_back(value);
        Journal.push_back(Owner().Name() + ":" + std::to_string(value));
        if (Then) Then();
    }
    std::vector<int> Seen;
    std::vector<std::string>& Journal;
    std::function<void()> Then;

private:
    TypeEvent<int>& _event;
    Subscription _onInt;
};

// The first listener destroys the second (and a third, subscribed during the pass) in the
// middle of a delivery: neither is called again, not for this occurrence, nor for the next one
// in the same pass, and the first goes on receiving. Under the sanitizers a call into the freed
// component would fail the test on its own.
TEST(Subscription, DiesWithItsComponentDuringADeliveryPass) {
    // The event outlives the world, as the game's events outlive every scene: the listeners
    // still subscribed leave it when the world takes them down.
    TypeEvent<int> event;
    Engine::World world;
    Journal journal;
    auto* first = world.CreateObject("first")->AddComponent<Listener>(event, journal);
    Engine::Object* second = world.CreateObject("second");
    second->AddComponent<Listener>(event, journal);
    Engine::Object* third = nullptr;
    first->Then = [&] {
        if (first->Seen.size() != 1) return;
        third = world.CreateObject("third");
        third->AddComponent<Listener>(event, journal);
        world.DestroyImmediately(second);
        world.DestroyImmediately(third);
    };

    event.Register(1);
    event.Register(2);
    NotifierEvents::DeliverPass();
    event.Register(3);
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("first:1", "first:2", "first:3"));
}

// A lambda's closure is what runs; ending its own subscription mid-call must not free it.
TEST(Subscription, ALambdaThatEndsItsOwnSubscriptionRunsToItsEnd) {
    TypeEvent<> event;
    Subscription self;
    std::string text = "still here";
    std::string seen;
    int calls = 0;
    self = Subscription(event, BindLambda(&self, [&self, &seen, &calls, copy = text] {
                            ++calls;
                            self.Reset();
                            seen = copy;
                        }));
    event.Register();
    event.Register();
    NotifierEvents::DeliverPass();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, "still here");
}

}  // namespace
}  // namespace Core
