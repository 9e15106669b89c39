// The textures made from sprites for one SDL renderer: one per bitmap, one per rasterised size
// of a vector picture, and a grey twin of either on demand. A picture keeps every size drawn
// this frame plus a few older ones while they are small (the least recently drawn go first);
// a texture not drawn for a while goes, and past a byte budget so do those not drawn this
// frame, oldest first. Internal to the drawing layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/draw/draw_calls.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

struct Argb;
class SpriteData;

// A texture drawn from the cache, and which of its rows are clear and which opaque (see
// CopyTexture: what is opaque is set rather than blended, what is clear is not copied).
struct CachedTexture {
    SDL_Texture* texture = nullptr;
    TextureRows rows;
    explicit operator bool() const { return texture != nullptr; }
};

class TextureCache {
public:
    // Sizes of one vector picture kept beyond those drawn this frame: while it has fewer than
    // this many, and all its sizes together take at most kBytesPerSprite. A small picture that
    // pulses is drawn again from the cache; a large one growing on screen keeps only its size
    // of the moment, not a trail of screen-sized textures.
    static constexpr int kSizesPerSprite = 4;
    static constexpr std::size_t kBytesPerSprite = std::size_t(1) << 20;
    // Texture bytes kept before eviction starts (pixels x 4).
    static constexpr std::size_t kBudgetBytes = std::size_t(256) << 20;
    // Frames a texture stays without being drawn (a second at 60 a second): what blinks or
    // moves in and out of view is drawn from the cache, what a screen has put away (the
    // palette in Game mode) stops holding memory and is rasterised again when shown again.
    static constexpr std::uint64_t kIdleFrames = 60;
    // A vector picture whose size changes from frame to frame (a pulse, a grow, a fly-in) is
    // rasterised on a ladder of sizes half an octave apart from this many pixels up, and drawn
    // stretched down from the step above its size; once it has asked for one size
    // kSettleFrames frames running it gets its exact raster again. A flash growing from 70 to
    // 260 pixels in 14 frames makes six rasters, not fourteen.
    static constexpr int kLadderFloor = 16;
    static constexpr int kSettleFrames = 6;
    // A vector picture is rasterised in bands of about this many bytes.
    static constexpr std::size_t kBandBytes = std::size_t(256) << 10;

    // Textures it lets go go to `bin` (null: destroyed at once). A picture's raster scale is
    // honoured only with `scaledRasters`: where a stretched copy costs what a copy pixel for
    // pixel does (a GPU), not on SDL's software renderer, whose stretch takes several times as
    // long.
    explicit TextureCache(SDL_Renderer* renderer, TextureBin* bin = nullptr,
                          bool scaledRasters = true)
        : _renderer(renderer), _bin(bin), _scaledRasters(scaledRasters) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Marks the start of a frame: what is drawn from now on is "recent"; textures idle for
    // kIdleFrames go.
    void BeginFrame();
    // A texture for drawing `sprite` at width x height pixels; null when none can be made (said
    // once per sprite in the log). Vector pictures are rasterised at RasterSize of each side
    // times the picture's RasterScale (where honoured).
    CachedTexture Get(const SpriteData& sprite, float width, float height, bool grey);

    // The pixel size a vector picture drawn `pixels` wide is rasterised at: the whole pixels it
    // covers, so a picture drawn at whole pixels is copied 1:1 (SDL's fast, unscaled path). A
    // picture growing on screen is rasterised at each new size; kSizesPerSprite and
    // kBytesPerSprite bound what that leaves behind.
    static int RasterSize(float pixels);

    std::size_t Bytes() const { return _bytes; }
    std::size_t Count() const { return _entries.size(); }
    // Textures made so far (rasters and bitmaps), for tests and overlays.
    std::size_t Made() const { return _made; }

private:
    struct Key {
        std::uint64_t serial;
        int width, height;  // 0 for bitmaps, which have one size
        bool grey;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()(k.serial * 1000003u ^ std::uint64_t(k.width) << 32 ^
                                              std::uint64_t(k.height) << 1 ^ std::uint64_t(k.grey));
        }
    };
    struct Entry {
        SDL_Texture* texture;
        TextureRows rows;
        std::size_t bytes;
        std::uint64_t frame;  // last frame it was drawn in
        std::list<Key>::iterator place;
    };

    // Whether a vector picture missing at size `exact` is changing size (see kLadderFloor);
    // notes the miss.
    bool Changing(const Key& exact);
    // The ladder size for an exact one: its longer side rounded up to a step, in proportion, or
    // each side for a picture squashed or stretched out of its own proportions.
    static Key LadderStep(Key exact, Vec2 native);
    // An empty texture for pixels of that size.
    SDL_Texture* Make(int width, int height, bool smooth);
    // Makes room for a new size of a picture, `incoming` bytes.
    void DropOlderSizes(std::uint64_t serial, std::size_t incoming);
    CachedTexture Insert(const Key& key, CachedTexture texture, std::size_t bytes);
    void Erase(std::unordered_map<Key, Entry, KeyHash>::iterator it);
    void Warn(const SpriteData& sprite, const std::string& message);

    SDL_Renderer* _renderer;
    TextureBin* _bin;
    bool _scaledRasters;
    std::uint64_t _frame = 0;
    std::unordered_map<Key, Entry, KeyHash> _entries;
    std::list<Key> _recency;  // most recently drawn first
    struct Sizes {
        int count = 0;
        std::size_t bytes = 0;
    };
    std::unordered_map<std::uint64_t, Sizes> _sizesOf;  // vector textures per serial
    using Size = std::pair<int, int>;
    struct Asked {
        Size size;            // exact, drawn from the ladder
        std::uint64_t frame;  // the last frame it was asked for
        int run;              // frames running it has been
    };
    struct Motion {
        std::uint64_t lastMiss = 0, missBefore = 0;  // frames in which a size was missing (0: none)
        std::vector<Asked> asked;                    // in this frame and the one before
    };
    std::unordered_map<std::uint64_t, Motion> _motion;  // per serial with vector textures
    std::unordered_set<std::uint64_t> _warned;          // serials already logged
    std::size_t _bytes = 0;
    std::size_t _made = 0;
};

}  // namespace Engine
