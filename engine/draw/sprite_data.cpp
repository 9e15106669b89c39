#include "engine/draw/sprite_data.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>

#include "engine/image/image.hpp"

namespace Engine {
namespace {

constexpr std::uint64_t kPlaceholderSerial = 1;
std::atomic<std::uint64_t> nextSerial{kPlaceholderSerial + 1};

constexpr int kCheckerSize = 64;  // pixels
constexpr int kCheckerCell = 8;   // pixels

const Argb& CheckerPixels() {
    static const Argb checker = [] {
        Argb a{kCheckerSize, kCheckerSize, std::vector<std::uint32_t>(kCheckerSize * kCheckerSize)};
        for (int y = 0; y < kCheckerSize; ++y)
            for (int x = 0; x < kCheckerSize; ++x)
                a.pixels[y * kCheckerSize + x] =
                    ((x / kCheckerCell + y / kCheckerCell) % 2) ? 0xFF000000u : 0xFFFF00FFu;
        return a;
    }();
    return checker;
}

// GLib's messages end in a line break; a log line must not.
std::string MessageOf(const GError* e) {
    std::string m = e ? e->message : "unknown";
    while (!m.empty() && std::isspace(static_cast<unsigned char>(m.back()))) m.pop_back();
    return m;
}

// SVGs without a usable width and height get this size in pixels.
constexpr double kDefaultSvgSize = 100;

}  // namespace

struct SpriteData::Svg {
    RsvgHandle* handle = nullptr;
    ~Svg() {
        if (handle) g_object_unref(handle);
    }
};

Argb Greyed(const Argb& source) {
    Argb out{source.width, source.height, std::vector<std::uint32_t>(source.pixels.size())};
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        const std::uint32_t p = source.pixels[i];
        const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        const std::uint32_t y = (r * 77 + g * 150 + b * 29) >> 8;  // Rec. 601 luma
        out.pixels[i] = (p & 0xFF000000u) | (y << 16) | (y << 8) | y;
    }
    return out;
}

SpriteData::SpriteData(std::string path, Vec2 nativeSize, bool placeholder, Kind kind,
                       std::uint64_t serial)
    : Sprite(std::move(path), nativeSize, placeholder), _kind(kind), _serial(serial) {}

SpriteData::~SpriteData() = default;

std::shared_ptr<SpriteData> SpriteData::MakeBitmap(std::string path, Argb pixels) {
    Vec2 size{static_cast<float>(pixels.width), static_cast<float>(pixels.height)};
    std::shared_ptr<SpriteData> s(
        new SpriteData(std::move(path), size, false, Kind::Bitmap, nextSerial++));
    s->_bitmap = std::move(pixels);
    return s;
}

std::shared_ptr<SpriteData> SpriteData::MakePlaceholder(std::string path) {
    std::shared_ptr<SpriteData> s(new SpriteData(std::move(path), {kCheckerSize, kCheckerSize},
                                                 true, Kind::Bitmap, kPlaceholderSerial));
    s->_bitmap = CheckerPixels();
    return s;
}

std::shared_ptr<SpriteData> SpriteData::MakeVector(std::string path, const std::string& document,
                                                   std::string* error) {
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()),
                                                   document.size(), &gerror);
    if (!handle) {
        if (error) *error = "broken SVG: " + MessageOf(gerror);
        if (gerror) g_error_free(gerror);
        return nullptr;
    }
    auto svg = std::make_unique<Svg>();
    svg->handle = handle;
    rsvg_handle_set_dpi(handle, 96);
    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
        RsvgLength width, height;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                             &hasViewBox, &viewBox);
        w = hasViewBox ? viewBox.width : kDefaultSvgSize;
        h = hasViewBox ? viewBox.height : kDefaultSvgSize;
    }
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0 || w > 1e9 || h > 1e9) {
        if (error) *error = "the SVG declares no usable size";
        return nullptr;
    }
    if (!FitsLimits(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)), {}, error))
        return nullptr;
    std::shared_ptr<SpriteData> s(new SpriteData(std::move(path),
                                                 {static_cast<float>(w), static_cast<float>(h)},
                                                 false, Kind::Vector, nextSerial++));
    s->_svg = std::move(svg);
    return s;
}

bool SpriteData::Rasterise(int width, int height, Argb& out, std::string* error) const {
    if (_kind != Kind::Vector || !_svg) {
        if (error) *error = "not a vector picture";
        return false;
    }
    if (!FitsLimits(width, height, {}, error)) return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        if (error)
            *error = "out of memory for a " + std::to_string(width) + "x" + std::to_string(height) +
                     " picture";
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    const Vec2 native = NativeSize();
    cairo_scale(cr, width / double(native.x), height / double(native.y));
    RsvgRectangle viewport{0, 0, native.x, native.y};
    GError* gerror = nullptr;
    const bool drawn = rsvg_handle_render_document(_svg->handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    if (!drawn) {
        if (error) *error = "the SVG fails to draw: " + MessageOf(gerror);
        if (gerror) g_error_free(gerror);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    // Cairo keeps premultiplied 0xAARRGGBB words; textures want them straight.
    const auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(stride) * y);
        std::uint32_t* dst = &out.pixels[std::size_t(y) * width];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            if (a == 0) {
                dst[x] = 0;
            } else if (a == 255) {
                dst[x] = p;
            } else {
                const std::uint32_t r = (((p >> 16) & 0xFF) * 255 + a / 2) / a;
                const std::uint32_t g = (((p >> 8) & 0xFF) * 255 + a / 2) / a;
                const std::uint32_t b = ((p & 0xFF) * 255 + a / 2) / a;
                dst[x] = (a << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) |
                         std::min(b, 255u);
            }
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

}  // namespace Engine
