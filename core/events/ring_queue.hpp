// A first-in-first-out queue over one ring of storage that grows by doubling and is never given
// back, so a queue that is filled and emptied every frame stops allocating after the first frames.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Core {

template <class T>
class RingQueue {
    // Growing moves the elements; a move that throws would leave the ring half moved.
    static_assert(std::is_nothrow_move_constructible_v<T>,
                  "queued values must move without throwing");

public:
    constexpr RingQueue() = default;
    ~RingQueue();
    RingQueue(const RingQueue&) = delete;
    RingQueue& operator=(const RingQueue&) = delete;

    bool Empty() const { return _head == _tail; }
    std::size_t Size() const { return _tail - _head; }

    T& Front() { return *Slot(_head); }
    const T& Front() const { return *Slot(_head); }
    // i-th element from the oldest, i < Size().
    const T& operator[](std::size_t i) const { return *Slot(_head + i); }

    void PushBack(T value);
    void PopFront();
    void PopBack();
    // Removes every element equal to `value`, keeping the order of the others.
    void Remove(const T& value);

private:
    T* Slot(std::size_t position) const { return _slots + (position & _mask); }
    void Grow();

    // _head and _tail only ever grow and are masked on use, so pushing touches only _tail and
    // popping only _head: a tight loop of either carries one counter from step to step, not two.
    T* _slots = nullptr;
    std::size_t _capacity = 0;  // a power of two
    std::size_t _mask = 0;      // _capacity - 1
    std::size_t _head = 0;      // position of the oldest element
    std::size_t _tail = 0;      // position one past the newest element
};

// ---------------------------------------------------------------------------------------------

template <class T>
RingQueue<T>::~RingQueue() {
    while (!Empty()) PopBack();
    std::allocator<T>().deallocate(_slots, _capacity);
}

template <class T>
void RingQueue<T>::PushBack(T value) {
    if (Size() == _capacity) Grow();
    ::new (static_cast<void*>(Slot(_tail))) T(std::move(value));
    ++_tail;
}

template <class T>
void RingQueue<T>::PopFront() {
    std::destroy_at(Slot(_head));
    ++_head;
}

template <class T>
void RingQueue<T>::PopBack() {
    --_tail;
    std::destroy_at(Slot(_tail));
}

template <class T>
void RingQueue<T>::Remove(const T& value) {
    std::size_t kept = _head;
    for (std::size_t position = _head; position != _tail; ++position) {
        T* slot = Slot(position);
        if (*slot == value) continue;
        if (kept != position) *Slot(kept) = std::move(*slot);
        ++kept;
    }
    while (_tail != kept) PopBack();
}

template <class T>
void RingQueue<T>::Grow() {
    const std::size_t capacity = _capacity == 0 ? 16 : 2 * _capacity;
    T* slots = std::allocator<T>().allocate(capacity);
    std::size_t size = 0;
    for (std::size_t position = _head; position != _tail; ++position, ++size) {
        T* old = Slot(position);
        ::new (static_cast<void*>(slots + size)) T(std::move(*old));
        std::destroy_at(old);
    }
    std::allocator<T>().deallocate(_slots, _capacity);
    _slots = slots;
    _capacity = capacity;
    _mask = capacity - 1;
    _head = 0;
    _tail = size;
}

}  // namespace Core
