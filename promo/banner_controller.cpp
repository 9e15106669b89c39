#include "promo/banner_controller.hpp"

#include "ads/ads_controller.hpp"
#include "engine/device/address_opener.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"

namespace MoreGames {
namespace {

Engine::Weak<BannerController> current;

}  // namespace

NR_COMPONENT(BannerController);

BannerController* BannerController::instance() {
    return current.Get();
}

void BannerController::Fields(Engine::FieldList& f) {
    f("_image", _image)("_defaultUrlAndroid", _defaultUrlAndroid);
}

void BannerController::OnCreate() {
    current = this;
    _url = _defaultUrlAndroid;
    if (auto* image = _image.Get()) {
        image->Owner().SetActive(false);
        if (auto* button = image->GetComponent<Engine::Button>())
            button->OnClick().AddListener(this, [this] { OnClick(); });
    }
}

void BannerController::OnStart() {
    Pelluca::Ads::AdsController::ShowBanner();
}

void BannerController::OnDestroy() {
    if (current.Get() == this) current = nullptr;
}

void BannerController::show(bool value) {
    _showBanner = value;
    if (auto* image = _image.Get()) image->Owner().SetActive(value);
}

void BannerController::SetPicture(std::shared_ptr<const Engine::Sprite> picture, std::string url) {
    if (!picture || url.empty()) return;
    _url = std::move(url);
    if (auto* image = _image.Get()) image->SetSprite(std::move(picture));
}

void BannerController::OnClick() {
    if (_showBanner) Engine::OpenAddress(_url);
}

}  // namespace MoreGames
