// The subscriber list of an adapter's event. Network SDKs report on threads of their own, so
// adding and removing may happen on any thread: a change replaces the whole list under a lock,
// and raising calls a snapshot of it outside the lock (a handler may change the list it is on).
// Unlike the queued typed events, raising calls the handlers at once, on the raising thread.
#pragma once

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/events/handler.hpp"

namespace Pelluca::Ads {

template <class... Args>
class AdsEvent {
public:
    using HandlerType = Core::Handler<Args...>;

    void Add(HandlerType handler) {
        std::lock_guard lock(_mutex);
        auto next = _list ? std::make_shared<std::vector<HandlerType>>(*_list)
                          : std::make_shared<std::vector<HandlerType>>();
        next->push_back(std::move(handler));
        _list = std::move(next);
    }

    // Takes out the most recent subscription equal to `handler`; without one nothing changes.
    void Remove(const HandlerType& handler) {
        std::lock_guard lock(_mutex);
        if (!_list) return;
        for (std::size_t i = _list->size(); i-- > 0;) {
            if ((*_list)[i] == handler) {
                auto next = std::make_shared<std::vector<HandlerType>>(*_list);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                _list = next->empty() ? nullptr : std::move(next);
                return;
            }
        }
    }

    // Calls every handler subscribed at this moment, in subscription order.
    void Invoke(Core::HandlerParameter<Args>... args) const {
        std::shared_ptr<const std::vector<HandlerType>> list;
        {
            std::lock_guard lock(_mutex);
            list = _list;
        }
        if (!list) return;
        for (const HandlerType& handler : *list) handler(args...);
    }

    bool Empty() const {
        std::lock_guard lock(_mutex);
        return !_list;
    }

private:
    mutable std::mutex _mutex;
    std::shared_ptr<const std::vector<HandlerType>> _list;  // null while nobody listens
};

}  // namespace Pelluca::Ads
