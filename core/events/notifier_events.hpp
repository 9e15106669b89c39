// The pump of the typed events: one global first-in-first-out queue of pending occurrences across
// all events, emptied once per frame by a delivery pass that also delivers whatever its handlers
// register meanwhile. The queue is static; the pump component only runs the pass every frame.
#pragma once

#include "core/events/i_type_event.hpp"
#include "core/events/ring_queue.hpp"
#include "engine/world/component.hpp"

namespace Core {

class NotifierEvents : public Engine::Component {
public:
    // Start-up initialiser, before the first scene: puts the pump on an object "NotifierEvents"
    // of the current world that survives scene changes. A world gets one pump however often
    // this runs. Occurrences registered before it wait for the pump's first frame.
    static void Init();

    // One entry per pending occurrence, in registration order. Usable from static initialisers
    // and at exit; never replaced.
    static RingQueue<ITypeEvent*>& Events();

    // Appends the event to the queue. Called only by the event classes.
    static void Register(ITypeEvent* newEvent);

    // Delivers queued occurrences oldest first until the queue is empty. A handler that throws
    // ends the pass: the failure is logged and what is still queued waits for the next pass.
    // A pass started from inside a handler returns at once; the running pass delivers everything.
    static void DeliverPass();

    // Drops every pending occurrence unseen, as a fresh process starts (between tests).
    static void DiscardPending();

protected:
    // The pump is made at start-up, before any scene component, so in every frame it runs
    // before their updates: what a component registers reaches its handlers the frame after.
    void OnUpdate() override { DeliverPass(); }

private:
    friend class ITypeEvent;
    static void Forget(ITypeEvent* event);
};

namespace Detail {

// Constant-initialised, so it exists before any static event registers and needs no guard on
// the way in; never destroyed, so events that die at exit can still take themselves out of it.
union NotifierQueue {
    constexpr NotifierQueue() : Events() {}
    ~NotifierQueue() {}
    RingQueue<ITypeEvent*> Events;
};
constinit inline NotifierQueue notifierQueue;

}  // namespace Detail

inline RingQueue<ITypeEvent*>& NotifierEvents::Events() {
    return Detail::notifierQueue.Events;
}

inline void NotifierEvents::Register(ITypeEvent* newEvent) {
    Events().PushBack(newEvent);
}

}  // namespace Core
