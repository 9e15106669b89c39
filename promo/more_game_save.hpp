// The promotion pictures cached on the device, so the next run shows them at once and without a
// network: files in the data folder, their addresses in the key-value store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/sprite.hpp"
#include "promo/more_games_queue.hpp"

namespace MoreGames {

// A decoded promotion picture, ready to draw.
struct PromoPicture {
    std::shared_ptr<const Engine::Sprite> sprite;
    int width = 0;
    int height = 0;
    explicit operator bool() const { return sprite != nullptr; }
};

class MoreGameSave {
public:
    static constexpr const char* keyBanner = "mg_topBanner";
    static constexpr const char* keyInterstitial = "mg_interstitial";
    static constexpr const char* keyMoreGame = "mg_moreGame";

    // The stable 32-bit hash of an address, as the more-games files are named ("-123", "77").
    static std::string Hash(std::string_view url);
    static std::string MoreGameFile(std::string_view url) { return "mg_moreGame_" + Hash(url); }

    static MoreGamesQueue& MoregameImgQueue();

    // "smallBanner=...&Interstitial=...&image=...": the cached addresses, each percent-encoded.
    static std::string SavedUrls();

    // Caches a more-games image; false when its file cannot be written.
    static bool SaveMoreGameImg(const std::string& bytes, const std::string& nameApp,
                                const std::string& url);
    // Caches the top banner or the interstitial under `key`.
    static bool SaveBanner(const std::string& key, const std::string& bytes,
                           const std::string& url);

    // The cached picture of `key` and its address; no picture when there is no file, it cannot
    // be decoded, or it is 8 x 8 pixels (what a failed download leaves).
    static PromoPicture GetBannerChecked(const std::string& key, std::string& url);
    // The same without the 8 x 8 rule.
    static PromoPicture GetBanner(const std::string& key, std::string& url);
    // The cached more-games images of the queue's entries that have an address.
    static void GetMoreBanners(bool getFirstOnly, std::vector<PromoPicture>& pictures,
                               std::vector<MoreGamesQueue::SaveData::Data>& entries);

    static void Clear(const std::string& key);
    static bool IsExist(const std::string& key);

    // Decodes a PNG or JPEG into a picture within the promotion's size limits.
    static PromoPicture Decode(const std::string& bytes, const std::string& name,
                               std::string* error = nullptr);

    static void Reset();  // forgets the queue read from the store (tests)
};

}  // namespace MoreGames
