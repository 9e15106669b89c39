// PNG and JPEG pictures: the header read alone, then the whole decode (in both forms), within
// limits small enough that a fuzzing run is not spent on huge honest pictures.
#include <span>

#include "engine/image/image.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto header = Engine::ReadImageHeader(bytes);
    Engine::ImageLimits limits;
    limits.maxSide = 2048;
    limits.maxBytes = std::size_t(8) << 20;
    std::string error;
    if (auto image = Engine::DecodeImageRgba(bytes, &error, limits)) {
        Fuzz::Require(header.has_value(), "a decoded picture has a header");
        Fuzz::Require(image->width > 0 && image->height > 0 && image->width <= limits.maxSide &&
                          image->height <= limits.maxSide,
                      "a decoded picture is within the limits");
        Fuzz::Require(image->rgba.size() == std::size_t(image->width) * image->height * 4,
                      "four bytes a pixel");
    } else {
        Fuzz::Require(!error.empty(), "refused picture has a reason");
    }
    Engine::DecodeImage(bytes, &error, limits);
    return 0;
}
