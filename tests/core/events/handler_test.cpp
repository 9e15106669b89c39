/*
 * Checks Handler, the callable value that Bind and BindLambda produce from a method, a free
 * function or a lambda. The tests cover its three duties: comparing equal when built again for the
 * same target, calling that target, and owning what a lambda captured. Equality matters most,
 * since unsubscribing is done with a freshly built handler. Most calls are observed through a
 * journal shared by the receivers, and free functions through lastFreeValue.
 */
#include "core/events/handler.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "journal_receiver.hpp"

namespace Core {
namespace {

using Testing::Journal;
using Testing::JournalReceiver;

int lastFreeValue = 0;
void FreeOnInt(int value) {
    lastFreeValue = value;
}
// Negating gives this function a body of its own, so a linker that folds identical functions can't
// give it the address of FreeOnInt and make the two compare equal.
void OtherFreeOnInt(int value) {
    lastFreeValue = -value;
}

// The receiver's base sits behind another one, so a JournalReceiver* and the same object seen as
// its second base have different addresses.
struct Padding {
    // The vtable pointer and the 8-byte member push the JournalReceiver part back, typically by 16
    // bytes on a 64-bit platform.
    virtual ~Padding() = default;
    long long Unused = 0;
};
struct Tracked : Padding, JournalReceiver {
    using JournalReceiver::JournalReceiver;
};

// The same lambda expression each time, as a subscriber would rebuild it to unsubscribe.
Handler<int> OwnedLambda(const void* owner, Journal& journal) {
    // The closure refers to the journal without owning it, so the journal must outlive the handler
    // and its copies.
    return BindLambda(owner, [&journal](int value) { journal.push_back(std::to_string(value)); });
}

TEST(Handler, EqualityIsSameReceiverAndSameOperation) {
    Journal journal;
    JournalReceiver first("first", journal);
    JournalReceiver second("second", journal);
    Tracked tracked("tracked", journal);
    // This conversion moves the pointer to the second base, so Bind receives two different
    // addresses for one object.
    JournalReceiver* trackedBase = &tracked;
    int owner = 0;
    int otherOwner = 0;

    struct Case {
        const char* Name;
        Handler<int> Left;
        Handler<int> Right;
        bool Equal;
    };
    // Each lambda expression has its own closure type. OwnedLambda evaluates one expression on
    // every call, so its results differ only by owner, while the empty lambda in the last case
    // differs by type under the same owner.
    const std::vector<Case> cases = {
        {"same method on the same receiver, built twice", Bind<&JournalReceiver::OnInt>(&first),
         Bind<&JournalReceiver::OnInt>(&first), true},
        {"same method on two receivers", Bind<&JournalReceiver::OnInt>(&first),
         Bind<&JournalReceiver::OnInt>(&second), false},
        {"two methods of one receiver", Bind<&JournalReceiver::OnInt>(&first),
         Bind<&JournalReceiver::OnOtherInt>(&first), false},
        {"a const method", Bind<&JournalReceiver::Peek>(&first),
         Bind<&JournalReceiver::Peek>(&first), true},
        {"one object bound through the derived and the base pointer",
         Bind<&JournalReceiver::OnInt>(&tracked), Bind<&JournalReceiver::OnInt>(trackedBase), true},
        {"same free function", Bind<&FreeOnInt>(), Bind<&FreeOnInt>(), true},
        {"two free functions", Bind<&FreeOnInt>(), Bind<&OtherFreeOnInt>(), false},
        {"same lambda, same owner", OwnedLambda(&owner, journal), OwnedLambda(&owner, journal),
         true},
        {"same lambda, two owners", OwnedLambda(&owner, journal), OwnedLambda(&otherOwner, journal),
         false},
        {"two lambdas, same owner", OwnedLambda(&owner, journal), BindLambda(&owner, [](int) {}),
         false},
    };
    for (const Case& c : cases) {
        // Compared both ways round, because equality has to be symmetric.
        EXPECT_EQ(c.Left == c.Right, c.Equal) << c.Name;
        EXPECT_EQ(c.Right == c.Left, c.Equal) << c.Name;
    }
}

TEST(Handler, CallsTheBoundOperation) {
    Journal journal;
    JournalReceiver first("first", journal);
    JournalReceiver second("second", journal);
    Tracked tracked("tracked", journal);

    Bind<&JournalReceiver::OnInt> (&second)(1);
    Bind<&JournalReceiver::OnOtherInt> (&first)(2);
    // The method needs the address of the JournalReceiver part; with the unadjusted Tracked
    // address it would read Name out of Padding.
    Bind<&JournalReceiver::OnInt> (&tracked)(3);
    Bind<&JournalReceiver::OnText> (&first)(std::string("text"));
    // The owner serves identity only: the entry is a bare "4", without the name of first.
    OwnedLambda(&first, journal)(4);
    Bind<&FreeOnInt>()(5);

    EXPECT_THAT(journal,
                testing::ElementsAre("second:1", "first other:2", "tracked:3", "first:text", "4"));
    EXPECT_EQ(lastFreeValue, 5);
}

TEST(Handler, CopyOfALambdaHandlerKeepsItsCapturesAlive) {
    Journal journal;
    // Starts out holding another lambda, so the assignment below has to replace an existing
    // target.
    Handler<int> copy = BindLambda(nullptr, [](int) {});
    {
        std::string prefix = "kept ";
        Handler<int> original = BindLambda(&journal, [prefix, &journal](int value) {
            journal.push_back(prefix + std::to_string(value));
        });
        // Both original and prefix die at the closing brace, so copy must keep the captured string
        // alive by itself.
        copy = original;
    }
    copy(7);
    EXPECT_THAT(journal, testing::ElementsAre("kept 7"));
}

}  // namespace
}  // namespace Core
