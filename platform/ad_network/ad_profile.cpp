/*
 * Loads the settings of the simulated networks from JSON and keeps one copy for the whole process.
 * Current fills the empty optional through Read, which picks the source and logs faults; Parse
 * turns the text into a profile with the help of the Fields lists, which tie JSON member names to
 * struct members. Whatever goes wrong with the file, Current still returns a profile.
 */
#include "platform/ad_network/ad_profile.hpp"

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/app/launch_options.hpp"
#include "engine/data/content.hpp"
#include "engine/data/json_reader.hpp"
#include "engine/diag/log.hpp"

NR_LAUNCH_OPTION("ads-profile", "FILE", "how the simulated ad networks fill, wait and fail");

namespace Platform {
namespace {

std::optional<AdsProfile>& Loaded() {
    static std::optional<AdsProfile> profile;
    return profile;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

AdsProfile Read() {
    AdsProfile profile;
    std::string source;
    std::optional<std::string> text;
    // A file named on the command line is expected to be there, so failing to open it is logged
    // below; the default file may be missing without a word.
    if (auto option = Engine::LaunchOptions::Get("ads-profile")) {
        source = *option;
        text = ReadFile(source);
    } else {
        source = "config/AdsProfile.json";
        if (!Engine::Content::Resolve(source) || !std::ifstream(*Engine::Content::Resolve(source)))
            return profile;  // no file: the built-in profile
        text = Engine::Content::ReadText(source);
    }
    std::string error;
    if (!text) {
        Engine::Log::Error("ADS! the ad profile " + source +
                           " cannot be read; the built-in profile is used");
    } else if (!AdsProfile::Parse(*text, profile, &error)) {
        Engine::Log::Error("ADS! the ad profile " + source + ": " + error +
                           "; the built-in profile is used");
        profile = AdsProfile{};
    }
    return profile;
}

}  // namespace

void AdFormatProfile::Fields(Engine::FieldList& f) {
    f("fill", fill)("latencyMin", latencyMin)("latencyMax", latencyMax)("inventory", inventory)(
        "failFirst", failFirst)("error", error);
}

void AdNetworkProfile::Fields(Engine::FieldList& f) {
    f("initSeconds", initSeconds)("initFails", initFails)("rewardSeconds", rewardSeconds)(
        "interstitial", interstitial)("rewarded", rewarded)("banner", banner);
}

void AdsProfile::Fields(Engine::FieldList& f) {
    f("seed", seed)("mobileAds", mobileAds)("placements", placements);
}

const AdsProfile& AdsProfile::Current() {
    if (!Loaded()) Loaded() = Read();
    return *Loaded();
}

void AdsProfile::Set(const AdsProfile& profile) {
    Loaded() = profile;
}

// Destroys the stored profile, so a reference kept from an earlier Current must not be used after
// this.
void AdsProfile::Reload() {
    Loaded().reset();
}

bool AdsProfile::Parse(std::string_view text, AdsProfile& out, std::string* error) {
    std::string fault;
    // A failed parse falls back to a Json that is no object, so one check catches both faults:
    // broken text leaves its message in `fault`, while valid text such as [1] leaves it empty.
    Engine::Json json = Engine::ParseJson(text, &fault).value_or(Engine::Json());
    if (!json.is_object()) {
        if (error) *error = fault.empty() ? "not a JSON object" : fault;
        return false;
    }
    // Filled apart from `out`, so a fault halfway through the members leaves the caller's profile
    // as it was.
    AdsProfile fresh;
    Engine::FieldList list;
    fresh.Fields(list);
    Engine::FieldReader reader(Engine::FieldReader::Mode::Strict);
    if (!Engine::ReadFields(list, json, reader)) {
        if (error) *error = reader.Error();
        return false;
    }
    out = std::move(fresh);
    return true;
}

}  // namespace Platform
