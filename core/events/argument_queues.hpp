// The pending arguments of one event: one first-in-first-out queue per argument, kept in step so
// that the k-th occurrence taken out carries the values of the k-th one put in.
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

#include "core/events/ring_queue.hpp"

namespace Core::Detail {

template <class... Args>
class ArgumentQueues {
public:
    bool Empty() const { return std::get<0>(_queues).Empty(); }

    // Appends one value to each queue; when an append throws, the ones made are undone.
    void Push(Args... values) { PushAll(std::index_sequence_for<Args...>{}, std::move(values)...); }

    // Removes the most recent occurrence (a registration that could not be queued).
    void PopNewest() { PopNewestAll(std::index_sequence_for<Args...>{}); }

    // Takes the oldest occurrence out of every queue. Not to be called when Empty().
    std::tuple<Args...> TakeOldest() { return TakeAll(std::index_sequence_for<Args...>{}); }

private:
    template <std::size_t... I>
    void PushAll(std::index_sequence<I...>, Args&&... values) {
        std::size_t pushed = 0;
        try {
            ((std::get<I>(_queues).PushBack(std::move(values)), ++pushed), ...);
        } catch (...) {
            ((I < pushed ? std::get<I>(_queues).PopBack() : void()), ...);
            throw;
        }
    }

    template <std::size_t... I>
    void PopNewestAll(std::index_sequence<I...>) {
        (std::get<I>(_queues).PopBack(), ...);
    }

    template <std::size_t... I>
    std::tuple<Args...> TakeAll(std::index_sequence<I...>) {
        std::tuple<Args...> oldest{std::move(std::get<I>(_queues).Front())...};
        (std::get<I>(_queues).PopFront(), ...);
        return oldest;
    }

    std::tuple<RingQueue<Args>...> _queues;
};

// An event without arguments only counts its pending occurrences.
template <>
class ArgumentQueues<> {
public:
    bool Empty() const { return _pending == 0; }
    void Push() { ++_pending; }
    void PopNewest() { --_pending; }
    std::tuple<> TakeOldest() {
        --_pending;
        return {};
    }

private:
    std::size_t _pending = 0;
};

}  // namespace Core::Detail
