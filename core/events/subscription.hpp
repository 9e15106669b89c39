// A subscription that ends with its owner. A component keeps one as a member per handler and
// makes it where it would subscribe (usually OnCreate):
//
//     Core::Subscription _switchMode;  // in the class
//     _switchMode = Core::Subscription(Level::EventSwitchMode, Core::Bind<&Car::OnMode>(this));
//
// For a sender event, name the sender too: Core::Subscription(EventKey, key, handler). Several
// handlers can share one std::vector<Core::Subscription>. The handler leaves its event when the
// member dies (so with the component, wherever and whenever that happens), on Reset(), or when
// another subscription is assigned over it; there is no OnDestroy to write. A subscription that
// ends during a delivery pass is not called again, not even by the occurrence under way, since
// its receiver may be gone. Movable, not copyable: one subscription is ended once.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "core/events/handler.hpp"
#include "core/events/type_event.hpp"
#include "core/events/type_event_sender.hpp"

namespace Core {

class Subscription {
public:
    Subscription() = default;

    template <class... Args>
    Subscription(TypeEvent<Args...>& event, Handler<std::type_identity_t<Args>...> handler)
        : _end([&event, handler] {
              event.Unsubscribe(handler);
              event.Silence(handler);
          }) {
        event.Subscribe(std::move(handler));
    }

    template <class TSender, class... Args>
    Subscription(TypeEventSender<TSender, Args...>& event, std::type_identity_t<TSender> sender,
                 Handler<std::type_identity_t<Args>...> handler)
        : _end([&event, sender, handler] {
              event.Unsubscribe(sender, handler);
              event.Silence(sender, handler);
          }) {
        event.Subscribe(std::move(sender), std::move(handler));
    }

    ~Subscription() { Reset(); }

    Subscription(Subscription&& other) noexcept : _end(std::exchange(other._end, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _end = std::exchange(other._end, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Ends the subscription now; nothing when it has ended already.
    void Reset() {
        if (auto end = std::exchange(_end, nullptr)) end();
    }
    bool Active() const { return static_cast<bool>(_end); }

private:
    std::function<void()> _end;  // unsubscribes; empty once ended
};

}  // namespace Core
