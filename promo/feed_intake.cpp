/*
 * Works through a promotion feed as a state machine that the caller drives by calling Step until
 * it returns false. Parse fills the property list, the Decode stages turn its Base64 strings into
 * sprites and keep the raw bytes, and the publishing stages hand sprites and addresses to
 * MoreGamesController and the bytes to MoreGameSave. A picture the feed does not carry stays empty
 * and its publishing step does nothing.
 */
#include "promo/feed_intake.hpp"

#include "ads/ads_controller.hpp"
#include "engine/diag/log.hpp"
#include "promo/more_games_controller.hpp"

namespace MoreGames {

bool FeedIntake::Step() {
    switch (_stage) {
        case Stage::Parse:
            if (!Parse()) break;
            _stage = Stage::DecodeImage;
            return true;
        case Stage::DecodeImage:
            if (!Decode("image", _image)) break;
            _stage = Stage::DecodeSmall;
            return true;
        case Stage::DecodeSmall:
            if (!Decode("imageSmall", _small)) break;
            _stage = Stage::DecodeInterstitial;
            return true;
        case Stage::DecodeInterstitial:
            if (!Decode("imageInterstitial", _interstitial)) break;
            _stage = Stage::PublishImage;
            return true;
        case Stage::PublishImage:
            if (!PublishImage()) break;
            _stage = Stage::PublishSmall;
            return true;
        case Stage::PublishSmall:
            PublishSmall();
            _stage = Stage::PublishInterstitial;
            return true;
        case Stage::PublishInterstitial:
            PublishInterstitial();
            // Reached only when every stage before it succeeded. Step returns false on success and
            // failure alike, so this flag marks the difference.
            MoreGamesController::IsLoaded = true;
            break;
        case Stage::Done:
            break;
    }
    // Each break above lands here, so a failed step ends the intake for good and later calls just
    // return false.
    _stage = Stage::Done;
    return false;
}

bool FeedIntake::Parse() {
    std::string error;
    _list = Engine::PropertyList::ParseXml(_body, &error);
    _body.clear();
    if (!_list) {
        Engine::Log::Error("promotion: the feed is not a property list: " + error);
        return false;
    }
    if (auto frequency = _list->Integer("ImageInterstitialFrequency")) {
        Engine::Log::Error("interstDelay :" + std::to_string(*frequency));
        Pelluca::Ads::AdsController::setDelayBetweenInterestitial(
            MoreGamesController::InterstitialDelay(*frequency));
    }
    const std::string* text = _list->String("ImageText");
    _name = text ? *text : "appName";
    return true;
}

bool FeedIntake::Decode(const char* key, Picture& into) {
    const std::string* base64 = _list->String(key);
    // A missing key is no error: only a picture that is present but broken stops the intake.
    if (!base64) return true;
    auto decoded = Engine::DecodeBase64(*base64);
    if (!decoded) {
        Engine::Log::Error(std::string("promotion: ") + key + " is not valid Base64");
        return false;
    }
    std::string why;
    into.picture = MoreGameSave::Decode(*decoded, key, &why);
    if (!into.picture) {
        Engine::Log::Error(std::string("promotion: ") + key + " is not a picture: " + why);
        return false;
    }
    into.bytes = std::move(*decoded);
    return true;
}

bool FeedIntake::PublishImage() {
    if (!_image.picture) return true;
    MoreGamesController::Sprite = _image.picture.sprite;
    if (const std::string* action = _list->String("actionUrl")) {
        MoreGamesController::URL = *action;
        // A failed cache write ends the intake before the banner and the interstitial are
        // published; Sprite and URL are already set by then.
        if (!MoreGameSave::SaveMoreGameImg(_image.bytes, _name, *action)) return false;
    }
    return true;
}

void FeedIntake::PublishSmall() {
    if (!_small.picture) return;
    const std::string* action = _list->String("actionUrlSmall");
    // The address goes first because BannerController::OnLoadBanner reads ourBanerUrl when it
    // receives the picture. Without an address the earlier one stays in place and the picture is
    // not cached.
    if (action) MoreGamesController::ourBanerUrl = *action;
    MoreGamesController::SetBanner(_small.picture.sprite);
    if (action) MoreGameSave::SaveBanner(MoreGameSave::keyBanner, _small.bytes, *action);
}

void FeedIntake::PublishInterstitial() {
    if (!_interstitial.picture) return;
    MoreGamesController::ourInterstitial = _interstitial.picture.sprite;
    if (const std::string* action = _list->String("actionUrlInterstitial")) {
        MoreGamesController::ourinterstitialUrl = *action;
        MoreGameSave::SaveBanner(MoreGameSave::keyInterstitial, _interstitial.bytes, *action);
    }
}

}  // namespace MoreGames
