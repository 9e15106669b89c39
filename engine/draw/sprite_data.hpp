// What stands behind a Sprite: decoded pixels, or an SVG document rasterised on demand at the
// size it is drawn. Internal to the drawing layer; the textures made from it live in the
// renderer's cache, keyed by Serial().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/sprite.hpp"

namespace Engine {

// Pixels as 0xAARRGGBB words (alpha not premultiplied), rows from the top.
struct Argb {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// The same picture desaturated (luminance), alpha kept.
Argb Greyed(const Argb& source);
void Desaturate(Argb& pixels);  // in place
// Gives each clear pixel beside a visible one that pixel's colour (still clear), so a picture
// stretched with smooth filtering has no dark seam where straight colours meet clear black.
void BleedIntoClear(Argb& pixels);

class SpriteData : public Sprite {
public:
    enum class Kind { Bitmap, Vector };

    static std::shared_ptr<SpriteData> MakeBitmap(std::string path, Argb pixels);
    // The checker, standing in for `path` (empty for the shared one).
    static std::shared_ptr<SpriteData> MakePlaceholder(std::string path);
    // Parses an SVG document; null with the reason when it is broken or declares a size beyond
    // the image limits.
    static std::shared_ptr<SpriteData> MakeVector(std::string path, const std::string& document,
                                                  std::string* error);
    ~SpriteData() override;

    Kind GetKind() const { return _kind; }
    // Unique per picture for the life of the process (all placeholders share one).
    std::uint64_t Serial() const { return _serial; }
    // Placeholders keep their hard checker edges when scaled.
    bool Smooth() const { return !IsPlaceholder(); }
    const Argb& Bitmap() const { return _bitmap; }
    // The document stretched to width x height pixels; false with the reason when the size is
    // beyond the image limits or the document fails to draw.
    bool Rasterise(int width, int height, Argb& out, std::string* error) const;
    // The same picture handed over in bands of `bandRows` rows from the top, so that only one
    // band is held at a time: sink(band, firstRow, rows) may change the band and returns false
    // to stop. `bleed` gives each band BleedIntoClear as if the picture were whole.
    using BandSink = std::function<bool(Argb& band, int firstRow, int rows)>;
    bool RasteriseBands(int width, int height, int bandRows, bool bleed, const BandSink& sink,
                        std::string* error) const;

private:
    struct Svg;
    SpriteData(std::string path, Vec2 nativeSize, bool placeholder, Kind kind,
               std::uint64_t serial);

    Kind _kind;
    std::uint64_t _serial;
    Argb _bitmap;               // Bitmap kind only
    std::unique_ptr<Svg> _svg;  // Vector kind only
};

}  // namespace Engine
