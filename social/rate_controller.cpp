/*
 * Decides whether the rate prompt is due and carries out the player's answer. Init fills one
 * shared state from the configuration and the stored JSON; the due check, the level count and the
 * answers say no or do nothing unless Init has marked that state usable. Each answer saves the
 * whole state, which also stores the levels counted since the last save.
 */
#include "social/rate_controller.hpp"

#include "core/storage/json_text.hpp"
#include "engine/app/startup.hpp"
#include "engine/data/config_asset.hpp"
#include "engine/device/address_opener.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"

namespace Rate {
namespace {

struct RateState {
    ConfigRate config;
    RateController::Data data;
    bool usable = false;  // a sound configuration was loaded
};

RateState& Current() {
    static RateState state;
    return state;
}

// Why the configuration cannot drive a prompt, or "" when it can.
std::string Fault(const ConfigRate& config) {
    if (!config.Condition.IsKnownType())
        return "unknown condition type " +
               std::to_string(static_cast<int>(config.Condition.GetType()));
    // Rate opens the address under the same https limit, so a prompt whose link would be refused
    // is turned off here.
    if (!Engine::IsOpenableAddress(config.GameLink(), {Engine::AddressScheme::Https}))
        return "the store address \"" + config.GameLink() + "\" is not an https address";
    return "";
}

}  // namespace

NR_STARTUP(AfterFirstScene, "RateController.Init", [] { RateController::Init(); });

void RateController::Init() {
    RateState& s = Current();
    // Starting from a blank state leaves usable false on both early returns, even when an earlier
    // Init had succeeded.
    s = RateState{};
    std::string error;
    if (!Engine::LoadConfig(PathResourcesConfig, s.config, &error)) {
        Engine::Log::Error("rate prompt off: " + error);
        return;
    }
    if (std::string fault = Fault(s.config); !fault.empty()) {
        Engine::Log::Error("rate prompt off: " + Engine::ConfigPath(PathResourcesConfig) + ": " +
                           fault);
        return;
    }
    s.usable = true;

    const std::string stored = Engine::Prefs::GetString(StorageKey);
    std::string why;
    // Whatever a failed read left in s.data is replaced as a whole below. The configuration's type
    // and goal go only into a fresh state, not over one that parses.
    if (stored.empty() || !Core::JsonText::Read(stored, s.data, &why)) {
        if (!stored.empty())
            Engine::Log::Warning("the rate state under \"Rate\" does not parse (" + why +
                                 "); a fresh one is made");
        s.data =
            Data{false, RateCondition(s.config.Condition.GetType(), s.config.Condition.Goal(), 0)};
    }
    // A fresh state counts this start too: with start counting and a goal of 3, the prompt is due
    // at the third start.
    s.data.Condition.EnterGame();
    Save();
}

bool RateController::IsNeedRate() {
    const RateState& s = Current();
    return s.usable && !s.data.IsRate && s.data.Condition.IsDone();
}

void RateController::CompletedLevel() {
    if (Current().usable) Current().data.Condition.CompletedLevel();
}

void RateController::Rate() {
    RateState& s = Current();
    if (!s.usable) return;
    s.data.IsRate = true;
    // Saved before the store page is opened, so the answer holds whether or not that works.
    Save();
    Engine::OpenAddress(s.config.GameLink(), {Engine::AddressScheme::Https});
}

void RateController::Later() {
    RateState& s = Current();
    if (!s.usable) return;
    s.data.Condition.Reset();
    Save();
}

void RateController::Never() {
    RateState& s = Current();
    if (!s.usable) return;
    s.data.IsRate = true;
    Save();
}

const RateController::Data& RateController::State() {
    return Current().data;
}

void RateController::ResetForTests() {
    Current() = RateState{};
}

void RateController::Save() {
    Engine::Prefs::SetString(StorageKey, Core::JsonText::Write(Current().data));
    Engine::Prefs::Save();
}

}  // namespace Rate
