// An adapter's subscriber lists are changed from whatever thread a network reports on while the
// main thread raises them: no subscription may be lost or survive its removal, and a handler
// may leave the list it is being called from.
#include "ads/ads_event.hpp"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using Pelluca::Ads::AdsEvent;

TEST(AdsEventTest, SubscriptionsChangedOnOtherThreadsWhileRaisedAreNeitherLostNorKept) {
    constexpr int kThreads = 4, kRounds = 400;
    AdsEvent<int> event;
    std::array<char, kThreads> owners{};
    std::array<std::atomic<int>, kThreads> passing{}, staying{};
    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto passer = Core::BindLambda(&owners[t], [&passing, t](int) { ++passing[t]; });
            for (int i = 0; i < kRounds; ++i) {
                event.Add(passer);
                event.Remove(passer);
            }
            // Added at about the same moment by every thread: a list replaced without the lock
            // loses some of them.
            event.Add(Core::BindLambda(&owners[t], [&staying, t](int) { ++staying[t]; }));
            ++done;
        });
    }
    while (done < kThreads) event.Invoke(1);
    for (auto& thread : threads) thread.join();

    for (auto& count : staying) count = 0;
    event.Invoke(2);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(staying[t], 1) << "thread " << t;
    // Every passing subscription was taken out again.
    const int passedBefore = passing[0] + passing[1] + passing[2] + passing[3];
    event.Invoke(3);
    EXPECT_EQ(passing[0] + passing[1] + passing[2] + passing[3], passedBefore);
}

TEST(AdsEventTest, AHandlerThatLeavesWhileCalledLetsTheOthersRunAndIsNotCalledAgain) {
    AdsEvent<> event;
    std::vector<std::string> calls;
    char first = 0, second = 0;
    Core::Handler<> leaver = Core::BindLambda(&first, [&] {
        calls.push_back("leaver");
        event.Remove(leaver);
    });
    event.Add(leaver);
    event.Add(Core::BindLambda(&second, [&] { calls.push_back("stayer"); }));
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"leaver", "stayer", "stayer"}));
}

}  // namespace
