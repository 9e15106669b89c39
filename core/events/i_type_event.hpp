// Everything that can stand in the notifier queue: one entry there is one pending occurrence, and
// Notify delivers the oldest occurrence of this event. Events are neither copied nor moved, since
// the queue refers to them by address.
#pragma once

#include <string>
#include <string_view>

namespace Core {

class ITypeEvent {
public:
    // `name` only serves the log (e.g. "Game.EventChangeNuts"); without it the type's name is used.
    explicit ITypeEvent(std::string_view name = {});
    // An event that dies with occurrences still queued takes them out of the queue.
    virtual ~ITypeEvent();
    ITypeEvent(const ITypeEvent&) = delete;
    ITypeEvent& operator=(const ITypeEvent&) = delete;

    // Called only by the pump: takes the oldest pending arguments and calls the handlers with them.
    virtual void Notify() = 0;

    std::string Name() const;

private:
    friend class NotifierEvents;

    // The pump calls this with the event's entry at the front of the notifier queue. It takes
    // that entry out and delivers it; an event may go on with the entries of its own that follow
    // directly, one at a time, which saves a dispatch per occurrence when an event comes in a
    // burst and changes nothing else: every occurrence still leaves the front of the queue just
    // before its delivery.
    virtual void DeliverQueued();
    // Takes the oldest pending arguments and calls nobody (NotifierEvents::DiscardPending).
    virtual void DiscardOldest() = 0;

    std::string _name;
};

}  // namespace Core
