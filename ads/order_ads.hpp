// The saved mediation order: {"list":["AdMob","Appodeal","Our"]} as a string under "OrderAds".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/data/fields.hpp"

namespace Pelluca::Ads {

class OrderAds {
public:
    static constexpr const char* ORDER_NAME = "OrderAds";

    struct Wrapper {
        std::vector<std::string> list;
        Wrapper() = default;
        explicit Wrapper(std::vector<std::string> list) : list(std::move(list)) {}
        void Fields(Engine::FieldList& f) { f("list", list); }
    };

    // Stores the order and writes the store to disk.
    static void Save(const std::vector<std::string>& orderAds);
    // False when nothing is stored, and also (with a log line) when the stored text does not
    // parse or carries no list, so that the configured order serves instead.
    static bool Load(std::vector<std::string>& order);
};

}  // namespace Pelluca::Ads
