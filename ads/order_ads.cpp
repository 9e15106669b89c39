#include "ads/order_ads.hpp"

#include "engine/data/json_reader.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"

namespace Pelluca::Ads {

void OrderAds::Save(const std::vector<std::string>& orderAds) {
    Engine::Prefs::SetString(ORDER_NAME, Engine::ToJson(Wrapper(orderAds)));
    Engine::Prefs::Save();
}

bool OrderAds::Load(std::vector<std::string>& order) {
    std::optional<std::string> text = Engine::Prefs::TryGetString(ORDER_NAME);
    if (!text) return false;
    Engine::Json json = Engine::ParseJson(*text).value_or(Engine::Json());
    if (!json.is_object() || !json.contains("list") || !json["list"].is_array()) {
        Engine::Log::Warning("ADS! the saved ad order is unreadable, the configured one is used: " +
                             text->substr(0, 200));
        return false;
    }
    order.clear();
    // An entry that is not a text names no source; it keeps its place and is skipped later.
    for (const auto& entry : json["list"])
        order.push_back(entry.is_string() ? entry.get<std::string>() : entry.dump());
    return true;
}

}  // namespace Pelluca::Ads
