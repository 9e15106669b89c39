// The house interstitial: a full-screen picture of the maker's own promotion, copied from the
// configured template for every house interstitial. While it is open the game is paused (time
// scale 0) and muted; a tap on the picture opens its address, and the close button appears
// after `waitShowCloseBtn` seconds of real time (never more than five, as the store rules for
// children's apps ask) or at the first tap.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/ads_event.hpp"
#include "engine/world/component.hpp"

namespace Engine {
class Button;
class Sprite;
class UiImage;
}  // namespace Engine

namespace Pelluca::Ads {

class InterstitialBannerController : public Engine::Component {
public:
    // The longest wait before the close button, in seconds, whatever the template says.
    static constexpr int MaxWaitShowCloseBtn = 5;

    struct imageLocalize {
        std::vector<std::string> _language;  // two-letter system languages
        std::shared_ptr<const Engine::Sprite> img;
        void Fields(Engine::FieldList& f);
    };

    // Raised when any house interstitial opens and closes.
    static AdsEvent<> OnOpen;
    static AdsEvent<> OnClose;

    // With the localised default picture and address.
    void ini();
    // With a picture and its address; nothing happens without a picture.
    void ini(std::shared_ptr<const Engine::Sprite> texture, std::string url);
    // A tap on the picture: the close button at once, and the address opened.
    void click();
    // The close button.
    void Destroy();

    const std::string& Url() const { return url; }
    const std::shared_ptr<const Engine::Sprite>& Texture() const { return texture; }
    bool CloseButtonShown() const;

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    const std::string& getDefaultUrl() const { return defaultUrlAndroid; }
    std::shared_ptr<const Engine::Sprite> getDefaultImg() const;
    void PlayInterstitial();
    void showCloseBtn();
    Engine::Routine wait(void (InterstitialBannerController::*callback)());

    std::shared_ptr<const Engine::Sprite> texture;
    std::string url;
    int waitShowCloseBtn = 3;               // real seconds before the close button
    bool soundsOn = false;                  // sound was on when the view opened
    bool bannerShow = false;                // the promo banner was showing when the view started
    Engine::Weak<Engine::Object> closeBtn;  // held inactive by the template
    Engine::Weak<Engine::UiImage> image;
    std::vector<imageLocalize> _imagesLocalize;
    std::shared_ptr<const Engine::Sprite> defaultImg;
    std::string defaultUrlAndroid, defaultUrlIOS;
    bool _played = false;  // PlayInterstitial ran: the close restores what it changed
};

}  // namespace Pelluca::Ads
