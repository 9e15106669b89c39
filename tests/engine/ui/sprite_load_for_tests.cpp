// The drawing layer's sprite loader is written alongside the UI; until it is linked into the
// engine, templates and codecs under test get a 64 x 64 stand-in. The definition is weak, so
// the real loader replaces it as soon as the engine has one.
#include "recording_renderer.hpp"

namespace Engine {

__attribute__((weak)) std::shared_ptr<const Sprite> Sprite::Load(std::string_view path) {
    return std::make_shared<Testing::TestSprite>(std::string(path), Vec2{64, 64});
}

}  // namespace Engine
