// The promo banner's place at the top of a screen (a UI rectangle tagged "banner"): its
// presence makes the advertising layer show a banner there, and when the house ads fill the
// slot it draws the house banner picture there: the promotion feed's top banner and its address
// (cached from an earlier run, or fresh from this run's feed), else the default picture of the
// device's language.
#pragma once

#include <memory>
#include <string>

#include "ads/ads_types.hpp"
#include "engine/world/component.hpp"

namespace Engine {
class Sprite;
class UiImage;
}  // namespace Engine

namespace MoreGames {

class BannerController : public Engine::Component {
public:
    // The banner place of the current scene, or null.
    static BannerController* instance();

    // Always the top of the screen.
    Pelluca::Ads::BannerPos Pos() const { return Pelluca::Ads::BannerPos::top; }
    bool isShow() const { return _showBanner; }
    // Whether the house banner is drawn; false lets taps reach the screen below.
    void show(bool value);

    // The picture and the address it opens; an empty picture or address takes the default
    // picture of the device's language and the default address.
    void Ini(std::shared_ptr<const Engine::Sprite> picture, std::string url);
    void SetPicture(std::shared_ptr<const Engine::Sprite> picture, std::string url) {
        Ini(std::move(picture), std::move(url));
    }
    const std::shared_ptr<const Engine::Sprite>& Texture() const { return _texture; }

    // The picture's rectangle inside the place `place` (x, y, width, height): the place's width
    // kept and the height derived (dependOnWidth), or its height kept, the width derived and the
    // picture centred across the place.
    struct Box {
        float x = 0, y = 0, w = 0, h = 0;
    };
    static Box Fit(Box place, float textureWidth, float textureHeight, bool dependOnWidth);
    const std::string& Url() const { return _url; }

    void Fields(Engine::FieldList& f) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnClick();
    void OnLoadBanner(std::shared_ptr<const Engine::Sprite> picture);
    void Show(std::shared_ptr<const Engine::Sprite> picture);

    Engine::Weak<Engine::UiImage> _image;  // the picture, a child active only while shown
    std::string _defaultUrlAndroid;        // opened until a promotion names another address
    std::string _url;
    bool _showBanner = false;
    bool dependOnWidth = false;
    std::shared_ptr<const Engine::Sprite> defaultSpriet;     // Belarusian, Russian, Ukrainian
    std::shared_ptr<const Engine::Sprite> defaultEngSprite;  // every other language
    std::shared_ptr<const Engine::Sprite> _texture;
};

}  // namespace MoreGames
