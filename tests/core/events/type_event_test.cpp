/*
 * Checks an event whose occurrences are queued: Register adds one to the queue shared through
 * NotifierEvents, and DeliverPass later calls the subscribed handlers, one occurrence after
 * another and in subscription order. The handlers are mostly receivers that write lines such as
 * "a:1" into one common journal, so a single comparison shows both who was called and when. The
 * queue does not belong to a single event, so a test has to deliver what it registers before it
 * ends.
 */
#include "core/events/type_event.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/events/notifier_events.hpp"
#include "journal_receiver.hpp"

namespace Core {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Testing::Journal;
using Testing::JournalReceiver;

class TypeEventTest : public testing::Test {
protected:
    // The queue outlives the fixture. An occurrence left over from an earlier test would be
    // delivered in the middle of this one, so stop here instead.
    void SetUp() override { ASSERT_TRUE(NotifierEvents::Events().Empty()); }

    // Members are built in declaration order, so the journal has to stay above the receivers that
    // are constructed with it.
    Journal journal;
    JournalReceiver a{"a", journal};
    JournalReceiver b{"b", journal};
    JournalReceiver c{"c", journal};
};

TEST_F(TypeEventTest, EachOccurrenceReachesEveryHandlerWithItsOwnArgument) {
    TypeEvent<int> event;
    event.Subscribe(Bind<&JournalReceiver::OnInt>(&a));
    event.Subscribe(Bind<&JournalReceiver::OnInt>(&b));

    event.Register(1);
    event.Register(2);
    EXPECT_THAT(journal, IsEmpty()) << "Register must not call handlers";

    NotifierEvents::DeliverPass();
    // Occurrences form the outer loop and handlers the inner one: both receivers get 1 before
    // either gets 2.
    EXPECT_THAT(journal, ElementsAre("a:1", "b:1", "a:2", "b:2"));
    EXPECT_TRUE(NotifierEvents::Events().Empty());
}

TEST_F(TypeEventTest, HandlersSeeTheStateAtDeliveryNotAtRegistration) {
    TypeEvent<> event;
    int nuts = 1;
    int seen = 0;
    // Both locals are captured by reference, so the handler reads nuts when it runs and finds 5,
    // not the 1 it held at Register.
    event.Subscribe(BindLambda(this, [&] { seen = nuts; }));

    event.Register();
    nuts = 5;
    NotifierEvents::DeliverPass();
    EXPECT_EQ(seen, 5);
}

// a's handler acts on the event while delivering the first of two occurrences of 1 and 2.
TEST_F(TypeEventTest, ChangesDuringADeliveryTakeEffectFromTheNextOccurrence) {
    // During runs inside a's handler; Expected is the whole journal after both occurrences.
    struct Case {
        const char* Name;
        std::function<void(TypeEvent<int>&)> During;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> cases = {
        {"a unsubscribes itself",
         [&](TypeEvent<int>& e) { e.Unsubscribe(Bind<&JournalReceiver::OnInt>(&a)); },
         {"a:1", "b:1", "b:2"}},
        {"a unsubscribes b, who is still called this time",
         [&](TypeEvent<int>& e) { e.Unsubscribe(Bind<&JournalReceiver::OnInt>(&b)); },
         {"a:1", "b:1", "a:2"}},
        {"a subscribes c, who is called from the next occurrence",
         [&](TypeEvent<int>& e) { e.Subscribe(Bind<&JournalReceiver::OnInt>(&c)); },
         {"a:1", "b:1", "a:2", "b:2", "c:2"}},
        {"a subscribes c and unsubscribes it again",
         [&](TypeEvent<int>& e) {
             // The two calls cancel out within the same delivery, so c is missing even from
             // occurrence 2.
             e.Subscribe(Bind<&JournalReceiver::OnInt>(&c));
             e.Unsubscribe(Bind<&JournalReceiver::OnInt>(&c));
         },
         {"a:1", "b:1", "a:2", "b:2"}},
    };
    for (const Case& test : cases) {
        journal.clear();
        TypeEvent<int> event;
        event.Subscribe(Bind<&JournalReceiver::OnInt>(&a));
        event.Subscribe(Bind<&JournalReceiver::OnInt>(&b));
        // Then can run on each call of a. Without this guard the third case would subscribe c a
        // second time while 2 is being delivered.
        bool acted = false;
        a.Then = [&] {
            if (acted) return;
            acted = true;
            test.During(event);
        };

        event.Register(1);
        event.Register(2);
        NotifierEvents::DeliverPass();
        EXPECT_EQ(journal, test.Expected) << test.Name;
    }
}

TEST_F(TypeEventTest, AnOccurrenceWithoutSubscribersIsLost) {
    TypeEvent<int> event;
    event.Register(7);
    NotifierEvents::DeliverPass();

    event.Subscribe(Bind<&JournalReceiver::OnInt>(&a));
    // The pass above already used up the 7 with nobody listening. This one shows that it was not
    // kept for a later subscriber.
    NotifierEvents::DeliverPass();
    event.Register(8);
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("a:8"));
}

TEST_F(TypeEventTest, SubscriptionsCountOneByOneAndUnsubscribeTakesTheMostRecent) {
    TypeEvent<int> event;
    auto handlerA = Bind<&JournalReceiver::OnInt>(&a);
    event.Unsubscribe(handlerA);  // not subscribed yet: nothing happens
    event.Subscribe(handlerA);
    event.Subscribe(Bind<&JournalReceiver::OnInt>(&b));
    event.Subscribe(handlerA);
    event.Subscribe(Bind<&JournalReceiver::OnInt>(&c));
    event.Unsubscribe(Bind<&JournalReceiver::OnOtherInt>(&c));  // another method: not subscribed

    event.Register(1);
    NotifierEvents::DeliverPass();
    // The second subscription of a keeps its own place between b and c; it is not merged with the
    // first.
    EXPECT_THAT(journal, ElementsAre("a:1", "b:1", "a:1", "c:1"));

    journal.clear();
    event.Unsubscribe(Bind<&JournalReceiver::OnInt>(&a));  // a fresh handler, equal to handlerA
    event.Register(2);
    NotifierEvents::DeliverPass();
    // Taking the first subscription of a instead would have left the order b, a, c.
    EXPECT_THAT(journal, ElementsAre("a:2", "b:2", "c:2"));

    journal.clear();
    event.Unsubscribe(handlerA);
    // One subscription of a is left at this point, so the second call finds nothing and must not
    // disturb b or c.
    event.Unsubscribe(handlerA);
    event.Register(3);
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("b:3", "c:3"));
}

TEST_F(TypeEventTest, ThreeArgumentsTravelTogetherAndReachEveryHandlerIntact) {
    TypeEvent<std::string, int, double> event;
    event.Subscribe(Bind<&JournalReceiver::OnTriple>(&a));
    event.Subscribe(Bind<&JournalReceiver::OnTriple>(&b));

    // If calling a moved the text out of the stored arguments, b would receive an emptied string.
    event.Register("first, a text long enough to live on the heap", 1, 0.5);
    event.Register("second", 2, 0.25);
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("a:first, a text long enough to live on the heap,1,0.500000",
                                     "b:first, a text long enough to live on the heap,1,0.500000",
                                     "a:second,2,0.250000", "b:second,2,0.250000"));
}

TEST_F(TypeEventTest, NoArgumentEventCountsItsOccurrences) {
    TypeEvent<> event;
    event.Subscribe(Bind<&JournalReceiver::OnEvent>(&a));
    event.Register();
    event.Register();
    NotifierEvents::DeliverPass();
    // The second pass must add nothing: two registrations give two calls, however often the queue
    // is delivered.
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("a", "a"));
}

// The tutorial start event hands a late subscriber the step it missed; it relies on reaching its
// Subscribe through a plain TypeEvent<T>.
TEST_F(TypeEventTest, SubscribeOfTheOneArgumentFormCanBeOverridden) {
    struct RememberingEvent : TypeEvent<int> {
        void Subscribe(Handler<int> handler) override {
            // The qualified name calls the base version directly; a plain Subscribe here would
            // call this override again without end.
            TypeEvent<int>::Subscribe(handler);
            // The missed value is handed over inside Subscribe and not through the queue, which is
            // why "a:4" comes before "a:5".
            if (Missed) handler(*Missed);
        }
        std::optional<int> Missed;
    };
    RememberingEvent remembering;
    remembering.Missed = 4;
    // Subscribing through the base reference is the point: the override is reached only if
    // Subscribe is virtual in TypeEvent<int>.
    TypeEvent<int>& event = remembering;

    event.Subscribe(Bind<&JournalReceiver::OnInt>(&a));
    event.Register(5);
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("a:4", "a:5"));
}

}  // namespace
}  // namespace Core
