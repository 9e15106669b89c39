// SVG pictures: parsed as the sprite loader does (the complexity budget first) and, when
// accepted, rasterised small.
#include "engine/draw/sprite_data.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto sprite =
        Engine::SpriteData::MakeVector("art/fuzz.svg", std::string(Fuzz::Text(data, size)), &error);
    if (!sprite) {
        Fuzz::Require(!error.empty(), "refused picture has a reason");
        return 0;
    }
    Engine::Argb raster;
    if (sprite->Rasterise(48, 32, raster, &error))
        Fuzz::Require(raster.pixels.size() == std::size_t(48) * 32, "the size asked for");
    return 0;
}
