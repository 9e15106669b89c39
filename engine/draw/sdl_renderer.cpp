/*
 * Draws either into a window or, when headless or when no window can be opened, into a memory
 * surface through SDL's software renderer. A frame runs from BeginFrame through sprites, fills and
 * text to Present. The clear that BeginFrame asks for is put off until something is drawn or read
 * back, so an opaque first picture that covers the screen can take its place. Cached textures,
 * text and fill strips belong to one SDL renderer, so they are dropped before it is destroyed and
 * made again for the next.
 */
#include "engine/draw/sdl_renderer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

#include "engine/diag/log.hpp"
#include "engine/draw/draw_calls.hpp"
#include "engine/draw/fill_strips.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/draw/sprite_data.hpp"
#include "engine/draw/text_drawer.hpp"
#include "engine/draw/texture_cache.hpp"

namespace Engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Adding 0.5 before the cut rounds to the nearest step: 0.5 becomes 128, not 127.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
}

}  // namespace

SdlRenderer::SdlRenderer(const VideoOptions& options) {
    _width = std::max(1, options.width);
    _height = std::max(1, options.height);
    _readable = options.readableFrames;
    if (!options.headless) OpenWindow(options);
    // OpenWindow leaves _sdl null whenever it fails, which is what brings in the off-screen
    // picture. The texture owners come last because they are given _sdl and _font.
    if (!_sdl) OpenOffscreen();
    _ttf = TTF_Init() == 0;
    if (!_ttf) Log::Error(std::string("cannot start the font library: ") + TTF_GetError());
    _font = options.font.empty() ? std::filesystem::path(kDefaultFont) : options.font;
    MakeTextureOwners();
}

void SdlRenderer::MakeTextureOwners() {
    SDL_RendererInfo info{};
    const bool software =
        SDL_GetRendererInfo(_sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _textures = std::make_unique<TextureCache>(_sdl, &_bin, !software);
    _text = std::make_unique<TextDrawer>(_sdl, _font, &_bin);
    // A null _strips makes FillRect leave every fill to SDL. A window that fell back to software
    // drawing gets strips as well.
    _strips = software ? std::make_unique<FillStrips>(_sdl, &_bin) : nullptr;
}

void SdlRenderer::DropTextureOwners() {
    _strips.reset();
    _text.reset();
    _textures.reset();
    // Last, because FillStrips hands its textures to the bin when it goes, and the bin may be
    // keeping them. Here they are destroyed while their renderer still exists.
    _bin.Empty();
}

void SdlRenderer::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (_window) {
        // The size is asked for in pixels but SDL sizes windows in its own units: at a scale of 2,
        // a width of 1600 becomes 800. _width and _height are left alone here and follow when the
        // next frame begins.
        const Vec2 scale = WindowScale();
        SDL_SetWindowSize(_window, static_cast<int>(width / scale.x),
                          static_cast<int>(height / scale.y));
        return;
    }
    if (width == _width && height == _height) return;
    // Textures belong to the renderer they were made by.
    DropTextureOwners();
    // The software renderer draws into _surface, so it goes before the surface does.
    SDL_DestroyRenderer(_sdl);
    SDL_FreeSurface(_surface);
    // OpenOffscreen tells failure by a null _sdl, so the old pointer must not remain.
    _sdl = nullptr;
    _surface = nullptr;
    _width = width;
    _height = height;
    OpenOffscreen();
    MakeTextureOwners();
}

SdlRenderer::~SdlRenderer() {
    // Runs before the font library is shut down and before the renderer goes, as text and textures
    // depend on them.
    DropTextureOwners();
    if (_ttf) TTF_Quit();
    if (_target) SDL_DestroyTexture(_target);
    if (_sdl) SDL_DestroyRenderer(_sdl);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) {
        SDL_DestroyWindow(_window);
        // Matches the SDL_InitSubSystem in OpenWindow; the paths there that give up have already
        // undone theirs.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void SdlRenderer::OpenWindow(const VideoOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("no video: ") + SDL_GetError() + "; drawing off-screen");
        return;
    }
    // With no display SDL falls back to drivers whose windows nobody sees; those count only
    // when asked for by name (SDL_VIDEODRIVER=dummy in tests).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    // The driver's name is looked for anywhere in the variable, so a list such as "x11,dummy" also
    // counts as asking for dummy.
    if (driver &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy") &&
        !(asked && std::string_view(asked).find(driver) != std::string_view::npos)) {
        Log::Error(std::string("no display: SDL found only its '") + driver + "' video driver");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    _window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         _width, _height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) {
        Log::Error(std::string("cannot open a window: ") + SDL_GetError() + "; drawing off-screen");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    _sdl = SDL_CreateRenderer(_window, -1, flags);
    if (!_sdl) {
        Log::Warning(std::string("no accelerated drawing (") + SDL_GetError() +
                     "); drawing in software");
        _sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!_sdl) {
        Log::Error(std::string("cannot draw into the window: ") + SDL_GetError() +
                   "; drawing off-screen");
        SDL_DestroyWindow(_window);
        // The rest of the class takes a non-null _window to mean that it draws into one, so it is
        // cleared before falling back off-screen.
        _window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    // On a high-density display the output has more pixels than the window has units, so the
    // drawing size comes from the renderer.
    SDL_GetRendererOutputSize(_sdl, &_width, &_height);
    SyncTarget();
    if (!options.icon.empty()) SetIcon(options.icon);
    _windowed = {float(options.width), float(options.height)};
    if (options.fullscreen) SetFullscreen(true);
}

void SdlRenderer::SetIcon(const std::filesystem::path& svg) {
    std::ifstream in(svg, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    auto picture = in ? SpriteData::MakeVector(svg.string(), text.str(), &error) : nullptr;
    Argb pixels;
    constexpr int kSide = 128;
    if (!picture || !picture->Rasterise(kSide, kSide, pixels, &error)) {
        Log::Warning("the window has no icon: " + svg.string() + ": " +
                     (error.empty() ? "cannot be read" : error));
        return;
    }
    // The surface borrows the memory of `pixels`, which must outlive it; freeing the surface
    // leaves that memory alone.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.pixels.data(), kSide, kSide, 32,
                                                           kSide * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(_window, icon);  // SDL keeps its own copy
    SDL_FreeSurface(icon);
}

bool SdlRenderer::Fullscreen() const {
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlRenderer::SetFullscreen(bool on) {
    if (!_window || on == Fullscreen()) return;
    // Taken before the change, because a full-screen window no longer reports the size it had.
    if (on) _windowed = WindowedSize();
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("cannot change to ") + (on ? "full screen" : "a window") + ": " +
                     SDL_GetError());
}

Vec2 SdlRenderer::WindowedSize() const {
    // Without a window this is the picture's size in pixels; with one it is in window units.
    if (!_window) return ScreenSize();
    if (Fullscreen()) return _windowed;
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {float(w), float(h)};
}

void SdlRenderer::OpenOffscreen() {
    // Expects _sdl to be null on entry: if either step fails it stays null, and the fallback below
    // is taken.
    _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_surface) _sdl = SDL_CreateSoftwareRenderer(_surface);
    if (!_sdl) {
        // Nothing can be drawn at all: keep a 1x1 picture so every call still has a target.
        Log::Error(std::string("cannot draw off-screen at ") + std::to_string(_width) + "x" +
                   std::to_string(_height) + ": " + SDL_GetError());
        if (_surface) SDL_FreeSurface(_surface);
        _width = _height = 1;
        _surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        _sdl = SDL_CreateSoftwareRenderer(_surface);
    }
}

void SdlRenderer::SyncTarget() {
    // The kept frame is a texture that everything is drawn into and Present copies to the window,
    // so that its pixels can be read back. Without a window the memory surface already serves for
    // that.
    if (!_window || !_readable || !SDL_RenderTargetSupported(_sdl)) return;
    // While the kept frame is the target, SDL gives the target's size, not the window's: the
    // window is asked with the target set aside (nothing is queued between frames).
    int w = 0, h = 0;
    if (_target) SDL_SetRenderTarget(_sdl, nullptr);
    SDL_GetRendererOutputSize(_sdl, &w, &h);
    if (_target) SDL_SetRenderTarget(_sdl, _target);
    // A window with no visible area may report 0, and a texture needs at least one pixel each way.
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (_target && w == _width && h == _height) return;
    _width = w;
    _height = h;
    // The old texture is set aside as the target before it is destroyed. If the new one cannot be
    // made, _target is null and drawing goes straight to the window.
    SDL_SetRenderTarget(_sdl, nullptr);
    if (_target) SDL_DestroyTexture(_target);
    _target = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (_target) SDL_SetRenderTarget(_sdl, _target);
}

// Pixels per window unit: 1600 pixels across a window 800 units wide give 2. A window with no size
// gives 1, which spares Resize a division by zero.
Vec2 SdlRenderer::WindowScale() const {
    if (!_window) return {1, 1};
    int ww = 0, wh = 0;
    SDL_GetWindowSize(_window, &ww, &wh);
    if (ww <= 0 || wh <= 0) return {1, 1};
    return {float(_width) / ww, float(_height) / wh};
}

Vec2 SdlRenderer::ScreenSize() const {
    return {float(_width), float(_height)};
}

void SdlRenderer::BeginFrame(Color clear) {
    if (_window) {
        // Comes before any drawing, since it may replace the texture that is drawn into.
        SyncTarget();
        if (!_target) SDL_GetRendererOutputSize(_sdl, &_width, &_height);
    }
    SetClip(std::nullopt);
    _textures->BeginFrame();
    _text->BeginFrame();
    // Cleared before the first thing drawn, unless that covers the whole screen.
    _clearPending = true;
    _clearColor = clear;
}

void SdlRenderer::Clear() {
    if (!_clearPending) return;
    // Makes the clear happen at most once after each BeginFrame, however many draws ask for it.
    _clearPending = false;
    ClearScreen(_sdl, _calls, Byte(_clearColor.r), Byte(_clearColor.g), Byte(_clearColor.b));
}

void SdlRenderer::RecordCalls(DrawCallLog* log) {
    _calls = log;
    // The text drawer holds its own log pointer, so both are changed together; otherwise text
    // would be missing from the log or go on being noted in an old one. Null stops the noting.
    _text->SetLog(log);
}

void SdlRenderer::KeepTexturesForReplay(bool keep) {
    _bin.Keep(keep);
}

void SdlRenderer::Present(Image* capture) {
    // A frame in which nothing was drawn still has to show its clear colour.
    Clear();
    // Read before presenting, while the finished frame is still the target; a failed read hands
    // back an empty image.
    if (capture && !ReadPixels(*capture)) *capture = {};
    if (_target) {
        // The kept frame is copied to the window and then made the target again, so the next
        // frame's draws land in it. These calls are not noted in the log.
        SDL_SetRenderTarget(_sdl, nullptr);
        SDL_RenderCopy(_sdl, _target, nullptr, nullptr);
        SDL_RenderPresent(_sdl);
        SDL_SetRenderTarget(_sdl, _target);
    } else {
        SDL_RenderPresent(_sdl);
    }
}

Image SdlRenderer::Capture() {
    // Only a window without kept frames is refused, and the error is logged once, not at each
    // call.
    if (_window && !_readable) {
        // What the window holds after presenting is not ours to read back.
        if (!_saidUnreadable) Log::Error("the window's frames are not kept for reading back");
        _saidUnreadable = true;
        return {};
    }
    Image image;
    if (!ReadPixels(image)) return {};
    return image;
}

bool SdlRenderer::ReadPixels(Image& image) {
    Clear();
    image.width = _width;
    image.height = _height;
    // Three bytes a pixel with no padding between rows, to match the row length of _width * 3
    // given to SDL. The cast comes first so that the product is worked out in size_t.
    image.rgb.resize(std::size_t(_width) * _height * 3);
    if (SDL_RenderReadPixels(_sdl, nullptr, SDL_PIXELFORMAT_RGB24, image.rgb.data(), _width * 3) !=
        0) {
        Log::Error(std::string("cannot read the screen back: ") + SDL_GetError());
        return false;
    }
    return true;
}

void SdlRenderer::DrawSprite(const Sprite& sprite, Rect dest, float degrees, Vec2 pivot, Color tint,
                             bool grey, bool flipX) {
    if (tint.a <= 0 || dest.w == 0 || dest.h == 0 || !std::isfinite(dest.x) ||
        !std::isfinite(dest.y) || !std::isfinite(dest.w) || !std::isfinite(dest.h))
        return;
    bool flipY = false;
    // A negative size means mirrored. With x 100, w -40 and pivot 0.25 this gives x 60, w 40 and
    // pivot 0.75, so the turning point stays at 90 on screen.
    if (dest.w < 0) {
        dest.x += dest.w;
        dest.w = -dest.w;
        flipX = !flipX;
        pivot.x = 1 - pivot.x;
    }
    if (dest.h < 0) {
        dest.y += dest.h;
        dest.h = -dest.h;
        flipY = true;
        pivot.y = 1 - pivot.y;
    }
    const Vec2 center{dest.w * pivot.x, dest.h * pivot.y};
    // Skip what cannot reach the screen whatever the rotation: the circle about the pivot
    // through the farthest corner.
    const float rx = std::max(center.x, dest.w - center.x),
                ry = std::max(center.y, dest.h - center.y);
    const float radius = std::sqrt(rx * rx + ry * ry);
    const float px = dest.x + center.x, py = dest.y + center.y;
    if (px + radius < 0 || py + radius < 0 || px - radius > _width || py - radius > _height) return;
    // A turn that moves no pixel of the picture by half a pixel cannot be seen (a block at rest,
    // a car on flat ground): it is drawn unturned, which is many times cheaper.
    if (degrees != 0 && std::isfinite(degrees) &&
        radius * std::abs(std::remainder(degrees, 360.0f)) * (kPi / 180) < 0.5f)
        degrees = 0;

    // An unturned picture goes to whole pixels, which keeps it sharp; a vector picture is
    // rasterised at exactly that size, so the copy is 1:1 and takes SDL's unscaled blit.
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    Rect d = dest;
    // Rounding the edges keeps neighbours touching: two blocks 10.5 wide at 0 and 10.5 cover 0 to
    // 11 and 11 to 21.
    if (degrees == 0) {
        d = {std::round(dest.x), std::round(dest.y), std::round(dest.x + dest.w),
             std::round(dest.y + dest.h)};
        d.w -= d.x;
        d.h -= d.y;
        // A sliver can round away to nothing: x 10.6 with w 0.3 has both edges at 11.
        if (d.w <= 0 || d.h <= 0) return;
    }
    const auto* data = dynamic_cast<const SpriteData*>(&sprite);
    if (!data) data = static_cast<const SpriteData*>(Sprite::Placeholder().get());
    CachedTexture texture = _textures->Get(*data, d.w, d.h, grey);
    // The placeholder is tried once in place of a picture that gives no texture; if it was already
    // the placeholder, trying again would gain nothing.
    if (!texture && !data->IsPlaceholder()) {
        data = static_cast<const SpriteData*>(Sprite::Placeholder().get());
        texture = _textures->Get(*data, d.w, d.h, grey);
    }
    if (!texture) return;
    const Uint8 alpha = Byte(tint.a);
    // The early returns above leave the clear pending, so a sprite that is skipped does not stop a
    // later one from replacing it. A clip rules that out, because the picture might not reach
    // every edge.
    if (_clearPending) {
        // A first picture that covers the whole screen with opaque pixels leaves nothing of
        // the clear to see: the clear is not made.
        const bool covers = degrees == 0 && flip == 0 && alpha == 255 && !_clipped &&
                            texture.rows.Opaque() && d.x <= 0 && d.y <= 0 &&
                            d.x + d.w >= float(_width) && d.y + d.h >= float(_height);
        if (covers)
            _clearPending = false;
        else
            Clear();
    }
    // Screen y grows downwards, so counter-clockwise in the world is clockwise for SDL negated.
    CopyTexture(_sdl, _calls, texture.texture, d, degrees == 0 ? 0.0 : -degrees,
                degrees == 0 ? nullptr : &center, flip, Byte(tint.r), Byte(tint.g), Byte(tint.b),
                alpha, texture.rows);
}

void SdlRenderer::FillRect(Rect dest, Color color) {
    if (color.a <= 0 || dest.w <= 0 || dest.h <= 0) return;
    Clear();
    const Uint8 r = Byte(color.r), g = Byte(color.g), b = Byte(color.b),
                a = color.a >= 1 ? 255 : Byte(color.a);
    if (a < 255 && _strips && dest.w * dest.h >= FillStrips::kMinArea && std::isfinite(dest.x) &&
        std::isfinite(dest.y)) {
        // The pixels SDL would fill: each of the corner's and the size's values cut to whole
        // pixels, within the screen.
        const int x = static_cast<int>(std::clamp(dest.x, -1e6f, 1e6f));
        const int y = static_cast<int>(std::clamp(dest.y, -1e6f, 1e6f));
        // Measured from the uncut x, so what hangs over the left edge is lost and not shifted in:
        // x -10 with w 300 ends at 290 and starts at 0, 290 wide. The limits of 1e6 keep the casts
        // and the sum within int.
        const int right = std::min(x + static_cast<int>(std::min(dest.w, 1e6f)), _width);
        const int bottom = std::min(y + static_cast<int>(std::min(dest.h, 1e6f)), _height);
        const int left = std::max(x, 0), top = std::max(y, 0);
        // A false answer means nothing was drawn, so the plain fill below does not blend the
        // colour a second time.
        if (_strips->Fill(_calls, left, top, right - left, bottom - top, r, g, b, a, _width))
            return;
    }
    FillScreenRect(_sdl, _calls, dest, r, g, b, a);
}

void SdlRenderer::DrawText(std::string_view utf8, Rect box, float pixelSize, Color color,
                           TextAlign align) {
    if (!_ttf) return;
    // Text leaves the background showing around its letters, so the clear cannot be skipped as it
    // can under a covering picture.
    Clear();
    _text->Draw(utf8, box, pixelSize, color, align);
}

Vec2 SdlRenderer::MeasureText(std::string_view utf8, float pixelSize, float wrapWidth) {
    // Without the font library text takes no room, in keeping with DrawText, which then draws
    // none.
    return _ttf ? _text->Measure(utf8, pixelSize, wrapWidth) : Vec2{};
}

void SdlRenderer::SetClip(std::optional<Rect> clip) {
    // Lifting a limit that is not set makes no call, which keeps the one at the start of each
    // frame out of the log in the usual case.
    if (!clip && !_clipped) return;
    _clipped = clip.has_value();
    LimitDrawing(_sdl, _calls, clip ? &*clip : nullptr);
}

bool SdlRenderer::CanShow(std::string_view utf8) {
    // Without the font library no text can be shown, so the answer is false for any string.
    return _ttf && _text->Covers(utf8);
}

}  // namespace Engine
