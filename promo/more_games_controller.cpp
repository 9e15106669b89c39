/*
 * Runs the promotion from start-up to a processed feed. Init stores the settings and creates the
 * surviving object, whose OnStart routine publishes the cached pictures and then awaits Load.
 * Fetch waits for a network, asks the server and hands the body to FeedIntake, stepped once per
 * frame. The results live in static members, so views read them without holding the object, and
 * Load sets feedFinished whichever way Fetch returns.
 */
#include "promo/more_games_controller.hpp"

#include "engine/app/startup.hpp"
#include "engine/data/config_asset.hpp"
#include "engine/device/device_info.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/component_registry.hpp"
#include "engine/world/world.hpp"
#include "platform/localization.hpp"
#include "platform/reachability.hpp"
#include "promo/feed_intake.hpp"

NR_STARTUP(AfterFirstScene, "MoreGamesController.Init",
           [] { MoreGames::MoreGamesController::Init(); });

namespace MoreGames {

NR_COMPONENT(MoreGamesController);

MoreGamesController::Statics& MoreGamesController::State() {
    static Statics statics;
    return statics;
}

void MoreGamesController::Reset() {
    // Copied, not referenced: the next assignment wipes the statics, and the settings have to
    // outlive it.
    const PromoSettings settings = State().settings;
    State() = Statics{};
    State().settings = settings;
    OnLoadBanner = nullptr;
    IsLoaded = false;
    Sprite = nullptr;
    URL.clear();
    ourBanner = nullptr;
    ourBanerUrl.clear();
    ourInterstitial = nullptr;
    ourinterstitialUrl.clear();
}

void MoreGamesController::Init() {
    PromoSettings settings;
    std::string error;
    if (!Engine::LoadConfig("Promo", settings, &error))
        Engine::Log::Error("promotion: " + error + "; no feed is asked for");
    // Stored before the object exists, since its routine reads them in Fetch. Without a current
    // world the settings stay but no object is made, so nothing starts a fetch.
    State().settings = settings;
    Engine::World* world = Engine::World::Current();
    if (!world) return;
    Engine::Object* object = world->CreateObject(ObjectName);
    world->KeepAcrossScenes(object);
    object->AddComponent<MoreGamesController>();
}

void MoreGamesController::SetBanner(std::shared_ptr<const Engine::Sprite> banner) {
    ourBanner = std::move(banner);
    if (OnLoadBanner) OnLoadBanner(ourBanner);
}

std::string MoreGamesController::RequestAddress(const PromoSettings& settings) {
    const std::string lang = Platform::Localization::DeviceLanguage();
    const bool russian = lang == "be" || lang == "ru" || lang == "uk";
    std::string id;
    // Characters outside this set are dropped, not escaped, so the identifier cannot split the
    // query: "com.a&b" would become "com.ab".
    for (const char c : Engine::PackageIdentifier())
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')
            id += c;
    return settings.baseAddress + "/promoBanner/?game=" + id +
           "&os=android&type=multiple&lang=" + (russian ? "ru" : "eng") + "&" +
           MoreGameSave::SavedUrls();
}

// A value of 3 is taken as minutes and gives 180 seconds, and 59 gives 3540; from 60 on the value
// is already seconds, so 90 stays 90.
float MoreGamesController::InterstitialDelay(std::int64_t value) {
    return static_cast<float>(value < 60 ? value * 60 : value);
}

void MoreGamesController::OnStart() {
    StartRoutine(WaitMOreGamefromMemory());
}

Engine::Routine MoreGamesController::WaitMOreGamefromMemory() {
    co_await Engine::NextPhysicsStep{};
    std::string url;
    if (PromoPicture banner = MoreGameSave::GetBannerChecked(MoreGameSave::keyBanner, url)) {
        // The address goes in first, because SetBanner calls the listener at once and it may read
        // ourBanerUrl.
        ourBanerUrl = url;
        SetBanner(banner.sprite);
    } else {
        MoreGameSave::Clear(MoreGameSave::keyBanner);
    }
    if (PromoPicture picture = MoreGameSave::GetBannerChecked(MoreGameSave::keyInterstitial, url)) {
        ourInterstitial = picture.sprite;
        ourinterstitialUrl = url;
    } else {
        MoreGameSave::Clear(MoreGameSave::keyInterstitial);
    }
    co_await Load();
}

Engine::Routine MoreGamesController::Load() {
    co_await Fetch();
    State().feedFinished = true;
}

Engine::Routine MoreGamesController::Fetch() {
    Engine::Log::Info("StartLoad");
    const PromoSettings& settings = State().settings;
    if (settings.baseAddress.empty()) {
        Engine::Log::Info("promotion: no server is set; no feed this run");
        co_return;
    }
    // Built once, before the wait for a network: a change of language or cache during that wait
    // does not alter it.
    const std::string address = RequestAddress(settings);
    while (!Platform::Reachability::IsReachable()) co_await Engine::WaitSeconds{NetworkWait};
    Engine::WebRequestOptions options;
    options.caFile = settings.caFile;
    options.timeoutMs = static_cast<long>(settings.timeoutSeconds * 1000);
    Engine::Log::Info("promotion: asking for the feed");
    _request = Engine::WebRequest::Get(address, options);
    while (!_request->Poll()) co_await Engine::NextFrame{};
    if (!_request->Succeeded()) {
        Engine::Log::Error("promotion: the feed failed: " + _request->Error());
        _request.reset();
        co_return;
    }
    Engine::Log::Info("loaded");
    const std::string body = _request->Body();
    _request.reset();
    // An empty body or "no" publishes nothing and leaves IsLoaded as it was; Load still marks the
    // feed as finished.
    if (body.empty() || body == "no") co_return;
    FeedIntake intake(body);
    while (intake.Step()) co_await Engine::NextFrame{};
}

void MoreGamesController::Process(const std::string& body) {
    FeedIntake intake(body);
    while (intake.Step()) {
    }
}

}  // namespace MoreGames
