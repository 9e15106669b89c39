/*
 * Fills the scene's banner place with a house picture and opens its address on a tap. OnCreate
 * makes the component the current one and hooks it to the feed's callback; OnStart then shows the
 * cached picture or the default, and a later OnLoadBanner replaces it. Both ways end in Show,
 * which fits the picture, while show only switches visibility.
 */
#include "promo/banner_controller.hpp"

#include "ads/ads_controller.hpp"
#include "engine/device/address_opener.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/draw_fields.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "platform/localization.hpp"
#include "promo/more_games_controller.hpp"

namespace MoreGames {
namespace {

Engine::Weak<BannerController> current;

}  // namespace

NR_COMPONENT(BannerController);

BannerController* BannerController::instance() {
    return current.Get();
}

void BannerController::Fields(Engine::FieldList& f) {
    f("_image", _image)("_defaultUrlAndroid", _defaultUrlAndroid)("dependOnWidth", dependOnWidth)(
        "defaultSpriet", defaultSpriet)("defaultEngSprite", defaultEngSprite);
}

void BannerController::OnCreate() {
    current = this;
    _url = _defaultUrlAndroid;
    if (auto* image = _image.Get()) {
        image->Owner().SetActive(false);
        if (auto* button = image->GetComponent<Engine::Button>())
            button->OnClick().AddListener(this, [this] { OnClick(); });
    }
    Engine::Weak<BannerController> self(this);
    // The callback is global and can outlast this component, so it holds a weak reference and does
    // nothing once the banner is gone.
    MoreGamesController::OnLoadBanner = [self](std::shared_ptr<const Engine::Sprite> picture) {
        if (BannerController* banner = self.Get()) banner->OnLoadBanner(std::move(picture));
    };
}

void BannerController::OnStart() {
    Pelluca::Ads::AdsController::ShowBanner();
    Ini(MoreGamesController::ourBanner, MoreGamesController::ourBanerUrl);
}

void BannerController::OnDestroy() {
    // When a newer banner has already taken over in OnCreate, the callback is that one's, so an
    // older banner leaving must not clear it.
    if (current.Get() == this) {
        current = nullptr;
        MoreGamesController::OnLoadBanner = nullptr;
    }
}

void BannerController::OnLoadBanner(std::shared_ptr<const Engine::Sprite> picture) {
    // Taken as it comes, an empty address too: the feed has the last word in this run.
    Engine::Log::Info("OnLoadBanner");
    _url = MoreGamesController::ourBanerUrl;
    Show(std::move(picture));
}

void BannerController::Ini(std::shared_ptr<const Engine::Sprite> picture, std::string url) {
    // Picture and address are taken as a pair: if either is missing, the default picture goes with
    // the default address.
    if (!picture || url.empty()) {
        const std::string language = Platform::Localization::DeviceLanguage();
        const bool russian = language == "be" || language == "ru" || language == "uk";
        _url = _defaultUrlAndroid;
        Show(russian ? defaultSpriet : defaultEngSprite);
        return;
    }
    _url = std::move(url);
    Show(std::move(picture));
}

void BannerController::Show(std::shared_ptr<const Engine::Sprite> picture) {
    _texture = std::move(picture);
    auto* image = _image.Get();
    if (!_texture || !image) return;
    image->SetSprite(_texture);
    // Fitted once, when the picture comes, in the canvas units of the place.
    auto* place = GetComponent<Engine::RectTransform>();
    auto* rect = image->GetComponent<Engine::RectTransform>();
    if (!place || !rect) return;
    const Engine::Vec2 size = place->Size();
    const Engine::Vec2 native = _texture->NativeSize();
    const Box fitted = Fit({0, 0, size.x, size.y}, native.x, native.y, dependOnWidth);
    // Hung from the top of the place, centred across it, as Fit places it.
    rect->SetAnchorMin({0.5f, 1});
    rect->SetAnchorMax({0.5f, 1});
    rect->SetPivot({0.5f, 1});
    // Both modes of Fit give an offset of 0 here: in a place 640 wide, a picture 400 wide yields
    // 120 + 200 - 320.
    rect->SetAnchoredPosition({fitted.x + fitted.w / 2 - size.x / 2, 0});
    rect->SetSizeDelta({fitted.w, fitted.h});
}

// For a place of 640 by 100 and a texture of 320 by 80, keeping the width gives 640 by 160, which
// may exceed the place's height; keeping the height gives 400 by 100 with x moved by 120. A
// texture without a size returns the place unchanged, which also avoids dividing by zero.
BannerController::Box BannerController::Fit(Box place, float textureWidth, float textureHeight,
                                            bool dependOnWidth) {
    if (textureWidth <= 0 || textureHeight <= 0) return place;
    const float w = place.w;
    if (dependOnWidth) {
        place.h = w / (textureWidth / textureHeight);
    } else {
        place.w = place.h / (textureHeight / textureWidth);
        place.x += (w - place.w) * 0.5f;
    }
    return place;
}

void BannerController::show(bool value) {
    _showBanner = value;
    if (auto* image = _image.Get()) image->Owner().SetActive(value);
}

void BannerController::OnClick() {
    if (_showBanner) Engine::OpenAddress(_url);
}

}  // namespace MoreGames
