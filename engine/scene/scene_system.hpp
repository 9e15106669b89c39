// Scenes are templates named after the scene ("Main" is content/scenes/Main.json). A load reads
// and parses the file in the background; the system polls it once per frame and, when it is
// ready, replaces the scene: every root object not kept across scenes is destroyed and the new
// tree is copied in.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>

#include "engine/data/fields.hpp"
#include "engine/world/world_system.hpp"

namespace Engine {

// The state of one scene load, shared between the requester and the system.
struct SceneLoad {
    std::string name;
    bool done = false;
    bool failed = false;
    std::string error;
};

class SceneSystem : public WorldSystem {
public:
    // Starts loading in the background; the switch happens at the start of the first frame after
    // the file has been read. A name that is not a plain word is refused at once.
    std::shared_ptr<const SceneLoad> LoadAsync(const std::string& name);
    // Loads and switches at once (start-up). False with *error naming the file and the fault.
    bool LoadNow(World& world, const std::string& name, std::string* error = nullptr);

    // With `awaited`, a load requested in one frame switches at the start of the next however
    // long the read takes: a run on a simulated clock (headless) then plays frame for frame the
    // same on a loaded machine as on an idle one. Off by default: a window keeps drawing.
    void SetLoadsAwaited(bool awaited) { _awaited = awaited; }

    const std::string& ActiveScene() const { return _active; }
    bool Loading() const { return static_cast<bool>(_pending); }
    // Runs after every switch, once the new scene's components have been created.
    void SetOnLoaded(std::function<void(const std::string&)> onLoaded) {
        _onLoaded = std::move(onLoaded);
    }

    static std::string PathOf(const std::string& name) { return "scenes/" + name + ".json"; }

    void OnFrameStart(World& world) override;

private:
    struct Parsed {
        Json root;
        std::string error;
    };
    bool Switch(World& world, const std::string& name, Json root, std::string* error);

    std::string _active;
    std::shared_ptr<SceneLoad> _pending;
    std::future<Parsed> _parsing;
    std::function<void(const std::string&)> _onLoaded;
    bool _awaited = false;
};

}  // namespace Engine
