// A picture to draw: an SVG document (rasterised at the size it is shown) or a PNG/JPEG image.
// Loaded by content path through a cache; a missing or broken file gives a visible checker
// placeholder and one log line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/world/vec2.hpp"

namespace Engine {

struct ImageRgba;

class Sprite {
public:
    virtual ~Sprite() = default;

    // The finest a vector picture can be rasterised: 1 (exact, sharp edges). Soft full-screen
    // backdrops may use a fraction: drawn from a raster that much smaller, stretched smoothly.
    static constexpr float kSharp = 1;

    // `rasterScale` in (0, 1] is kept by the picture (another value is the caller's error and
    // reads as kSharp); one file loaded at two scales gives two pictures.
    static std::shared_ptr<const Sprite> Load(std::string_view contentPath,
                                              float rasterScale = kSharp);
    // A picture of decoded pixels that come from no file (a downloaded image); `name` shows in
    // messages. Not cached: the caller holds it.
    static std::shared_ptr<const Sprite> FromPixels(std::string name, const ImageRgba& image);
    // The picture shown for a file that could not be loaded.
    static std::shared_ptr<const Sprite> Placeholder();
    // Forgets every loaded sprite (the content root changed); sprites still held stay valid.
    static void ClearCache();

    const std::string& Path() const { return _path; }
    // Natural size in pixels (an SVG's width and height; an image's pixel size).
    Vec2 NativeSize() const { return _nativeSize; }
    bool IsPlaceholder() const { return _placeholder; }
    // Fraction of its drawn size a vector picture is rasterised at (bitmaps ignore it).
    float RasterScale() const { return _rasterScale; }

protected:
    Sprite(std::string path, Vec2 nativeSize, bool placeholder)
        : _path(std::move(path)), _nativeSize(nativeSize), _placeholder(placeholder) {}

private:
    std::string _path;
    Vec2 _nativeSize;
    bool _placeholder;
    float _rasterScale = kSharp;  // set once by Load, before the picture is shared
};

}  // namespace Engine
