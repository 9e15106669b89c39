#include "engine/draw/texture_cache.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "engine/diag/log.hpp"
#include "engine/draw/sprite_data.hpp"
#include "engine/image/image.hpp"

namespace Engine {

TextureCache::~TextureCache() {
    for (auto& [key, entry] : _entries) SDL_DestroyTexture(entry.texture);
}

int TextureCache::RasterSize(float pixels) {
    if (!(pixels > 0)) return 1;
    if (pixels > 1e6f) pixels = 1e6f;
    return std::max(static_cast<int>(std::ceil(pixels - 0.01f)), 1);
}

void TextureCache::Warn(const SpriteData& sprite, const std::string& message) {
    if (!_warned.insert(sprite.Serial()).second) return;
    Log::Error("sprite " + (sprite.Path().empty() ? std::string("(placeholder)") : sprite.Path()) +
               ": " + message);
}

SDL_Texture* TextureCache::Make(int width, int height, bool smooth) {
    SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, width, height);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

void TextureCache::Erase(std::unordered_map<Key, Entry, KeyHash>::iterator it) {
    LetGo(it->second.texture, _bin);
    _bytes -= it->second.bytes;
    _recency.erase(it->second.place);
    if (it->first.width != 0) {
        auto sizes = _sizesOf.find(it->first.serial);
        if (sizes != _sizesOf.end()) {
            sizes->second.bytes -= it->second.bytes;
            if (--sizes->second.count <= 0) {
                _sizesOf.erase(sizes);
                _motion.erase(it->first.serial);
            }
        }
    }
    _entries.erase(it);
}

void TextureCache::BeginFrame() {
    ++_frame;
    // The list runs from the most recent, so the first texture drawn lately met from the back
    // means every newer one was drawn lately as well.
    while (!_recency.empty()) {
        auto oldest = _entries.find(_recency.back());
        if (oldest->second.frame + kIdleFrames >= _frame) break;
        Erase(oldest);
    }
}

void TextureCache::DropOlderSizes(std::uint64_t serial, std::size_t incoming) {
    // This picture's oldest sizes go, but never one on screen this frame (many copies of a
    // picture at many sizes all stay). The first size of this frame met from the back means
    // every newer one is on screen as well.
    auto over = [&] {
        auto sizes = _sizesOf.find(serial);
        return sizes != _sizesOf.end() && (sizes->second.count >= kSizesPerSprite ||
                                           sizes->second.bytes + incoming > kBytesPerSprite);
    };
    auto after = _recency.end();
    while (over() && after != _recency.begin()) {
        auto candidate = std::prev(after);
        if (candidate->serial != serial || candidate->width == 0) {
            after = candidate;
            continue;
        }
        auto entry = _entries.find(*candidate);
        if (entry->second.frame == _frame) break;
        Erase(entry);  // unlinks `candidate`; `after` stays valid
    }
}

namespace {

// The ladder's step at or above `pixels` (see TextureCache::kLadderFloor).
int StepAbove(int pixels) {
    if (pixels <= TextureCache::kLadderFloor) return pixels;
    double step = TextureCache::kLadderFloor;
    while (step < pixels - 0.01) step *= std::sqrt(2.0);
    return static_cast<int>(std::ceil(step - 0.01));
}

// Follows a picture's rows as they are made, top to bottom, into its TextureRows.
class RowScan {
public:
    RowScan(int width, int height) {
        _rows.width = width;
        _rows.height = height;
    }
    void Add(const Argb& band, int firstRow) {
        for (int y = 0; y < band.height; ++y) {
            const std::uint32_t* row = band.pixels.data() + std::size_t(y) * band.width;
            std::uint32_t any = 0, all = 0xff;
            for (int x = 0; x < band.width; ++x) {
                const std::uint32_t alpha = row[x] >> 24;
                any |= alpha;
                all &= alpha;
            }
            const int r = firstRow + y;
            if (any != 0) {
                if (_top < 0) _top = r;
                _bottom = r + 1;
            }
            if (all != 0xff) {  // not opaque: a run of opaque rows ends here
                _runStart = -1;
                continue;
            }
            if (_runStart < 0) _runStart = r;
            // The longest run, the later of two as long (for a picture opaque at its foot).
            if (r + 1 - _runStart >= _solidEnd - _solid) {
                _solid = _runStart;
                _solidEnd = r + 1;
            }
        }
    }
    TextureRows Rows() const {
        TextureRows rows = _rows;
        if (_top >= 0) {
            rows.top = _top;
            rows.bottom = _bottom;
            rows.solid = _solidEnd > _solid ? _solid : _bottom;
            rows.solidEnd = _solidEnd > _solid ? _solidEnd : _bottom;
        }
        return rows;
    }

private:
    TextureRows _rows;
    int _top = -1, _bottom = 0, _solid = 0, _solidEnd = 0, _runStart = -1;
};

}  // namespace

bool TextureCache::Changing(const Key& exact) {
    Motion& m = _motion[exact.serial];
    if (m.lastMiss != _frame) {
        m.missBefore = m.lastMiss;
        m.lastMiss = _frame;
        std::erase_if(m.asked, [&](const Asked& a) { return a.frame + 1 < _frame; });
    }
    // A picture that needed a new size in the frame before as well is changing size.
    if (m.missBefore == 0 || m.missBefore + 1 != _frame) return false;
    // Until it has asked for one size kSettleFrames frames running: then it holds still.
    const Size size{exact.width, exact.height};
    auto it = std::find_if(m.asked.begin(), m.asked.end(),
                           [&](const Asked& a) { return a.size == size; });
    if (it == m.asked.end()) {
        m.asked.push_back({size, _frame, 1});
        it = std::prev(m.asked.end());
    } else if (it->frame + 1 == _frame) {
        it->frame = _frame;
        ++it->run;
    } else if (it->frame != _frame) {
        it->frame = _frame;
        it->run = 1;
    }
    return it->run < kSettleFrames;
}

TextureCache::Key TextureCache::LadderStep(Key exact, Vec2 native) {
    const bool wide = exact.width >= exact.height;
    const int longer = wide ? exact.width : exact.height;
    const int shorter = wide ? exact.height : exact.width;
    if (longer <= kLadderFloor) return exact;
    // Drawn in its own proportions (a pulse, a grow), the longer side takes the step and the
    // other follows those proportions, so that sizes rounded a pixel apart meet on one step.
    // Squashed or stretched, each side takes its own.
    const double own = native.x > 0 && native.y > 0
                           ? (wide ? native.y / native.x : native.x / native.y)
                           : double(shorter) / longer;
    if (std::abs(own * longer - shorter) > 1.0) {
        exact.width = StepAbove(exact.width);
        exact.height = StepAbove(exact.height);
        return exact;
    }
    const int along = StepAbove(longer);
    const int across = std::max(1, static_cast<int>(std::ceil(along * own - 0.01)));
    exact.width = wide ? along : across;
    exact.height = wide ? across : along;
    return exact;
}

CachedTexture TextureCache::Insert(const Key& key, CachedTexture texture, std::size_t bytes) {
    ++_made;
    if (key.width != 0) {
        Sizes& sizes = _sizesOf[key.serial];
        ++sizes.count;
        sizes.bytes += bytes;
    }
    _recency.push_front(key);
    _entries.emplace(key, Entry{texture.texture, texture.rows, bytes, _frame, _recency.begin()});
    _bytes += bytes;
    while (_bytes > kBudgetBytes && !_recency.empty()) {
        auto oldest = _entries.find(_recency.back());
        if (oldest->second.frame == _frame) break;  // everything left is on screen
        Erase(oldest);
    }
    return texture;
}

CachedTexture TextureCache::Get(const SpriteData& sprite, float width, float height, bool grey) {
    Key key{sprite.Serial(), 0, 0, grey};
    const bool vector = sprite.GetKind() == SpriteData::Kind::Vector;
    const float rasterScale = _scaledRasters ? sprite.RasterScale() : Sprite::kSharp;
    if (vector) {
        key.width = RasterSize(width * rasterScale);
        key.height = RasterSize(height * rasterScale);
        const ImageLimits limits;
        const double area = double(key.width) * key.height * 4;
        if (key.width > limits.maxSide || key.height > limits.maxSide ||
            area > double(limits.maxBytes)) {
            // Never rasterise beyond the limits: draw a smaller raster stretched instead.
            double k =
                std::min({double(limits.maxSide) / key.width, double(limits.maxSide) / key.height,
                          std::sqrt(double(limits.maxBytes) / area)});
            Warn(sprite,
                 "drawn at " + std::to_string(key.width) + "x" + std::to_string(key.height) +
                     " pixels, beyond the rasterising limits; drawn from a smaller picture");
            key.width = std::max(1, static_cast<int>(key.width * k));
            key.height = std::max(1, static_cast<int>(key.height * k));
        }
    }
    auto hit = [&](const Key& k) -> CachedTexture {
        auto it = _entries.find(k);
        if (it == _entries.end()) return {};
        it->second.frame = _frame;
        _recency.splice(_recency.begin(), _recency, it->second.place);
        return {it->second.texture, it->second.rows};
    };
    if (CachedTexture found = hit(key)) return found;

    if (vector && Changing(key)) {
        // Drawn stretched from the ladder while its size changes from frame to frame.
        const Key step = LadderStep(key, sprite.NativeSize());
        if (CachedTexture found = hit(step)) return found;
        if (FitsLimits(step.width, step.height, {})) key = step;
    }

    if (vector) {
        // Room first: the sizes given up are not held beside the new one while it is made.
        const std::size_t bytes = std::size_t(key.width) * key.height * 4;
        DropOlderSizes(key.serial, bytes);
        SDL_Texture* texture = Make(key.width, key.height, sprite.Smooth());
        if (!texture) {
            Warn(sprite, std::string("no texture: ") + SDL_GetError());
            return {};
        }
        // Drawn in bands straight into the texture: a large picture is never held whole
        // beside it. A picture stretched from a smaller raster is bled so its edges stay clean.
        const int bandRows = std::max(1, int(kBandBytes / (std::size_t(key.width) * 4)));
        std::string error;
        RowScan scan(key.width, key.height);
        const bool drawn = sprite.RasteriseBands(
            key.width, key.height, bandRows, rasterScale < 1,
            [&](Argb& band, int firstRow, int rows) {
                if (grey) Desaturate(band);
                scan.Add(band, firstRow);
                const SDL_Rect rect{0, firstRow, key.width, rows};
                return SDL_UpdateTexture(texture, &rect, band.pixels.data(), key.width * 4) == 0;
            },
            &error);
        if (!drawn) {
            SDL_DestroyTexture(texture);
            Warn(sprite, error.empty() ? std::string("no texture: ") + SDL_GetError() : error);
            return {};
        }
        return Insert(key, {texture, scan.Rows()}, bytes);
    }
    const Argb* pixels = &sprite.Bitmap();
    Argb greyed;
    if (grey) {
        greyed = Greyed(*pixels);
        pixels = &greyed;
    }
    SDL_Texture* texture = Make(pixels->width, pixels->height, sprite.Smooth());
    if (!texture) {
        Warn(sprite, std::string("no texture: ") + SDL_GetError());
        return {};
    }
    SDL_UpdateTexture(texture, nullptr, pixels->pixels.data(), pixels->width * 4);
    RowScan rows(pixels->width, pixels->height);
    rows.Add(*pixels, 0);
    return Insert(key, {texture, rows.Rows()}, pixels->pixels.size() * 4);
}

}  // namespace Engine
