// The promotion of the maker's other games: at start the cached top banner and interstitial are
// published at once, then the feed is fetched once per run (waiting for a network), its
// pictures published for the views and cached for the next run. Everything it knows is static;
// its object survives every scene change.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/data/fields.hpp"
#include "engine/web/web_request.hpp"
#include "engine/world/component.hpp"
#include "engine/world/routine.hpp"
#include "promo/more_game_save.hpp"

namespace MoreGames {

// content/config/Promo.json. An empty base address means no request at all.
struct PromoSettings {
    std::string baseAddress;  // "https://promo.example.org", without the trailing "/promoBanner/"
    std::string caFile;       // trusted authorities for the server (PEM); empty: the system's
    float timeoutSeconds = 30;
    void Fields(Engine::FieldList& f) {
        f("baseAddress", baseAddress)("caFile", caFile)("timeoutSeconds", timeoutSeconds);
    }
};

class MoreGamesController : public Engine::Component {
public:
    static constexpr const char* ObjectName = "MoreGamesController";
    static constexpr double NetworkWait = 60;  // scaled seconds between looks at the network

    // Start-up: reads the settings and creates the surviving object with this component.
    static void Init();

    // Called with the new top banner every time it is set.
    static inline std::function<void(std::shared_ptr<const Engine::Sprite>)> OnLoadBanner;

    // This run's promotion, read by the views and the house ads. Set only here (and by tests).
    static inline bool IsLoaded = false;                         // a feed was processed in this run
    static inline std::shared_ptr<const Engine::Sprite> Sprite;  // the more-games image
    static inline std::string URL;                               // what it opens
    static inline std::shared_ptr<const Engine::Sprite> ourBanner;  // cached, then the feed's
    static inline std::string ourBanerUrl;
    static inline std::shared_ptr<const Engine::Sprite> ourInterstitial;
    static inline std::string ourinterstitialUrl;

    // True once this run's feed has been dealt with, whatever came of it (or none was asked for).
    static bool FeedFinished() { return State().feedFinished; }

    // The feed's address for these settings, language and cache.
    static std::string RequestAddress(const PromoSettings& settings);
    // Seconds between interstitials for the feed's value (minutes below 60).
    static float InterstitialDelay(std::int64_t value);

    static const PromoSettings& Settings() { return State().settings; }
    static void SetSettings(PromoSettings settings) { State().settings = std::move(settings); }
    static void Reset();  // forgets everything of this run (tests)

    // Takes a feed's body whole, within the call: parses it, publishes its pictures and caches
    // them. A fetched feed is taken in over several frames instead (FeedIntake), one step each.
    static void Process(const std::string& body);

protected:
    void OnStart() override;

private:
    friend class FeedIntake;
    struct Statics {
        bool feedFinished = false;
        PromoSettings settings;
    };
    static Statics& State();
    static void SetBanner(std::shared_ptr<const Engine::Sprite> banner);

    Engine::Routine WaitMOreGamefromMemory();
    Engine::Routine Load();
    Engine::Routine Fetch();

    std::unique_ptr<Engine::WebRequest> _request;
};

}  // namespace MoreGames
