/*
 * Checks events whose handlers are subscribed per sender, here a key, so that an occurrence goes
 * only to the handlers of the sender it was registered with. Register queues the sender, plus an
 * argument if the event has one, and DeliverPass later looks up the handlers. SenderCount shows
 * how many senders still have an entry, which tells whether unsubscribing cleans up. Each test
 * makes its own event, which dies before the fixture's receivers.
 */
#include "core/events/type_event_sender.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "core/events/notifier_events.hpp"
#include "journal_receiver.hpp"

namespace Core {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Testing::Journal;
using Testing::JournalReceiver;

enum class Key { Space, Escape, Left };

class TypeEventSenderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(NotifierEvents::Events().Empty()); }

    Journal journal;
    JournalReceiver jump{"jump", journal};
    JournalReceiver pause{"pause", journal};
    JournalReceiver menu{"menu", journal};
};

TEST_F(TypeEventSenderTest, AnOccurrenceReachesOnlyTheHandlersOfItsSender) {
    TypeEventSender<Key> event;
    event.Subscribe(Key::Space, Bind<&JournalReceiver::OnEvent>(&jump));
    event.Subscribe(Key::Escape, Bind<&JournalReceiver::OnEvent>(&pause));
    event.Subscribe(Key::Escape, Bind<&JournalReceiver::OnEvent>(&menu));

    event.Register(Key::Escape);
    event.Register(Key::Left);  // nobody listens to Left
    event.Register(Key::Space);
    EXPECT_THAT(journal, IsEmpty());
    NotifierEvents::DeliverPass();
    // Order between senders follows registration, so Escape's handlers run before Space's although
    // Space was subscribed first. Within one sender it follows subscription.
    EXPECT_THAT(journal, ElementsAre("pause", "menu", "jump"));
}

TEST_F(TypeEventSenderTest, ASenderLeavesTheMapWithItsLastHandler) {
    TypeEventSender<Key> event;
    auto jumpHandler = Bind<&JournalReceiver::OnEvent>(&jump);
    event.Unsubscribe(Key::Space, jumpHandler);  // no entry: nothing changes
    EXPECT_EQ(event.SenderCount(), 0u);

    event.Subscribe(Key::Space, jumpHandler);
    // A repeated subscription is kept as a second one, and each Unsubscribe takes away just one.
    event.Subscribe(Key::Space, jumpHandler);
    event.Subscribe(Key::Escape, Bind<&JournalReceiver::OnEvent>(&pause));
    // Handlers are matched within one sender, so this leaves both pause on Escape and jump on
    // Space.
    event.Unsubscribe(Key::Escape, jumpHandler);  // subscribed, but for another sender
    event.Unsubscribe(Key::Space, Bind<&JournalReceiver::OnEvent>(&jump));
    // Space had jump twice and lost one, so its entry survives and jump is called once below.
    EXPECT_EQ(event.SenderCount(), 2u);

    event.Register(Key::Space);
    event.Register(Key::Escape);
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("jump", "pause"));

    event.Unsubscribe(Key::Space, jumpHandler);
    EXPECT_EQ(event.SenderCount(), 1u);
}

TEST_F(TypeEventSenderTest, ChangesDuringADeliveryTakeEffectFromTheNextOccurrence) {
    TypeEventSender<Key> event;
    event.Subscribe(Key::Space, Bind<&JournalReceiver::OnEvent>(&jump));
    event.Subscribe(Key::Space, Bind<&JournalReceiver::OnEvent>(&pause));
    // jump leaves Space, taking pause along (the entry goes), and moves to Escape.
    bool moved = false;
    jump.Then = [&] {
        // jump runs again for Escape; without this guard it would subscribe itself there a second
        // time.
        if (moved) return;
        moved = true;
        event.Unsubscribe(Key::Space, Bind<&JournalReceiver::OnEvent>(&jump));
        event.Unsubscribe(Key::Space, Bind<&JournalReceiver::OnEvent>(&pause));
        event.Subscribe(Key::Escape, Bind<&JournalReceiver::OnEvent>(&jump));
    };

    event.Register(Key::Space);
    event.Register(Key::Space);
    event.Register(Key::Escape);
    NotifierEvents::DeliverPass();
    // The first Space still reaches pause, although jump removed it during that very delivery. The
    // second Space finds no handlers, and Escape finds jump, whose subscription was made before
    // its turn came.
    EXPECT_THAT(journal, ElementsAre("jump", "pause", "jump"));
    EXPECT_EQ(event.SenderCount(), 1u);
}

TEST_F(TypeEventSenderTest, WithAnArgumentBothAreConsumedEvenWithoutHandlers) {
    TypeEventSender<Key, std::string> event;
    event.Subscribe(Key::Space, Bind<&JournalReceiver::OnText>(&jump));
    event.Subscribe(Key::Space, Bind<&JournalReceiver::OnText>(&pause));

    // Nobody listens to Escape, yet its argument must leave the queue with it. If "lost" stayed
    // behind, the next Space would be delivered with it instead of "first".
    event.Register(Key::Escape, "lost");
    event.Register(Key::Space, "first");
    event.Register(Key::Left, "lost too");
    event.Register(Key::Space, "second");
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("jump:first", "pause:first", "jump:second", "pause:second"));

    event.Unsubscribe(Key::Space, Bind<&JournalReceiver::OnText>(&jump));
    event.Register(Key::Space, "third");
    NotifierEvents::DeliverPass();
    // The journal isn't cleared between the passes, so the earlier four entries are expected
    // again, and only pause adds a fifth.
    EXPECT_THAT(journal, ElementsAre("jump:first", "pause:first", "jump:second", "pause:second",
                                     "pause:third"));
}

}  // namespace
}  // namespace Core
