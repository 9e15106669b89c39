/*
 * Keeps the recent promotion images in memory and mirrors them to the key-value store. AddNew
 * edits the slots, saves, and only then calls the listener. Load has to run before AddNew, or the
 * next save replaces the stored list with whatever is in memory.
 */
#include "promo/more_games_queue.hpp"

#include <nlohmann/json.hpp>

#include "engine/data/json_reader.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"

namespace MoreGames {

std::function<void(const MoreGamesQueue::SaveData::Data&)> MoreGamesQueue::OnAddNewImg;

void MoreGamesQueue::SaveData::Load() {
    apps = {};
    const std::string text = Engine::Prefs::GetString(prefsName);
    if (text.empty()) return;
    const Engine::Json json = Engine::ParseJson(text).value_or(Engine::Json());
    const auto* list = json.is_object() && json.contains("apps") && json["apps"].is_array()
                           ? &json["apps"]
                           : nullptr;
    if (!list) {
        Engine::Log::Warning(std::string("the stored ") + prefsName +
                             " is not a list of apps; it starts empty");
        return;
    }
    // Slots keep their stored position: a malformed entry leaves its slot empty instead of moving
    // later ones up, and entries past the third are ignored.
    for (std::size_t i = 0; i < apps.size() && i < list->size(); ++i) {
        const auto& entry = (*list)[i];
        if (!entry.is_object()) continue;
        if (entry.contains("url") && entry["url"].is_string())
            apps[i].url = entry["url"].get<std::string>();
        if (entry.contains("nameApp") && entry["nameApp"].is_string())
            apps[i].nameApp = entry["nameApp"].get<std::string>();
    }
}

void MoreGamesQueue::SaveData::Save() const {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Data& d : apps) list.push_back({{"url", d.url}, {"nameApp", d.nameApp}});
    nlohmann::ordered_json record;
    record["apps"] = std::move(list);
    Engine::Prefs::SetString(prefsName, record.dump());
    Engine::Prefs::Save();
}

MoreGamesQueue::SaveData::Data MoreGamesQueue::SaveData::AddNew(const std::string& nameApp,
                                                                const std::string& url) {
    if (apps[0].url == url) return {};
    for (int k = 1; k < MAX_COUNT_URLS; ++k) {
        if (apps[k].url != url) continue;
        // Moves a known address to the front: with A, B, C, adding B gives B, A, C and nothing
        // leaves the list.
        for (int i = k; i > 0; --i) apps[i] = apps[i - 1];
        apps[0] = {url, nameApp};
        Save();
        if (OnAddNewImg) OnAddNewImg(apps[0]);
        return {};
    }
    // A new address pushes out the last slot: A, B, C plus D gives D, A, B and returns C. While
    // the list is not full, the entry returned is an empty one.
    const Data removed = apps[MAX_COUNT_URLS - 1];
    for (int i = MAX_COUNT_URLS - 1; i > 0; --i) apps[i] = apps[i - 1];
    apps[0] = {url, nameApp};
    Save();
    if (OnAddNewImg) OnAddNewImg(apps[0]);
    return removed;
}

}  // namespace MoreGames
