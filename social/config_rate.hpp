// The rate prompt's configuration asset "Rate": the condition a fresh installation starts with
// and the addresses of the game's store pages.
#pragma once

#include <string>

#include "social/rate_condition.hpp"

namespace Rate {

class ConfigRate {
public:
    RateCondition Condition;

    // The page this build opens (the Android store's).
    const std::string& GameLink() const { return _androidGameLink; }

    template <class V>
    void Fields(V& f) {
        f("Condition", Condition)("_androidGameLink", _androidGameLink)("_iOSGameLink",
                                                                        _iOSGameLink);
    }

private:
    std::string _androidGameLink;
    std::string _iOSGameLink;  // for an iOS build; unused here
};

}  // namespace Rate
