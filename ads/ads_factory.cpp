// Which adapter serves which entry of the mediation order.
#include "ads/ads_controller.hpp"

namespace Pelluca::Ads {

std::unique_ptr<IAdsWrapper> AdsController::MakeAdapter(std::string_view name,
                                                        const ConfigAds& config) {
    return nullptr;
}

}  // namespace Pelluca::Ads
