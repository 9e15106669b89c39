// One star of the rate window. The stars share what the finger does: while it is down, every
// star up to the one under it lights up; released on the fourth star or a later one, the
// window rates, anywhere else it postpones. The shared state is not reset between windows.
#pragma once

#include <cstdint>

#include "engine/ui/listeners.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/world/component.hpp"

namespace Rate {

class RateStar : public Engine::Component,
                 public Engine::PointerEnterHandler,
                 public Engine::PointerExitHandler,
                 public Engine::PointerDownHandler,
                 public Engine::PointerUpHandler {
public:
    static constexpr std::int32_t MinRate = 4;  // the lowest star that counts as a rating

    // Every star listens, and shows its lit look afresh.
    static inline Engine::Listeners<> EventRefresh;

    void OnTouchEnter();
    void OnTouchExit();
    void OnTouchDown();
    void OnTouchUp();

    void OnPointerEnter(const Engine::PointerEventData&) override { OnTouchEnter(); }
    void OnPointerExit(const Engine::PointerEventData&) override { OnTouchExit(); }
    void OnPointerDown(const Engine::PointerEventData&) override { OnTouchDown(); }
    void OnPointerUp(const Engine::PointerEventData&) override { OnTouchUp(); }

    std::int32_t Index() const { return _index; }
    bool Lit() const;
    static bool IsDown() { return _isDown; }
    static std::int32_t Current() { return _current; }
    static void ResetForTests() {
        _isDown = false;
        _current = 0;
    }

    void Fields(Engine::FieldList& f) override;

protected:
    void OnStart() override;

private:
    // The first child (the lit look) shows exactly while the finger is down on this star or a
    // later one.
    void OnRefresh();

    static inline bool _isDown = false;
    static inline std::int32_t _current = 0;  // the star under the finger, 0 for none
    std::int32_t _index = 0;                  // this star's number, from 1
};

}  // namespace Rate
