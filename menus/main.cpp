/*
 * Asks the controller for an interstitial once, on start.
 */
#include "menus/main.hpp"

#include "ads/ads_controller.hpp"
#include "engine/world/component_registry.hpp"

NR_COMPONENT(Main);

void Main::OnStart() {
    Pelluca::Ads::AdsController::ShowInterst();
}
