// Input scripts (--script, the level solutions): parsed, then every event up to frame 600 fed
// to the input state as a run would.
#include <algorithm>
#include <cmath>

#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::InputScript script;
    std::string error;
    if (!script.Parse("fuzz.json", std::string(Fuzz::Text(data, size)), &error)) {
        Fuzz::Require(!error.empty(), "refused script has a reason");
        return 0;
    }
    Engine::Input input;
    input.SetScreenSize({1280, 720});
    const auto toScreen = [](Engine::Vec2 world) -> std::optional<Engine::Vec2> {
        return Engine::Vec2{world.x * 100 + 640, 360 - world.y * 100};
    };
    const std::int64_t last = std::min<std::int64_t>(script.LastFrame(), 600);
    for (std::int64_t frame = 1; frame <= last; ++frame) {
        script.Feed(frame, input, toScreen);
        input.ApplyQueued();
        const Engine::Vec2 p = input.PointerPosition();
        Fuzz::Require(std::isfinite(p.x) && std::isfinite(p.y), "the pointer stays finite");
    }
    return 0;
}
