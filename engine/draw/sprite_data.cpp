/*
 * Turns pictures into straight-alpha ARGB words. A bitmap or placeholder holds its pixels from
 * creation; an SVG is parsed, checked and measured at creation, then kept as text and drawn
 * through librsvg and cairo on request. Whole rasters and banded ones share one path: a whole
 * picture is a single band as tall as itself. Failures come back as null or false, with a reason
 * written where the caller passed a string for it. Rasters of one SVG may run on several threads,
 * with a lock per picture guarding the parsed tree they can share.
 */
#include "engine/draw/sprite_data.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <mutex>

#include "engine/draw/svg_budget.hpp"
#include "engine/image/image.hpp"

namespace Engine {
namespace {

// Serial 1 belongs to the placeholders, so the counter starts at 2. It is atomic, so pictures made
// on different threads still get different serials.
constexpr std::uint64_t kPlaceholderSerial = 1;
std::atomic<std::uint64_t> nextSerial{kPlaceholderSerial + 1};

constexpr int kCheckerSize = 64;  // pixels
constexpr int kCheckerCell = 8;   // pixels

// Built on the first call and shared afterwards. Cells alternate by the parity of their column
// plus row: pixel (0,0) gives 0, magenta; (8,0) gives 1, black; (8,8) gives 2, magenta again.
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

// Cairo keeps premultiplied 0xAARRGGBB words; textures want them straight.
void Unpremultiply(Argb& pixels) {
    for (std::uint32_t& p : pixels.pixels) {
        const std::uint32_t a = p >> 24;
        // A clear pixel has no colour to recover, and dividing by its alpha would be a division by
        // zero.
        if (a == 0) {
            p = 0;
        } else if (a != 255) {
            // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128.
            const std::uint32_t r = (((p >> 16) & 0xFF) * 255 + a / 2) / a;
            const std::uint32_t g = (((p >> 8) & 0xFF) * 255 + a / 2) / a;
            const std::uint32_t b = ((p & 0xFF) * 255 + a / 2) / a;
            // A channel stored above its alpha would exceed 255 and spill into the next channel:
            // 101 at alpha 100 gives 258, cut to 255.
            p = (a << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) |
                std::min(b, 255u);
        }
    }
}

// A parsed document (the caller unrefs it), or null with the reason.
RsvgHandle* Parse(const std::string& document, std::string* error) {
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()),
                                                   document.size(), &gerror);
    if (!handle) {
        if (error) *error = "broken SVG: " + MessageOf(gerror);
        if (gerror) g_error_free(gerror);
        return nullptr;
    }
    // Fixes how physical units become pixels (1in is 96), the same for measuring in MakeVector and
    // for drawing, since both parse here.
    rsvg_handle_set_dpi(handle, 96);
    return handle;
}

}  // namespace

// The document's text, and its parsed tree only once the picture is rasterised a second time: a
// tree takes tens of kilobytes and most pictures are rasterised once, but parsing is a third of
// what a small picture's raster costs, and one that changes size is rasterised again and again.
struct SpriteData::Svg {
    static constexpr int kKeepTreeFrom = 2;  // rasters

    // Set before the picture is shared and not changed afterwards, so it is parsed without the
    // lock.
    std::string document;
    std::mutex lock;  // over `rasters` and `tree`, and any drawing of the kept tree
    int rasters = 0;
    RsvgHandle* tree = nullptr;

    ~Svg() {
        if (tree) g_object_unref(tree);
    }
};

void Desaturate(Argb& pixels) {
    for (std::uint32_t& p : pixels.pixels) {
        const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        // The weights add up to 256, so white stays 255 after the shift and no result leaves its
        // byte.
        const std::uint32_t y = (r * 77 + g * 150 + b * 29) >> 8;  // Rec. 601 luma
        p = (p & 0xFF000000u) | (y << 16) | (y << 8) | y;
    }
}

Argb Greyed(const Argb& source) {
    Argb out = source;
    Desaturate(out);
    return out;
}

// Works in place, one pixel deep: a clear pixel takes the average of its visible neighbours among
// the eight around it, so reds of 200 and 100 give 150. What it writes keeps alpha 0, so later
// pixels skip it as a source and the scan order does not matter.
void BleedIntoClear(Argb& pixels) {
    const int w = pixels.width, h = pixels.height;
    std::uint32_t* p = pixels.pixels.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t& dst = p[std::size_t(y) * w + x];
            if (dst >> 24) continue;
            std::uint32_t r = 0, g = 0, b = 0, n = 0;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny) {
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
                    const std::uint32_t q = p[std::size_t(ny) * w + nx];
                    if (!(q >> 24)) continue;  // only pixels that were never clear are read
                    r += (q >> 16) & 0xFF;
                    g += (q >> 8) & 0xFF;
                    b += q & 0xFF;
                    ++n;
                }
            }
            if (n) dst = (r / n) << 16 | (g / n) << 8 | b / n;
        }
    }
}

SpriteData::SpriteData(std::string path, Vec2 nativeSize, bool placeholder, Kind kind,
                       std::uint64_t serial)
    : Sprite(std::move(path), nativeSize, placeholder), _kind(kind), _serial(serial) {}

// Defined here because destroying the unique_ptr needs the complete Svg type, which the header
// only declares.
SpriteData::~SpriteData() = default;

std::shared_ptr<SpriteData> SpriteData::MakeBitmap(std::string path, Argb pixels) {
    Vec2 size{static_cast<float>(pixels.width), static_cast<float>(pixels.height)};
    std::shared_ptr<SpriteData> s(
        new SpriteData(std::move(path), size, false, Kind::Bitmap, nextSerial++));
    s->_bitmap = std::move(pixels);
    return s;
}

// Each placeholder copies the same checker under the same serial, so textures keyed by serial can
// serve them all.
std::shared_ptr<SpriteData> SpriteData::MakePlaceholder(std::string path) {
    std::shared_ptr<SpriteData> s(new SpriteData(std::move(path), {kCheckerSize, kCheckerSize},
                                                 true, Kind::Bitmap, kPlaceholderSerial));
    s->_bitmap = CheckerPixels();
    return s;
}

std::shared_ptr<SpriteData> SpriteData::MakeVector(std::string path, const std::string& document,
                                                   std::string* error) {
    RsvgHandle* handle = Parse(document, error);
    if (!handle) return nullptr;
    // Parsing leaves <use> unexpanded; drawing would expand it.
    if (std::string fault = SvgBudgetFault(document); !fault.empty()) {
        g_object_unref(handle);
        if (error) *error = "SVG refused: " + fault;
        return nullptr;
    }
    double w = 0, h = 0;
    // Fails when width and height do not resolve to pixels by themselves, such as percentages. The
    // viewBox then gives the size: one of 24 by 24 makes a 24x24 picture.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) {
        gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
        RsvgLength width, height;
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height,
                                             &hasViewBox, &viewBox);
        w = hasViewBox ? viewBox.width : kDefaultSvgSize;
        h = hasViewBox ? viewBox.height : kDefaultSvgSize;
    }
    g_object_unref(handle);
    // Must precede the casts below: converting a double outside int's range is undefined, and 1e9
    // still fits.
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0 || w > 1e9 || h > 1e9) {
        if (error) *error = "the SVG declares no usable size";
        return nullptr;
    }
    if (!FitsLimits(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)), {}, error))
        return nullptr;
    std::shared_ptr<SpriteData> s(new SpriteData(std::move(path),
                                                 {static_cast<float>(w), static_cast<float>(h)},
                                                 false, Kind::Vector, nextSerial++));
    s->_svg = std::make_unique<Svg>();
    s->_svg->document = document;
    return s;
}

// One band of the full height means the sink runs once and can take the pixels by move. On failure
// `out` is left empty.
bool SpriteData::Rasterise(int width, int height, Argb& out, std::string* error) const {
    out = {};
    Argb whole{width, height, {}};
    bool ok = RasteriseBands(
        width, height, height, false,
        [&](Argb& band, int, int) {
            whole.pixels = std::move(band.pixels);
            return true;
        },
        error);
    if (ok) out = std::move(whole);
    return ok;
}

bool SpriteData::RasteriseBands(int width, int height, int bandRows, bool bleed,
                                const BandSink& sink, std::string* error) const {
    if (_kind != Kind::Vector || !_svg) {
        if (error) *error = "not a vector picture";
        return false;
    }
    if (!FitsLimits(width, height, {}, error)) return false;
    // Cairo draws straight into the band (its rows of ARGB32 need no padding).
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != width * 4) {
        if (error) *error = "no rows of " + std::to_string(width) + " pixels";
        return false;
    }
    bandRows = std::clamp(bandRows, 1, height);
    // Bleeding reads the rows around a pixel, so each band is drawn with one more row above
    // and below than it hands over.
    const int margin = bleed && bandRows < height ? 1 : 0;
    // With a kept tree this lock is held through the whole drawing, sink calls included, so a sink
    // must not rasterise the same picture again.
    std::unique_lock guard(_svg->lock);
    RsvgHandle* handle = nullptr;
    if (_svg->tree) {
        handle = RSVG_HANDLE(g_object_ref(_svg->tree));
    } else {
        guard.unlock();  // a tree of its own needs no lock to draw
        handle = Parse(_svg->document, error);
        if (!handle) return false;
        guard.lock();
        // The tree is tested again because another thread may have stored one while this one
        // parsed unlocked. The first raster counts 1 and drops its tree at the end; the second
        // counts 2, stores its tree and keeps the lock, as others can now reach it.
        if (++_svg->rasters >= Svg::kKeepTreeFrom && !_svg->tree)
            _svg->tree = RSVG_HANDLE(g_object_ref(handle));
        if (handle != _svg->tree) guard.unlock();
    }
    const Vec2 native = NativeSize();
    const RsvgRectangle viewport{0, 0, native.x, native.y};
    Argb band;
    bool ok = true;
    for (int first = 0; ok && first < height; first += bandRows) {
        // With 10 rows, bands of 4 and a margin of 1, the rows drawn are 0-4, 3-8 and 7-9, while
        // those handed over are 0-3, 4-7 and 8-9.
        const int top = std::max(first - margin, 0);
        const int bottom = std::min(first + bandRows + margin, height);
        band.width = width;
        band.height = bottom - top;
        // Cairo draws over what is there, and the sink may have changed or moved away the last
        // band, so every band starts clear at full size.
        band.pixels.assign(std::size_t(width) * band.height, 0);
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(band.pixels.data()), CAIRO_FORMAT_ARGB32, width,
            band.height, width * 4);
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            if (error)
                *error = "out of memory for a " + std::to_string(width) + "x" +
                         std::to_string(height) + " picture";
            ok = false;
            break;
        }
        cairo_t* cr = cairo_create(surface);
        // Points are scaled first and then shifted, so `top` counts in output rows. The two scales
        // are independent: a 50x50 document drawn at 100x200 is stretched by 2 and 4.
        cairo_translate(cr, 0, -top);
        cairo_scale(cr, width / double(native.x), height / double(native.y));
        GError* gerror = nullptr;
        const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
        cairo_destroy(cr);
        // Makes cairo complete its drawing and let go of the band's memory before the code below
        // reads and resizes it.
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        if (!drawn) {
            if (error) *error = "the SVG fails to draw: " + MessageOf(gerror);
            if (gerror) g_error_free(gerror);
            ok = false;
            break;
        }
        // Has to come before bleeding, which averages straight colours; run afterwards, it would
        // also reset the bled pixels to zero.
        Unpremultiply(band);
        if (bleed) BleedIntoClear(band);
        if (first - top > 0) {  // hand over the band's own rows only
            band.pixels.erase(band.pixels.begin(),
                              band.pixels.begin() + std::size_t(first - top) * width);
        }
        // Cuts the margin row below, and makes the last band shorter when the height is no
        // multiple of `bandRows`.
        band.height = std::min(bandRows, height - first);
        band.pixels.resize(std::size_t(width) * band.height);
        // A sink that stops the work makes the result false too, but without a reason in `error`.
        ok = sink(band, first, band.height);
    }
    // Drops this call's own reference; a tree kept in `_svg` holds another and lives on.
    g_object_unref(handle);
    return ok;
}

}  // namespace Engine
