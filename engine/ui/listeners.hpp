// Handler lists for UI notifications (button clicks, toggle and scroll changes). A handler may
// name an owner: it is dropped once that owner is destroyed and removed with RemoveListener(owner),
// so a component can unbind itself without keeping the handler's identity.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/world/weak.hpp"

namespace Engine {

using ListenerId = std::uint64_t;

template <class... Args>
class Listeners {
public:
    using Handler = std::function<void(Args...)>;

    // A handler without an owner; keep the id to remove it.
    ListenerId AddListener(Handler handler) { return Add(nullptr, std::move(handler)); }
    // A handler that lives as long as `owner` (a component or object) and goes with it.
    ListenerId AddListener(const Tracked* owner, Handler handler) {
        return Add(owner, std::move(handler));
    }
    void RemoveListener(ListenerId id) {
        Drop([id](const Entry& e) { return e.id == id; });
    }
    // Every handler added with this owner.
    void RemoveListener(const Tracked* owner) {
        Drop([owner](const Entry& e) { return owner && e.owner == owner; });
    }
    void RemoveAllListeners() {
        Drop([](const Entry&) { return true; });
    }
    // Live handlers (owners still alive).
    std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& e : _entries) n += e->Live() ? 1 : 0;
        return n;
    }

    // Calls the handlers present when the call begins, in the order they were added. A handler
    // removed by an earlier one in the same call is skipped; one added waits for the next call.
    void Invoke(Args... args) {
        auto snapshot = _entries;
        for (const auto& e : snapshot)
            if (e->Live()) e->handler(args...);
        std::erase_if(_entries, [](const auto& e) { return !e->Live(); });
    }

private:
    struct Entry {
        ListenerId id = 0;
        const Tracked* owner = nullptr;   // identity only; never followed
        std::shared_ptr<LifeToken> life;  // the owner's, null without an owner
        Handler handler;
        bool removed = false;
        bool Live() const { return !removed && (!life || life->alive); }
    };

    ListenerId Add(const Tracked* owner, Handler handler) {
        auto e = std::make_shared<Entry>();
        e->id = ++_nextId;
        e->owner = owner;
        if (owner) e->life = owner->Life();
        e->handler = std::move(handler);
        _entries.push_back(std::move(e));
        return _nextId;
    }
    template <class Match>
    void Drop(Match match) {
        for (auto& e : _entries)
            if (match(*e)) e->removed = true;
        std::erase_if(_entries, [](const auto& e) { return e->removed; });
    }

    std::vector<std::shared_ptr<Entry>> _entries;
    ListenerId _nextId = 0;
};

}  // namespace Engine
