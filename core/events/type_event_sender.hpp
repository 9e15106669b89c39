// Events whose handlers subscribe for one sender value (a key code, say): an occurrence names its
// sender and reaches only the handlers subscribed for that sender, if any.
#pragma once

#include <cstddef>
#include <iterator>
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

    // Removes the sender's most recent equal subscription for a receiver that is going away (see
    // Subscription): during a delivery it is not called again, not even for the occurrence
    // under way.
    void Drop(const TSender& sender, const Handler<Args...>& handler);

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

    void Add(TSender sender, Handler<Args...> handler);
    void Remove(const TSender& sender, const Handler<Args...>& handler);
    void EndDelivery() {
        if (--_deliveries == 0 && (!_changesDuringDelivery.empty() || !_dropped.empty()))
            ApplyChanges();
    }
    void ApplyChanges();

    // Entries equal to Silent() stand where a subscription was dropped during a delivery.
    static Handler<Args...> Silent();

    std::map<TSender, std::vector<Handler<Args...>>> _actions;
    ArgumentQueues<TSender, Args...> _sendersAndArguments;  // senders first, then the argument
    std::vector<Change> _changesDuringDelivery;
    // What dropped entries held: a lambda's closure may be running, so it lives until the end.
    std::vector<Handler<Args...>> _dropped;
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
void SenderEventBase<TSender, Args...>::Drop(const TSender& sender,
                                             const Handler<Args...>& handler) {
    if (_deliveries == 0) return Remove(sender, handler);
    for (std::size_t i = _changesDuringDelivery.size(); i-- > 0;) {
        const Change& change = _changesDuringDelivery[i];
        if (change.Add && change.Sender == sender && change.Target == handler) {
            _changesDuringDelivery.erase(_changesDuringDelivery.begin() +
                                         static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
    auto found = _actions.find(sender);
    if (found == _actions.end()) return;
    std::vector<Handler<Args...>>& handlers = found->second;
    for (std::size_t i = handlers.size(); i-- > 0;) {
        if (handlers[i] == handler) {
            _dropped.push_back(std::move(handlers[i]));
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
    if (!_dropped.empty()) {
        const Handler<Args...> silent = Silent();
        for (auto it = _actions.begin(); it != _actions.end();) {
            std::erase(it->second, silent);
            it = it->second.empty() ? _actions.erase(it) : std::next(it);
        }
        _dropped.clear();
    }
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
