// Key presses as sender-keyed events: subscribe a handler for one key and it is told in every
// frame the key is held (EventInputKey) or in the frame it goes down (EventInputKeyDown). Only
// keys someone subscribed to are polled, and only while a manager is in the scene and enabled.
// The polled keys are plain sets: when any one handler of a key unsubscribes, the key is no
// longer polled, and the key's other handlers hear nothing until some handler subscribes again.
#pragma once

#include <set>

#include "core/events/subscription.hpp"
#include "core/events/type_event.hpp"
#include "core/events/type_event_sender.hpp"
#include "engine/input/input.hpp"
#include "engine/world/component.hpp"

namespace Core {

// Held keys.
class TypeEventInputKey : public TypeEventSender<Engine::Key> {
public:
    using TypeEventSender<Engine::Key>::TypeEventSender;
    void Subscribe(Engine::Key key, Handler<> handler) override;
    void Unsubscribe(Engine::Key key, const Handler<>& handler) override;
};

// Keys going down.
class TypeEventInputKeyDown : public TypeEventSender<Engine::Key> {
public:
    using TypeEventSender<Engine::Key>::TypeEventSender;
    void Subscribe(Engine::Key key, Handler<> handler) override;
    void Unsubscribe(Engine::Key key, const Handler<>& handler) override;
};

class ManagerEventInput : public Engine::Component {
public:
    static inline TypeEventInputKey EventInputKey{"ManagerEventInput.EventInputKey"};
    static inline TypeEventInputKeyDown EventInputKeyDown{"ManagerEventInput.EventInputKeyDown"};
    // Switches the polling of every manager on or off.
    static inline TypeEvent<bool> EventEnable{"ManagerEventInput.EventEnable"};

    static void Subscribe(Engine::Key key) { _keys.insert(key); }
    static void Unsubscribe(Engine::Key key) { _keys.erase(key); }
    static void SubscribeDown(Engine::Key key) { _keysDown.insert(key); }
    static void UnsubscribeDown(Engine::Key key) { _keysDown.erase(key); }

    static const std::set<Engine::Key>& Keys() { return _keys; }
    static const std::set<Engine::Key>& KeysDown() { return _keysDown; }

protected:
    void OnCreate() override;
    // Registers the frame's held and pressed keys among the polled ones, in key order.
    void OnUpdate() override;

private:
    void Enable(bool value) { SetEnabled(value); }

    static inline std::set<Engine::Key> _keys;
    static inline std::set<Engine::Key> _keysDown;
    Subscription _enable;
};

}  // namespace Core
