// When to ask the player to rate the game, and what their answer does. The state (rated or not,
// the condition with its count) is kept under "Rate" as JSON, read once at start-up. A rating
// opens the store page from the configuration and ends every future prompt; postponing starts
// the count again.
#pragma once

#include <string>

#include "social/config_rate.hpp"
#include "social/rate_condition.hpp"

namespace Rate {

class RateController {
public:
    static constexpr const char* PathResourcesConfig = "Rate";
    static constexpr const char* StorageKey = "Rate";

    // The stored state; member order is the stored order.
    struct Data {
        bool IsRate = false;  // rated, or asked never to be prompted
        RateCondition Condition;

        template <class V>
        void Fields(V& f) {
            f("IsRate", IsRate)("Condition", Condition);
        }
    };

    // Start-up, after the first scene: loads the configuration, reads the state (a fresh one
    // from the configuration when there is none or it does not parse), counts this start and
    // saves. A configuration that is missing, broken, of an unknown condition type or with a
    // store address that is not https turns the prompt off, with one log line.
    static void Init();

    // The prompt is due.
    static bool IsNeedRate();
    // One more completed level. Not saved: the count reaches the store with the next answer.
    static void CompletedLevel();
    // The player rates: never prompted again; the store page opens.
    static void Rate();
    // The player postpones.
    static void Later();
    // No prompt is wanted any more.
    static void Never();

    static const Data& State();
    // Forgets the loaded state (tests).
    static void ResetForTests();

private:
    static void Save();
};

}  // namespace Rate
