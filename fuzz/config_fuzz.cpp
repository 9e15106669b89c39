// The configuration assets: the first byte chooses the asset, the rest is its file, read by the
// loader the game starts with. The game's configuration also passes its own checks.
#include <fstream>
#include <iterator>

#include "ads/config_ads.hpp"
#include "engine/data/config_asset.hpp"
#include "game/game.hpp"
#include "promo/more_games_controller.hpp"
#include "social/config_rate.hpp"
#include "social/mail.hpp"
#include "social/share_controller.hpp"
#include "support.hpp"

namespace {

// Reads from NR_CONTENT_DIR rather than the fuzzing folder, so inputs written earlier do not
// change the result. A file that cannot be opened gives an empty string.
std::string Original(const char* name) {
    std::ifstream in(std::string(NR_CONTENT_DIR) + "/config/" + name + ".json", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

template <class T>
void Load(const char* name) {
    // A new asset for each input, so no value read from an earlier one carries over.
    T asset{};
    std::string error;
    const bool loaded = Engine::LoadConfig(name, asset, &error);
    Fuzz::Require(loaded || !error.empty(), "refused asset has a reason");
}

// The assets read by the loader alone, chosen by a first byte of 2 to 6 (0 and 1: the game's own).
struct Asset {
    const char* name;
    void (*load)(const char*);
};
constexpr Asset kAssets[] = {{"Ads", Load<Pelluca::Ads::ConfigAds>},
                             {"Rate", Load<Rate::ConfigRate>},
                             {"Share", Load<Share::ConfigShare>},
                             {"Mail", Load<Mail::Mail>},
                             {"Promo", Load<MoreGames::PromoSettings>}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const std::string game = Original("Game"), blocks = Original("BlocksRes");
    const std::string_view text = Fuzz::Text(data + 1, size - 1);
    const std::size_t choice = data[0] % (2 + std::size(kAssets));
    if (choice < 2) {  // the game's configuration, as the start-up reads it
        std::string error;
        Fuzz::WriteContent("config/Game.json", choice == 0 ? text : game);
        Fuzz::WriteContent("config/BlocksRes.json", choice == 1 ? text : blocks);
        Fuzz::Require(Game::Init(&error) || !error.empty(), "refused start has a reason");
        return 0;
    }
    const Asset& asset = kAssets[choice - 2];
    Fuzz::WriteContent(std::string("config/") + asset.name + ".json", text);
    asset.load(asset.name);
    return 0;
}
