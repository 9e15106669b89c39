// The promotion pictures of this run as the house ads read them. The promotion feed and its
// on-device cache, which fill these, are not part of this build: until they are, both stay
// empty and the house interstitial shows its own localised default picture and address.
#pragma once

#include <memory>
#include <string>

namespace Engine {
class Sprite;
}

namespace MoreGames {

class MoreGamesController {
public:
    // The cached or freshly fetched house interstitial, or null; its address, or "".
    static inline std::shared_ptr<const Engine::Sprite> ourInterstitial;
    static inline std::string ourinterstitialUrl;
};

}  // namespace MoreGames
