/*
 * Exercises the one queue behind all events: Register appends an occurrence, and
 * NotifierEvents::DeliverPass takes them from the front and calls the handlers of each. The
 * fixture subscribes receivers that write to a shared journal, so comparing the journal checks
 * order and arguments together. A receiver's Then hook acts from inside a delivery to register
 * more, throw or start another pass. The queue outlives each test, so every test has to leave it
 * empty for the next.
 */
#include "core/events/notifier_events.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/events/type_event.hpp"
#include "engine/diag/log.hpp"
#include "journal_receiver.hpp"

namespace Core {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Testing::Journal;
using Testing::JournalReceiver;

class NotifierEventsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(NotifierEvents::Events().Empty());
        eventA.Subscribe(Bind<&JournalReceiver::OnInt>(&a));
        // The second handler on eventA shows whether an occurrence reaches all its handlers before
        // the next one begins.
        eventA.Subscribe(Bind<&JournalReceiver::OnOtherInt>(&a));
        eventB.Subscribe(Bind<&JournalReceiver::OnInt>(&b));
        eventC.Subscribe(Bind<&JournalReceiver::OnInt>(&c));
    }

    // Members are destroyed in reverse order, so the events go first, then the receivers they
    // point to, and last the journal those receivers write to.
    Journal journal;
    JournalReceiver a{"a", journal};
    JournalReceiver b{"b", journal};
    JournalReceiver c{"c", journal};
    TypeEvent<int> eventA{"Test.EventA"};
    TypeEvent<int> eventB{"Test.EventB"};
    TypeEvent<int> eventC{"Test.EventC"};
};

TEST_F(NotifierEventsTest, OccurrencesAreDeliveredInRegistrationOrderAcrossEvents) {
    eventA.Register(1);
    eventA.Register(2);
    eventB.Register(10);
    eventA.Register(3);
    eventC.Register(20);
    // One occurrence is finished before the next starts: both handlers see 1 before either sees 2,
    // and b:10 stays between a:2 and a:3 instead of eventA's three being grouped.
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("a:1", "a other:1", "a:2", "a other:2", "b:10", "a:3",
                                     "a other:3", "c:20"));
}

// What a handler registers goes behind everything already queued, and the same pass delivers it.
TEST_F(NotifierEventsTest, OccurrencesRegisteredDuringThePassAreDeliveredInTheSamePass) {
    struct Case {
        const char* Name;
        std::function<void()> Queue;
        std::function<void()> DuringA1;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> cases = {
        {"another event",
         [&] {
             eventA.Register(1);
             eventB.Register(10);
         },
         [&] { eventC.Register(20); },
         {"a:1", "a other:1", "b:10", "c:20"}},
        {"the same event, not jumping the queue",
         [&] {
             // With 1 and 10 queued, the 2 registered during a:1 lands behind the 10, so b:10
             // comes before a:2.
             eventA.Register(1);
             eventB.Register(10);
         },
         [&] { eventA.Register(2); },
         {"a:1", "a other:1", "b:10", "a:2", "a other:2"}},
        {"behind a burst of the same event",
         [&] {
             eventA.Register(1);
             eventA.Register(2);
         },
         [&] { eventB.Register(10); },
         {"a:1", "a other:1", "a:2", "a other:2", "b:10"}},
    };
    for (const Case& test : cases) {
        journal.clear();
        a.Then = [&] {
            // Then runs after both of a's handlers, but only the entry "a:1" matches, so the
            // action happens once per case. The a:2 it may cause doesn't trigger it again, and the
            // pass comes to an end.
            if (journal.back() == "a:1") test.DuringA1();
        };
        test.Queue();
        NotifierEvents::DeliverPass();
        EXPECT_EQ(journal, test.Expected) << test.Name;
        EXPECT_TRUE(NotifierEvents::Events().Empty()) << test.Name;
    }
}

TEST_F(NotifierEventsTest, AFailingHandlerEndsThePassAndTheRestWaitsForTheNext) {
    struct Case {
        const char* Name;
        std::function<void()> Fail;
        const char* Logged;
    };
    const std::vector<Case> cases = {
        {"standard exception", [] { throw std::runtime_error("wheel fell off"); },
         "[exception] NotifierEvents: a handler of Test.EventA failed: wheel fell off"},
        {"anything else", [] { throw 42; },
         "[exception] NotifierEvents: a handler of Test.EventA failed: unknown exception"},
    };
    for (const Case& test : cases) {
        journal.clear();
        a.Then = [&] {
            // The entry is written before the throw, so the journal still shows the call that
            // failed.
            if (journal.back() == "a:1") test.Fail();
        };
        eventA.Register(1);
        eventA.Register(2);
        eventB.Register(10);

        Engine::Log::Capture capture;
        // Quiet mode doesn't hide lines from the capture, which still has to find the exception
        // below.
        Engine::Log::SetQuiet(true);
        NotifierEvents::DeliverPass();
        Engine::Log::SetQuiet(false);
        // The exception stays inside DeliverPass but ends it: a's second handler never gets the 1,
        // and 2 and 10 remain queued.
        EXPECT_THAT(journal, ElementsAre("a:1")) << test.Name;
        EXPECT_EQ(capture.Count("[exception]"), 1) << test.Name;
        EXPECT_TRUE(capture.Contains(test.Logged)) << test.Name;

        // The failed occurrence is already off the queue, so this pass starts at 2. Neither a:1
        // nor the missed "a other:1" is made up for.
        NotifierEvents::DeliverPass();
        EXPECT_THAT(journal, ElementsAre("a:1", "a:2", "a other:2", "b:10")) << test.Name;
    }
}

TEST_F(NotifierEventsTest, AnUnnamedEventIsLoggedByItsType) {
    TypeEvent<std::string> unnamed;
    unnamed.Subscribe(BindLambda(this, [](const std::string&) { throw std::logic_error("no"); }));
    unnamed.Register("x");

    Engine::Log::Capture capture;
    Engine::Log::SetQuiet(true);
    NotifierEvents::DeliverPass();
    Engine::Log::SetQuiet(false);
    // This is how libstdc++ spells std::string once demangled; another standard library would give
    // a different name. Only the beginning is compared, and the captured line is printed on
    // failure.
    EXPECT_TRUE(capture.Contains("a handler of Core::TypeEvent<std::__cxx11::basic_string<"))
        << (capture.Lines().empty() ? "" : capture.Lines().front());
}

TEST_F(NotifierEventsTest, APassStartedByAHandlerLeavesTheDeliveryToTheRunningPass) {
    a.Then = [&] {
        // The nested call must return without delivering. If it took the next occurrence itself,
        // b:10 would appear before "a other:1".
        if (journal.back() == "a:1") NotifierEvents::DeliverPass();
    };
    eventA.Register(1);
    eventB.Register(10);
    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("a:1", "a other:1", "b:10"));
}

TEST_F(NotifierEventsTest, AnEventThatDiesTakesItsPendingOccurrencesAlong) {
    auto shortLived = std::make_unique<TypeEvent<int>>();
    shortLived->Subscribe(Bind<&JournalReceiver::OnInt>(&c));
    shortLived->Register(1);
    eventB.Register(10);
    shortLived->Register(2);
    // The occurrences of the dead event lie on both sides of the 10, so removing them must leave
    // the others in place. One left behind would make the pass use a destroyed event.
    shortLived.reset();

    NotifierEvents::DeliverPass();
    EXPECT_THAT(journal, ElementsAre("b:10"));
}

}  // namespace
}  // namespace Core
