/*
 * Runs one full-screen promotion from opening to close. Either `ini` chooses the picture and
 * address, then hides the ad banner, mutes the sound and starts the close-button timer. `OnStart`
 * pauses the game, puts the chosen picture on screen and fits it, so `ini` has to come first.
 * Closing goes through `Destroy`, and `OnDestroy` gives back sound and time before announcing the
 * close.
 */
#include "ads/interstitial_banner_controller.hpp"

#include <algorithm>

#include "ads/ads_controller.hpp"
#include "audio/audio_controller.hpp"
#include "engine/device/address_opener.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/draw_fields.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "platform/localization.hpp"
#include "promo/banner_controller.hpp"

namespace Pelluca::Ads {

NR_COMPONENT(InterstitialBannerController);

AdsEvent<> InterstitialBannerController::OnOpen;
AdsEvent<> InterstitialBannerController::OnClose;

void InterstitialBannerController::imageLocalize::Fields(Engine::FieldList& f) {
    f("_language", _language)("img", img);
}

void InterstitialBannerController::Fields(Engine::FieldList& f) {
    f("waitShowCloseBtn", waitShowCloseBtn)("closeBtn", closeBtn)("image", image)(
        "_imagesLocalize", _imagesLocalize)("defaultImg", defaultImg)(
        "defaultUrlAndroid", defaultUrlAndroid)("defaultUrlIOS", defaultUrlIOS);
}

void InterstitialBannerController::OnCreate() {
    if (auto* picture = image.Get())
        if (auto* button = picture->GetComponent<Engine::Button>())
            button->OnClick().AddListener(this, [this] { click(); });
    if (auto* close = closeBtn.Get())
        if (auto* button = close->GetComponent<Engine::Button>())
            button->OnClick().AddListener(this, [this] { Destroy(); });
}

void InterstitialBannerController::ini() {
    url = getDefaultUrl();
    texture = getDefaultImg();
    PlayInterstitial();
}

void InterstitialBannerController::ini(std::shared_ptr<const Engine::Sprite> picture,
                                       std::string address) {
    // Leaving here keeps `_played` false, so `OnDestroy` won't touch a sound setting this view
    // never changed.
    if (!picture) return;
    texture = std::move(picture);
    url = std::move(address);
    PlayInterstitial();
}

// The first entry listing the device language wins, so order matters when two entries share one.
// With entries {"ru", "uk"} and {"de"}, a "de" device gets the second picture and an "fr" device
// gets `defaultImg`.
std::shared_ptr<const Engine::Sprite> InterstitialBannerController::getDefaultImg() const {
    const std::string language = Platform::Localization::DeviceLanguage();
    for (const imageLocalize& entry : _imagesLocalize)
        if (std::find(entry._language.begin(), entry._language.end(), language) !=
            entry._language.end())
            return entry.img;
    return defaultImg;
}

void InterstitialBannerController::PlayInterstitial() {
    AdsController::HideBanner();
    // Has to be read before the mute on the next line; read after it, the flag would be false and
    // the close would leave the game silent.
    soundsOn = AudioController::isSoundOn();
    AudioController::setSoundOn(false);
    _played = true;
    StartRoutine(wait(&InterstitialBannerController::showCloseBtn));
}

Engine::Routine InterstitialBannerController::wait(
    void (InterstitialBannerController::*callback)()) {
    // Real seconds, because `OnStart` sets the time scale to 0 and a wait on game time would stand
    // still. The clamp also covers odd template values: 9 waits 5 seconds, -2 waits none.
    co_await Engine::WaitRealSeconds{
        static_cast<double>(std::clamp(waitShowCloseBtn, 0, MaxWaitShowCloseBtn))};
    Engine::Log::Info("waitPLay");
    (this->*callback)();
}

void InterstitialBannerController::showCloseBtn() {
    if (auto* close = closeBtn.Get()) close->SetActive(true);
}

bool InterstitialBannerController::CloseButtonShown() const {
    auto* close = closeBtn.Get();
    return close && close->ActiveSelf();
}

void InterstitialBannerController::OnStart() {
    GetWorld().GetTime().TimeScale = 0;
    auto* picture = image.Get();
    if (picture) picture->SetSprite(texture);
    // The promo banner's place (the object tagged "banner") steps aside while the view is open.
    if (auto* banner = MoreGames::BannerController::instance()) {
        bannerShow = banner->isShow();
        banner->show(false);
    }
    // As large as the screen allows, keeping the picture's shape; the close button grows with it.
    if (auto* rect = picture ? picture->GetComponent<Engine::RectTransform>() : nullptr) {
        Engine::Canvas* canvas = rect->GetCanvas();
        Engine::Vec2 size = rect->Size();
        // An empty size would make the divisions below meaningless, so such a picture keeps its
        // size.
        if (canvas && size.x > 0 && size.y > 0) {
            Engine::Vec2 screen = canvas->ReferenceSize();
            // The smaller ratio keeps both sides on screen. A 500x400 picture on a 1000x600 canvas
            // gives min(600/400, 1000/500) = 1.5, so it becomes 750x600 and a 40-unit close button
            // becomes 60.
            float k = std::min(screen.y / size.y, screen.x / size.x);
            rect->SetSize({size.x * k, size.y * k});
            if (auto* close = closeBtn.Get())
                if (auto* closeRect = close->GetComponent<Engine::RectTransform>())
                    closeRect->SetSize(closeRect->Size() * k);
        }
    }
    OnOpen.Invoke();
}

void InterstitialBannerController::click() {
    // The timer may still be running; when it ends it activates the button a second time, which
    // changes nothing.
    showCloseBtn();
    Engine::OpenAddress(url);
}

void InterstitialBannerController::Destroy() {
    // A second tap while the object is already going away must not destroy it again.
    if (!IsDestroying()) GetWorld().Destroy(&Owner());
}

void InterstitialBannerController::OnDestroy() {
    if (_played && soundsOn) AudioController::setSoundOn(true);
    GetWorld().GetTime().TimeScale = 1;
    OnClose.Invoke();
}

}  // namespace Pelluca::Ads
