#include "core/events/ring_queue.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace Core {
namespace {

void ExpectSame(const RingQueue<std::string>& queue, const std::deque<std::string>& model) {
    ASSERT_EQ(queue.Size(), model.size());
    ASSERT_EQ(queue.Empty(), model.empty());
    for (std::size_t i = 0; i < model.size(); ++i) ASSERT_EQ(queue[i], model[i]) << "at " << i;
}

// Heap-sized strings, so a slot moved or destroyed twice shows up under the sanitizers.
std::string Value(int i) {
    return "value number " + std::to_string(i) + " of the ring queue test";
}

TEST(RingQueue, KeepsOrderWhileWrappingAndGrowing) {
    RingQueue<std::string> queue;
    std::deque<std::string> model;
    int next = 0;
    // Each round pushes more than it pops, so the ring grows while its oldest element sits in
    // the middle of the storage.
    for (int round = 0; round < 12; ++round) {
        for (int i = 0; i < 7 + round; ++i) {
            queue.PushBack(Value(next));
            model.push_back(Value(next));
            ++next;
        }
        for (int i = 0; i < 5 + round / 2; ++i) {
            ASSERT_EQ(queue.Front(), model.front());
            queue.PopFront();
            model.pop_front();
        }
        ExpectSame(queue, model);
    }
    queue.PopBack();
    model.pop_back();
    ExpectSame(queue, model);
}

TEST(RingQueue, RemoveKeepsTheOrderOfTheOthers) {
    RingQueue<std::string> queue;
    std::deque<std::string> model;
    for (int i = 0; i < 10; ++i) queue.PushBack(Value(i));
    for (int i = 0; i < 6; ++i) queue.PopFront();  // the rest now wraps around the storage end
    for (int i = 10; i < 30; ++i) queue.PushBack(Value(i % 3 == 0 ? 0 : i));
    for (int i = 6; i < 30; ++i)
        if (i < 10 || i % 3 != 0) model.push_back(Value(i));

    queue.Remove(Value(0));
    ExpectSame(queue, model);
    queue.Remove(Value(99));
    ExpectSame(queue, model);
}

}  // namespace
}  // namespace Core
