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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Static, so the two files are read from disk once and reused for every later input.
    static const std::string game = Original("Game"), blocks = Original("BlocksRes");
    const std::string_view text = Fuzz::Text(data + 1, size - 1);
    std::string error;
    // The remainder picks the case: a first byte of 9 gives 9 % 7 = 2, the Ads asset.
    switch (data[0] % 7) {
        case 0:  // the game's configuration, as the start-up reads it
        case 1:
            // Both files are written each time, because an earlier input may have left its text in
            // the other one. Only one is fuzzed at a time: Game::Init reads Game first and returns
            // on a fault, so a bad Game.json would keep BlocksRes.json from being read.
            Fuzz::WriteContent("config/Game.json", data[0] % 7 == 0 ? text : game);
            Fuzz::WriteContent("config/BlocksRes.json", data[0] % 7 == 1 ? text : blocks);
            Fuzz::Require(Game::Init(&error) || !error.empty(), "refused start has a reason");
            break;
        case 2:
            Fuzz::WriteContent("config/Ads.json", text);
            Load<Pelluca::Ads::ConfigAds>("Ads");
            break;
        case 3:
            Fuzz::WriteContent("config/Rate.json", text);
            Load<Rate::ConfigRate>("Rate");
            break;
        case 4:
            Fuzz::WriteContent("config/Share.json", text);
            Load<Share::ConfigShare>("Share");
            break;
        case 5:
            Fuzz::WriteContent("config/Mail.json", text);
            Load<Mail::Mail>("Mail");
            break;
        case 6:
            Fuzz::WriteContent("config/Promo.json", text);
            Load<MoreGames::PromoSettings>("Promo");
            break;
    }
    return 0;
}
