/*
 * Polls the keys in two shared sets on each update and registers an event for each one that is
 * held or has just gone down. Subscribing to a key event stores the handler and then marks the key
 * for polling. OnUpdate reads only the sets, not the handlers.
 */
#include "core/input/manager_event_input.hpp"

#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Core {

NR_COMPONENT_NAMED(ManagerEventInput, "ManagerEventInput");

void TypeEventInputKey::Subscribe(Engine::Key key, Handler<> handler) {
    // The qualified call reaches the base version; an unqualified one would call this override
    // again without end.
    TypeEventSender<Engine::Key>::Subscribe(key, std::move(handler));
    ManagerEventInput::Subscribe(key);
}

void TypeEventInputKey::Unsubscribe(Engine::Key key, const Handler<>& handler) {
    TypeEventSender<Engine::Key>::Unsubscribe(key, handler);
    ManagerEventInput::Unsubscribe(key);
}

void TypeEventInputKeyDown::Subscribe(Engine::Key key, Handler<> handler) {
    TypeEventSender<Engine::Key>::Subscribe(key, std::move(handler));
    ManagerEventInput::SubscribeDown(key);
}

void TypeEventInputKeyDown::Unsubscribe(Engine::Key key, const Handler<>& handler) {
    TypeEventSender<Engine::Key>::Unsubscribe(key, handler);
    ManagerEventInput::UnsubscribeDown(key);
}

void ManagerEventInput::OnCreate() {
    // Subscribed at creation and held as a member, so disabling the manager does not end the
    // subscription that can enable it again.
    _enable = Subscription(EventEnable, Bind<&ManagerEventInput::Enable>(this));
}

void ManagerEventInput::OnUpdate() {
    auto* system = GetWorld().GetSystem<Engine::InputSystem>();
    if (!system) return;
    const Engine::Input& input = system->State();
    if (!_keys.empty() && input.AnyKeyHeld())
        for (Engine::Key key : _keys)
            if (input.KeyHeld(key)) EventInputKey.Register(key);
    if (!_keysDown.empty() && input.AnyKeyPressed())
        for (Engine::Key key : _keysDown)
            if (input.KeyPressed(key)) EventInputKeyDown.Register(key);
}

}  // namespace Core
