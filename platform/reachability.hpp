// Whether a network can be reached: on the desktop, when the machine has a default route through
// an interface that is up. Tests choose the answer.
#pragma once

#include <optional>

namespace Platform {

class Reachability {
public:
    static bool IsReachable();
    // A fixed answer instead of the machine's (tests); nothing gives the machine's back.
    static void SetAnswer(std::optional<bool> answer);
};

}  // namespace Platform
