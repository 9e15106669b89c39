// Events whose handlers subscribe for one sender value (a key code, say): an occurrence names its
// sender and reaches only the handlers subscribed for that sender, if any.
#pragma once

#include <cstddef>
#include <map>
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

// The sender map, its queues and the delivery shared by both forms of TypeEventSender.
template <class TSender, class... Args>
class SenderEventBase : public ITypeEvent {
public:
    explicit SenderEventBase(std::string_view name = {}) : ITypeEvent(name) {}

    void Notify() final;

    // Senders with at least one handler; a sender whose last handler leaves is dropped.
    std::size_t SenderCount() const { return _actions.size(); }

    // For a receiver that is going away (see Subscription), after Unsubscribe: a delivery under
    // way does not call the sender's most recent equal subscription any more.
    void Silence(const TSender& sender, const Handler<Args...>& handler);

protected:
    void AddSubscription(TSender sender, Handler<Args...> handler);
    void RemoveSubscription(TSender sender, const Handler<Args...>& handler);
    void Append(TSender sender, Args... arguments);

private:
    struct Change {
        bool Add;
        TSender Sender;
        Handler<Args...> Target;
    };

    void DiscardOldest() final {
        if (!_sendersAndArguments.Empty()) _sendersAndArguments.TakeOldest();
    }
    void Add(TSender sender, Handler<Args...> handler);
    void Remove(const TSender& sender, const Handler<Args...>& handler);
    void EndDelivery() {
        if (--_deliveries == 0 && (!_changesDuringDelivery.empty() || !_silenced.empty()))
            ApplyChanges();
    }
    void ApplyChanges();

    // Entries equal to Silent() stand where a subscription was silenced during a delivery.
    static Handler<Args...> Silent();

    std::map<TSender, std::vector<Handler<Args...>>> _actions;
    ArgumentQueues<TSender, Args...> _sendersAndArguments;  // senders first, then the argument
    std::vector<Change> _changesDuringDelivery;
    struct Silenced {
        TSender Sender;
        std::size_t Slot;
        Handler<Args...> Target;
    };
    // Silenced entries: where they stand and what they held (put back before the changes apply;
    // a lambda's closure may be running meanwhile, so it lives until then).
    std::vector<Silenced> _silenced;
    int _deliveries = 0;  // deliveries under way; changes wait while there are any
};

}  // namespace Detail

template <class TSender, class... TArgument>
class TypeEventSender;

template <class TSender>
class TypeEventSender<TSender> : public Detail::SenderEventBase<TSender> {
public:
    using Detail::SenderEventBase<TSender>::SenderEventBase;

    virtual void Subscribe(TSender sender, Handler<> handler) {
        this->AddSubscription(std::move(sender), std::move(handler));
    }
    // Removes the sender's most recent equal subscription; nothing if it has none.
    virtual void Unsubscribe(TSender sender, const Handler<>& handler) {
        this->RemoveSubscription(std::move(sender), handler);
    }
    void Register(TSender sender) { this->Append(std::move(sender)); }
};

template <class TSender, class TArgument>
class TypeEventSender<TSender, TArgument> : public Detail::SenderEventBase<TSender, TArgument> {
public:
    using Detail::SenderEventBase<TSender, TArgument>::SenderEventBase;

    void Subscribe(TSender sender, Handler<TArgument> handler) {
        this->AddSubscription(std::move(sender), std::move(handler));
    }
    void Unsubscribe(TSender sender, const Handler<TArgument>& handler) {
        this->RemoveSubscription(std::move(sender), handler);
    }
    // The argument is consumed at delivery even when the sender has no handlers.
    void Register(TSender sender, TArgument argument) {
        this->Append(std::move(sender), std::move(argument));
    }
};

// ---------------------------------------------------------------------------------------------

namespace Detail {

template <class TSender, class... Args>
void SenderEventBase<TSender, Args...>::AddSubscription(TSender sender, Handler<Args...> handler) {
    if (_deliveries > 0)
        _changesDuringDelivery.push_back({true, std::move(sender), std::move(handler)});
    else
        Add(std::move(sender), std::move(handler));
}

template <class TSender, class... Args>
void SenderEventBase<TSender, Args...>::RemoveSubscription(TSender sender,
                                                           const Handler<Args...>& handler) {
    if (_deliveries > 0)
        _changesDuringDelivery.push_back({false, std::move(sender), handler});
    else
        Remove(sender, handler);
}

template <class... Args>
void SilentHandler(HandlerParameter<Args>...) {}

template <class TSender, class... Args>
Handler<Args...> SenderEventBase<TSender, Args...>::Silent() {
    return Bind<&SilentHandler<Args...>>();
}

template <class TSender, class... Args>
void SenderEventBase<TSender, Args...>::Silence(const TSender& sender,
                                                const Handler<Args...>& handler) {
    if (_deliveries == 0) return;
    // A subscription still waiting to be added is ended by the removal that waits behind it.
    for (const Change& change : _changesDuringDelivery)
        if (change.Add && change.Sender == sender && change.Target == handler) return;
    auto found = _actions.find(sender);
    if (found == _actions.end()) return;
    std::vector<Handler<Args...>>& handlers = found->second;
    for (std::size_t i = handlers.size(); i-- > 0;) {
        if (handlers[i] == handler) {
            _silenced.push_back({sender, i, std::move(handlers[i])});
            handlers[i] = Silent();
            return;
        }
    }
}

template <class TSender, class... Args>
void SenderEventBase<TSender, Args...>::Add(TSender sender, Handler<Args...> handler) {
    _actions[std::move(sender)].push_back(std::move(handler));
}

template <class TSender, class... Args>
void SenderEventBase<TSender, Args...>::Remove(const TSender& sender,
                                               const Handler<Args...>& handler) {
    auto found = _actions.find(sender);
    if (found == _actions.end()) return;
    std::vector<Handler<Args...>>& handlers = found->second;
    for (std::size_t i = handlers.size(); i-- > 0;) {
        if (handlers[i] == handler) {
            handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (handlers.empty()) _actions.erase(found);
}

template <class TSender, class... Args>
void SenderEventBase<TSender, Args...>::Append(TSender sender, Args... arguments) {
    _sendersAndArguments.Push(std::move(sender), std::move(arguments)...);
    try {
        NotifierEvents::Register(this);
    } catch (...) {
        _sendersAndArguments.PopNewest();
        throw;
    }
}

template <class TSender, class... Args>
void SenderEventBase<TSender, Args...>::Notify() {
    if (_sendersAndArguments.Empty()) return;
    std::tuple<TSender, Args...> values = _sendersAndArguments.TakeOldest();
    auto found = _actions.find(std::get<0>(values));
    if (found == _actions.end()) return;
    // Changes are held back until the end, so neither this list nor its map entry moves meanwhile.
    const std::vector<Handler<Args...>>& handlers = found->second;
    ++_deliveries;
    try {
        std::apply(
            [&handlers](const TSender&, const Args&... arguments) {
                for (const Handler<Args...>& handler : handlers) handler(arguments...);
            },
            values);
    } catch (...) {
        EndDelivery();
        throw;
    }
    EndDelivery();
}

template <class TSender, class... Args>
void SenderEventBase<TSender, Args...>::ApplyChanges() {
    for (Silenced& silenced : _silenced)
        _actions[silenced.Sender][silenced.Slot] = std::move(silenced.Target);
    _silenced.clear();
    for (Change& change : _changesDuringDelivery) {
        if (change.Add)
            Add(std::move(change.Sender), std::move(change.Target));
        else
            Remove(change.Sender, change.Target);
    }
    _changesDuringDelivery.clear();
}

}  // namespace Detail
}  // namespace Core
