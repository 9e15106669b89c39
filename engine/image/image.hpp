// Pictures in memory and their file forms: PNG encoding (screen captures, screenshots) and PNG
// or JPEG decoding (sprites, downloaded promotion pictures). Sizes are checked from the file's
// own header before any pixel is decoded, so a hostile file cannot make us allocate gigabytes.
// Decoding logs nothing: it says why through `error`, and the caller, who knows what the
// picture was for, writes the log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// Three bytes a pixel (red, green, blue), rows from the top, no padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    bool Empty() const { return width <= 0 || height <= 0; }
    const std::uint8_t* At(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

// Four bytes a pixel (red, green, blue, alpha not premultiplied), rows from the top.
struct ImageRgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// The largest picture we agree to decode or rasterise.
struct ImageLimits {
    int maxSide = 8192;                             // pixels on either side
    std::size_t maxBytes = std::size_t(256) << 20;  // decoded size at four bytes a pixel
};

enum class ImageFormat { Unknown, Png, Jpeg };

struct ImageHeader {
    ImageFormat format = ImageFormat::Unknown;
    int width = 0;  // pixels, as the file declares them
    int height = 0;
};

// The format and declared size from the first bytes of a file (PNG: IHDR; JPEG: the first
// start-of-frame marker). Nothing when the bytes are neither, or are cut before the size.
std::optional<ImageHeader> ReadImageHeader(std::span<const std::uint8_t> bytes);
// False, with the reason, for a size that is empty or beyond the limits.
bool FitsLimits(int width, int height, const ImageLimits& limits, std::string* error = nullptr);

// PNG or JPEG to pixels; nothing, with the reason, for an unknown format, a corrupt file or a
// size beyond the limits. Alpha is dropped by the RGB form.
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                                 const ImageLimits& limits = {});
std::optional<ImageRgba> DecodeImageRgba(std::span<const std::uint8_t> bytes,
                                         std::string* error = nullptr,
                                         const ImageLimits& limits = {});
// The same for PNG only (anything else is refused).
std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, std::string* error = nullptr,
                               const ImageLimits& limits = {});
// Reads the file (refusing one larger than limits.maxBytes) and decodes it.
std::optional<Image> DecodeImageFile(const std::filesystem::path& path,
                                     std::string* error = nullptr, const ImageLimits& limits = {});

// PNG bytes of the image; nothing when it is empty or its buffer does not match its size.
std::optional<std::vector<std::uint8_t>> EncodePng(const Image& image);
// Writes the PNG through a temporary file in the same folder renamed over `path`, so a reader
// never sees half a picture. False, with a log line, on any failure (the old file stays).
bool EncodePng(const Image& image, const std::filesystem::path& path);

}  // namespace Engine
