/*
 * Offers the house interstitial and the promo banner through the common adapter interface.
 * `ShowInterst` copies the template and fills it; the copy then reports through the view's static
 * events, which `Opened` and `Closed` pass on as this adapter's own.
 */
#include "ads/our_ads.hpp"

#include "ads/interstitial_banner_controller.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/world.hpp"
#include "promo/banner_controller.hpp"
#include "promo/more_games_controller.hpp"

namespace Pelluca::Ads {

OurAds::OurAds(Engine::TemplateRef interstPref) : _interstPref(std::move(interstPref)) {
    InterstitialBannerController::OnOpen.Add(Core::Bind<&OurAds::Opened>(this));
    InterstitialBannerController::OnClose.Add(Core::Bind<&OurAds::Closed>(this));
}

// The static events outlive this adapter, so a binding left behind would call into a freed object.
// Each removal repeats the binding used in the constructor.
OurAds::~OurAds() {
    InterstitialBannerController::OnOpen.Remove(Core::Bind<&OurAds::Opened>(this));
    InterstitialBannerController::OnClose.Remove(Core::Bind<&OurAds::Closed>(this));
}

void OurAds::Opened() {
    OnInterstShow.Invoke(this);
}

void OurAds::Closed() {
    OnInterstClose.Invoke(this);
}

bool OurAds::ShowInterst() {
    Engine::World* world = Engine::World::Current();
    Engine::Object* copy = world && _interstPref ? _interstPref.Instantiate(*world) : nullptr;
    // A missing world, template or view component all end as a null `view`. A copy without the
    // component is destroyed below so it doesn't linger in the scene.
    auto* view = copy ? copy->GetComponent<InterstitialBannerController>() : nullptr;
    if (!view) {
        // Saying it showed would leave the banner hidden and the pacing spent for nothing.
        Engine::Log::Error("ADS! the house interstitial has no usable template");
        if (copy) world->Destroy(copy);
        return false;
    }
    // Picture and address are needed together; a picture alone falls back to the template's
    // defaults.
    if (MoreGames::MoreGamesController::ourInterstitial &&
        !MoreGames::MoreGamesController::ourinterstitialUrl.empty())
        view->ini(MoreGames::MoreGamesController::ourInterstitial,
                  MoreGames::MoreGamesController::ourinterstitialUrl);
    else
        view->ini();
    return true;
}

bool OurAds::ShowBanner(BannerPos) {
    Engine::Log::Info("ADS! our show banner");
    if (auto* banner = MoreGames::BannerController::instance()) banner->show(true);
    return true;
}

void OurAds::HideBanner() {
    if (auto* banner = MoreGames::BannerController::instance()) banner->show(false);
}

}  // namespace Pelluca::Ads
