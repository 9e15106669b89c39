#include "core/input/button_key.hpp"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "core/input/manager_event_input.hpp"
#include "engine/data/fields.hpp"
#include "engine/diag/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace Core {

NR_COMPONENT_NAMED(ButtonKey, "ButtonKey");

// The buttons of every key, and one subscription per key and kind. Key events poll a plain set
// of keys, so a second handler for a key that later unsubscribed would silence the first: the
// buttons share one handler per key instead, there while any button needs it.
struct ButtonKeys {
    using Slot = std::pair<Engine::Key, bool>;        // the key, held or pressed
    std::map<Slot, std::vector<ButtonKey*>> buttons;  // oldest first

    static ButtonKeys& Get() {
        static ButtonKeys keys;
        return keys;
    }
    static Handler<> HandlerFor(Slot slot) {
        // One lambda type for every slot: a subscription is told apart by its key.
        return BindLambda(&Get(), [slot] { Get().Deliver(slot); });
    }

    void Add(ButtonKey* button) {
        Slot slot{button->_keyCode, button->_hold};
        std::vector<ButtonKey*>& list = buttons[slot];
        list.push_back(button);
        if (list.size() > 1) return;
        if (slot.second)
            ManagerEventInput::EventInputKey.Subscribe(slot.first, HandlerFor(slot));
        else
            ManagerEventInput::EventInputKeyDown.Subscribe(slot.first, HandlerFor(slot));
    }
    void Remove(ButtonKey* button) {
        Slot slot{button->_keyCode, button->_hold};
        auto found = buttons.find(slot);
        if (found == buttons.end()) return;
        std::erase(found->second, button);
        if (!found->second.empty()) return;
        buttons.erase(found);
        if (slot.second)
            ManagerEventInput::EventInputKey.Unsubscribe(slot.first, HandlerFor(slot));
        else
            ManagerEventInput::EventInputKeyDown.Unsubscribe(slot.first, HandlerFor(slot));
    }
    void Deliver(Slot slot) {
        auto found = buttons.find(slot);
        if (found == buttons.end()) return;
        const std::vector<ButtonKey*> list = found->second;  // a click may make or end buttons
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if ((*it)->CanBePressed()) return (*it)->OnKey();
    }
};

void ButtonKey::Fields(Engine::FieldList& f) {
    f("_key", _key)("_hold", _hold);
}

void ButtonKey::SetKey(Engine::Key key, bool hold) {
    Leave();
    _key = std::string(Engine::KeyName(key));
    _keyCode = key;
    _hold = hold;
    Join();
}

void ButtonKey::OnCreate() {
    _keyCode = Engine::KeyFromName(_key);
    if (_keyCode == Engine::Key::Unknown && !_key.empty())
        Engine::Log::Warning("ButtonKey on '" + Owner().Name() + "': no key named \"" + _key +
                             "\"");
    Join();
}

void ButtonKey::OnDestroy() {
    Release();
    Leave();
}

void ButtonKey::Join() {
    if (_joined || _keyCode == Engine::Key::Unknown) return;
    ButtonKeys::Get().Add(this);
    _joined = true;
}

void ButtonKey::Leave() {
    if (!_joined) return;
    ButtonKeys::Get().Remove(this);
    _joined = false;
}

bool ButtonKey::CanBePressed() const {
    if (!IsActiveAndEnabled()) return false;
    if (auto* button = GetComponent<Engine::Button>();
        button && (!button->Interactable() || !button->IsActiveAndEnabled()))
        return false;
    auto* rect = GetComponent<Engine::RectTransform>();
    auto* events = GetWorld().GetSystem<Engine::EventSystem>();
    if (!rect || !events) return true;
    Engine::Graphic* top = events->Raycast(GetWorld(), rect->ScreenRect().Center());
    return top && (&top->Owner() == &Owner() || top->Owner().IsDescendantOf(&Owner()));
}

void ButtonKey::OnKey() {
    if (!_hold) {
        if (auto* button = GetComponent<Engine::Button>()) button->Click();
        return;
    }
    _heldFrame = GetWorld().GetTime().FrameCount;
    if (_holding) return;
    _holding = true;
    Engine::PointerEventData data;
    if (auto* rect = GetComponent<Engine::RectTransform>())
        data.Position = data.PressPosition = rect->ScreenRect().Center();
    for (auto* handler : Owner().GetComponents<Engine::PointerDownHandler>())
        handler->OnPointerDown(data);
}

void ButtonKey::OnUpdate() {
    // The key's frames arrive at the start of every frame while it is held.
    if (_holding && _heldFrame != GetWorld().GetTime().FrameCount) Release();
}

void ButtonKey::OnDisable() {
    Release();
}

void ButtonKey::Release() {
    if (!_holding) return;
    _holding = false;
    Engine::PointerEventData data;
    if (auto* rect = GetComponent<Engine::RectTransform>())
        data.Position = data.PressPosition = rect->ScreenRect().Center();
    for (auto* handler : Owner().GetComponents<Engine::PointerUpHandler>())
        handler->OnPointerUp(data);
}

}  // namespace Core
