/*
 * Takes the single answer of a rate window, from the stars' events or from the button, and passes
 * it to RateController. Both click handlers go through Answer first, so the controller acts only
 * on the first answer and after Close has been called.
 */
#include "social/window_rate.hpp"

#include "core/utils/log_event.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/component_registry.hpp"
#include "social/rate_controller.hpp"

namespace Rate {

NR_COMPONENT_NAMED(WindowRate, "WindowRate");

void WindowRate::OnCreate() {
    EventActive.Register(true);
    if (auto* later = Owner().GetComponentInChildren<Engine::Button>())
        later->OnClick().AddListener(this, [this] { OnClickLater(); });
    _rate = Core::Subscription(EventRate, Core::Bind<&WindowRate::OnClickRate>(this));
    _later = Core::Subscription(EventLater, Core::Bind<&WindowRate::OnClickLater>(this));
}

void WindowRate::OnDestroy() {
    EventActive.Register(false);
    _rate.Reset();
    _later.Reset();
}

void WindowRate::OnClickRate() {
    if (Answer("rate")) RateController::Rate();
}

void WindowRate::OnClickLater() {
    if (Answer("later")) RateController::Later();
}

bool WindowRate::Answer(const char* result) {
    if (_answered) return false;
    _answered = true;
    // The default of 1 makes the first answer report 1 and store 2. A window destroyed without an
    // answer leaves the number as it was.
    const std::int32_t count = Engine::Prefs::GetInt(KeyRateCountShow, 1);
    Analytics::LogEvent::Create("Show rate").Param("Count", count).Param("Result", result).Send();
    Engine::Prefs::SetInt(KeyRateCountShow, count + 1);
    Close();
    return true;
}

}  // namespace Rate
