// The rate window: a row of stars to rate the game with and a button to postpone. Releasing the
// finger on the fourth star or a later one rates (the store page opens); anything else
// postpones. It announces itself on its own channel, which the level waits on before the map.
#pragma once

#include "core/events/subscription.hpp"
#include "core/events/type_event.hpp"
#include "menus/window_base.hpp"

namespace Rate {

class WindowRate : public WindowBase {
public:
    static constexpr const char* KeyRateCountShow = "RateCountShow";

    // True when the window is created, false when it is destroyed.
    static inline Core::TypeEvent<bool> EventActive{"WindowRate.EventActive"};
    // Raised by the stars when the finger is released.
    static inline Core::TypeEvent<> EventRate{"WindowRate.EventRate"};
    static inline Core::TypeEvent<> EventLater{"WindowRate.EventLater"};

    // The answer to postpone; also the window's first button.
    void OnClickLater();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void OnClickRate();
    // Counts the answer under "RateCountShow", reports it and closes. One answer per window:
    // a second one while it closes (a star released after the button) is not counted again.
    bool Answer(const char* result);

    Core::Subscription _rate, _later;
    bool _answered = false;
};

}  // namespace Rate
