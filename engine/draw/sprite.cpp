/*
 * Turns content paths and decoded pixels into sprites, and keeps those loaded by path in one
 * process-wide cache. Load looks in the cache first; on a miss it resolves the path, reads the
 * file, tells a bitmap from a vector picture by its bytes or extension, and stores the result. A
 * failure stores a placeholder under the same key, so the file is not tried again until
 * ClearCache.
 */
#include "engine/draw/sprite.hpp"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <unordered_map>

#include "engine/data/content.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/sprite_data.hpp"
#include "engine/image/image.hpp"

namespace Engine {
namespace {

struct SpriteCache {
    std::mutex mutex;  // templates may be checked off the main thread
    std::unordered_map<std::string, std::shared_ptr<const Sprite>> sprites;
};

// Built at first use; the language runs that initialisation once even when threads race to it.
SpriteCache& Cache() {
    static SpriteCache cache;
    return cache;
}

bool HasSvgExtension(std::string_view path) {
    auto dot = path.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "svg" || ext == "svgz";
}

// Skips a UTF-8 byte order mark and leading blanks, so an SVG under another extension is still
// recognised; empty input gives false.
bool LooksLikeXml(const std::string& bytes) {
    std::size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i]))) ++i;
    return i < bytes.size() && bytes[i] == '<';
}

// Packs the bytes R, G, B, A into one word with alpha on top: 10 20 30 FF becomes 0xFF102030.
Argb ToArgb(const ImageRgba& image) {
    Argb out{image.width, image.height, std::vector<std::uint32_t>(image.rgba.size() / 4)};
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        out.pixels[i] = (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) |
                        (std::uint32_t(p[1]) << 8) | p[2];
    }
    return out;
}

// The sprite for a file, or null with the reason.
std::shared_ptr<SpriteData> LoadFile(const std::string& contentPath,
                                     const std::filesystem::path& file, std::string& error) {
    const ImageLimits limits;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read " + file.string() + ": " + ec.message();
        return nullptr;
    }
    // Checked before the buffer is allocated; the shift by 20 turns bytes into whole MiB, rounded
    // down.
    if (size > limits.maxBytes) {
        error = "the file is too large (" + std::to_string(size >> 20) + " MiB)";
        return nullptr;
    }
    std::string bytes(size, '\0');
    std::ifstream in(file, std::ios::binary);
    if (!in.read(bytes.data(), std::streamsize(size))) {
        error = "cannot read " + file.string();
        return nullptr;
    }
    std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                       bytes.size());
    // Content decides before the name: a PNG called .svg still loads as a bitmap.
    if (ReadImageHeader(view)) {
        auto image = DecodeImageRgba(view, &error, limits);
        if (!image) return nullptr;
        return SpriteData::MakeBitmap(contentPath, ToArgb(*image));
    }
    if (HasSvgExtension(contentPath) || LooksLikeXml(bytes))
        return SpriteData::MakeVector(contentPath, bytes, &error);
    error = "not an SVG, PNG or JPEG picture";
    return nullptr;
}

}  // namespace

std::shared_ptr<const Sprite> Sprite::Load(std::string_view contentPath, float rasterScale) {
    // Written as a negated range so that NaN fails it too.
    if (!(rasterScale > 0 && rasterScale <= 1)) rasterScale = kSharp;
    std::string path(contentPath);
    // A scaled picture is cached apart from the sharp one of the same file.
    std::string key = path;
    if (rasterScale != kSharp) {
        key.push_back('\n');  // no path holds one
        key.append(std::to_string(rasterScale));
    }
    SpriteCache& cache = Cache();
    // Held while the file loads, so two threads asking for the same picture do not decode it
    // twice.
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.sprites.find(key); it != cache.sprites.end()) return it->second;

    std::shared_ptr<Sprite> sprite;
    if (auto file = Content::Resolve(path)) {  // a refused path has been logged already
        std::string error;
        sprite = LoadFile(path, *file, error);
        if (!sprite) Log::Error("sprite " + path + ": " + error + "; drawing a placeholder");
    }
    if (!sprite) sprite = SpriteData::MakePlaceholder(path);
    sprite->_rasterScale = rasterScale;
    cache.sprites.emplace(key, sprite);
    return sprite;
}

std::shared_ptr<const Sprite> Sprite::Placeholder() {
    static const std::shared_ptr<const Sprite> placeholder = SpriteData::MakePlaceholder("");
    return placeholder;
}

void Sprite::ClearCache() {
    std::lock_guard lock(Cache().mutex);
    Cache().sprites.clear();
}

std::shared_ptr<const Sprite> Sprite::FromPixels(std::string name, const ImageRgba& image) {
    return SpriteData::MakeBitmap(std::move(name), ToArgb(image));
}

}  // namespace Engine
