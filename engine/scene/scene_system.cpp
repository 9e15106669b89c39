/*
 * Turns a scene name into a running scene by two routes that meet in Switch: LoadNow does
 * everything in the call, while LoadAsync only parses on another thread and OnFrameStart collects
 * the result. The world is touched only in Switch, on the caller's thread. Requester and system
 * share one SceneLoad, through which a background load reports its outcome.
 */
#include "engine/scene/scene_system.hpp"

#include <algorithm>
#include <cctype>

#include "engine/data/json_reader.hpp"
#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

// The name becomes part of a file path, so dots and slashes are refused: "Level_2" passes, "../x"
// does not.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

}  // namespace

std::shared_ptr<const SceneLoad> SceneSystem::LoadAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->name = name;
    if (!IsPlainName(name)) {
        load->done = load->failed = true;
        load->error = "scene name refused: '" + name + "'";
        Log::Error(load->error);
        return load;
    }
    // A refused name returns before this, so it leaves a pending load running.
    if (_pending) {
        // The newer request wins; the older one reports that it was replaced.
        _pending->done = _pending->failed = true;
        _pending->error = "replaced by a load of " + name;
    }
    _pending = load;
    std::string path = PathOf(name);
    // The task captures its own copy of the path and uses no members. Assigning over an unfinished
    // std::async future blocks until that earlier read ends.
    _parsing = std::async(std::launch::async, [path] {
        Parsed out;
        if (auto root = ReadContentJson(path, &out.error)) out.root = std::move(*root);
        return out;
    });
    return load;
}

void SceneSystem::OnFrameStart(World& world) {
    if (!_pending || !_parsing.valid()) return;
    // When awaited, the poll is skipped and get() blocks instead.
    if (!_awaited && _parsing.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    Parsed parsed = _parsing.get();
    // Emptied before Switch, so a load requested by the loaded callback becomes the new pending
    // one.
    auto load = std::move(_pending);
    _pending.reset();
    std::string error = parsed.error;
    if (error.empty()) Switch(world, load->name, std::move(parsed.root), &error);
    load->done = true;
    if (!error.empty()) {
        load->failed = true;
        load->error = error;
        Log::Error("scene " + load->name + " not loaded: " + error);
    }
}

bool SceneSystem::LoadNow(World& world, const std::string& name, std::string* error) {
    if (!IsPlainName(name)) {
        if (error) *error = "scene name refused: '" + name + "'";
        return false;
    }
    std::string path = PathOf(name);
    std::optional<Json> root = ReadContentJson(path, error);
    if (!root) return false;
    return Switch(world, name, std::move(*root), error);
}

bool SceneSystem::Switch(World& world, const std::string& name, Json root, std::string* error) {
    // Check the new scene before anything of the old one goes.
    auto scene = Template::FromJson(PathOf(name), std::move(root), error);
    if (!scene) return false;
    world.DestroySceneObjects();
    // Named before it is built, so its components see which scene they belong to.
    _active = name;
    scene->Instantiate(world);
    if (_onLoaded) _onLoaded(name);
    return true;
}

}  // namespace Engine
