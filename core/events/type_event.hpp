// Typed events with no, one, two or three arguments. Register queues an occurrence in the notifier
// queue; the pump later calls every handler subscribed at that moment, in subscription order.
#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/events/argument_queues.hpp"
#include "core/events/handler.hpp"
#include "core/events/i_type_event.hpp"
#include "core/events/notifier_events.hpp"

namespace Core {
namespace Detail {

// Everything of TypeEvent but Subscribe, whose virtuality depends on the argument count.
template <class... Args>
class TypeEventBase : public ITypeEvent {
    static_assert(sizeof...(Args) <= 3, "events carry at most three arguments");

public:
    explicit TypeEventBase(std::string_view name = {});

    // Removes the most recent subscription equal to `handler`; without one, nothing changes.
    void Unsubscribe(const Handler<Args...>& handler);
    // For a receiver that is going away (see Subscription), after Unsubscribe: a delivery under
    // way does not call its most recent equal subscription any more.
    void Silence(const Handler<Args...>& handler);

    // Queues one occurrence with these arguments. No handler runs here.
    void Register(Args... arguments);

    void Notify() final { DeliverOldest(); }

protected:
    // Made during a delivery, a change waits until that occurrence has reached every handler
    // that was subscribed when it began.
    void AddSubscription(Handler<Args...> handler);

private:
    struct Change {
        bool Add;
        Handler<Args...> Target;
    };

    void DeliverQueued() final;
    void DiscardOldest() final {
        if (!_arguments.Empty()) _arguments.TakeOldest();
    }
    void DeliverOldest();
    void Remove(const Handler<Args...>& handler);
    void EndDelivery() {
        if (--_deliveries == 0 && (!_changesDuringDelivery.empty() || !_silenced.empty()))
            ApplyChanges();
    }
    void ApplyChanges();

    // [0] is the built-in empty handler, never removed; copies of it further on stand where a
    // subscription was silenced during a delivery, until the delivery ends.
    std::vector<Handler<Args...>> _actions;
    ArgumentQueues<Args...> _arguments;
    std::vector<Change> _changesDuringDelivery;
    // Silenced entries: where they stand and what they held (put back before the changes apply;
    // a lambda's closure may be running meanwhile, so it lives until then).
    std::vector<std::pair<std::size_t, Handler<Args...>>> _silenced;
    int _deliveries = 0;  // deliveries under way; changes wait while there are any
};

}  // namespace Detail

template <class... Args>
class TypeEvent : public Detail::TypeEventBase<Args...> {
public:
    using Detail::TypeEventBase<Args...>::TypeEventBase;

    // Appends the handler; subscribed twice, it is called twice per occurrence.
    void Subscribe(Handler<Args...> handler) { this->AddSubscription(std::move(handler)); }
};

// The one-argument form lets a subclass react to a subscriber (the tutorial start event hands a
// late subscriber the step it missed).
template <class TArgument>
class TypeEvent<TArgument> : public Detail::TypeEventBase<TArgument> {
public:
    using Detail::TypeEventBase<TArgument>::TypeEventBase;

    virtual void Subscribe(Handler<TArgument> handler) {
        this->AddSubscription(std::move(handler));
    }
};

// ---------------------------------------------------------------------------------------------

namespace Detail {

template <class... Args>
void DoNothing(HandlerParameter<Args>...) {}

template <class... Args>
TypeEventBase<Args...>::TypeEventBase(std::string_view name)
    : ITypeEvent(name), _actions{Bind<&DoNothing<Args...>>()} {}

template <class... Args>
void TypeEventBase<Args...>::AddSubscription(Handler<Args...> handler) {
    if (_deliveries > 0)
        _changesDuringDelivery.push_back({true, std::move(handler)});
    else
        _actions.push_back(std::move(handler));
}

template <class... Args>
void TypeEventBase<Args...>::Unsubscribe(const Handler<Args...>& handler) {
    if (_deliveries > 0)
        _changesDuringDelivery.push_back({false, handler});
    else
        Remove(handler);
}

template <class... Args>
void TypeEventBase<Args...>::Silence(const Handler<Args...>& handler) {
    if (_deliveries == 0) return;
    // A subscription still waiting to be added is ended by the removal that waits behind it.
    for (const Change& change : _changesDuringDelivery)
        if (change.Add && change.Target == handler) return;
    for (std::size_t i = _actions.size(); i-- > 1;) {
        if (_actions[i] == handler) {
            _silenced.emplace_back(i, std::move(_actions[i]));
            _actions[i] = _actions[0];
            return;
        }
    }
}

template <class... Args>
void TypeEventBase<Args...>::Remove(const Handler<Args...>& handler) {
    for (std::size_t i = _actions.size(); i-- > 1;) {
        if (_actions[i] == handler) {
            _actions.erase(_actions.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

template <class... Args>
void TypeEventBase<Args...>::Register(Args... arguments) {
    _arguments.Push(std::move(arguments)...);
    try {
        NotifierEvents::Register(this);
    } catch (...) {
        _arguments.PopNewest();
        throw;
    }
}

template <class... Args>
void TypeEventBase<Args...>::DeliverQueued() {
    RingQueue<ITypeEvent*>& events = NotifierEvents::Events();
    do {
        events.PopFront();
        DeliverOldest();
    } while (!events.Empty() && events.Front() == this);
}

template <class... Args>
inline void TypeEventBase<Args...>::DeliverOldest() {
    if (_arguments.Empty()) return;
    std::tuple<Args...> values = _arguments.TakeOldest();
    ++_deliveries;
    try {
        // Delivery starts behind the built-in handler: calling it would change nothing and cost
        // an indirect call per occurrence.
        std::apply(
            [this](const Args&... arguments) {
                const Handler<Args...>* end = _actions.data() + _actions.size();
                for (const Handler<Args...>* handler = _actions.data() + 1; handler != end;
                     ++handler)
                    (*handler)(arguments...);
            },
            values);
    } catch (...) {
        EndDelivery();
        throw;
    }
    EndDelivery();
}

template <class... Args>
void TypeEventBase<Args...>::ApplyChanges() {
    for (auto& [slot, handler] : _silenced) _actions[slot] = std::move(handler);
    _silenced.clear();
    for (Change& change : _changesDuringDelivery) {
        if (change.Add)
            _actions.push_back(std::move(change.Target));
        else
            Remove(change.Target);
    }
    _changesDuringDelivery.clear();
}

}  // namespace Detail
}  // namespace Core
