// The SDL calls a frame is drawn with, noted as they are made when a log is attached: a
// benchmark replays one frame's calls with bare SDL to see what the drawing layer adds on top of
// copying the same textures to the same places. Internal to the drawing layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/draw/draw_types.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

// What a texture holds, row by row: rows [top, bottom) hold something visible (those outside
// are fully clear) and rows [solid, solidEnd) are fully opaque, the longest such run (a picture
// with soft or rounded edges above and below is opaque in its middle). A texture with no rows
// known (height 0) is taken as anything.
struct TextureRows {
    int width = 0, height = 0;
    int top = 0, solid = 0, solidEnd = 0, bottom = 0;
    bool Opaque() const {
        return height > 0 && top == 0 && solid == 0 && solidEnd == height && bottom == height;
    }
};

struct DrawCall {
    enum class Kind { Clear, Fill, Copy, CopyTurned, Clip } kind;
    SDL_Texture* texture = nullptr;  // Copy and CopyTurned; valid while its owner keeps it
    Rect source{};                   // Copy: texture pixels (w 0: the whole texture)
    Rect dest{};                     // pixels (Clear: unused; Clip: the limit, w < 0: none)
    double degrees = 0;              // CopyTurned: clockwise on screen, as SDL takes it
    Vec2 center{};                   // CopyTurned: the turning point within dest
    int flip = 0;                    // SDL_RendererFlip bits
    std::uint8_t r = 255, g = 255, b = 255, a = 255;  // colour (Clear, Fill) or the texture's mod
    bool blend = false;                               // Fill, Copy: blended rather than set
};

using DrawCallLog = std::vector<DrawCall>;

// Where the drawing layer's textures go when it lets them go. Noted calls name their textures,
// so while they may still be replayed the bin keeps what is let go, and destroys it once it is
// no longer asked to keep.
class TextureBin {
public:
    TextureBin() = default;
    ~TextureBin() { Empty(); }
    TextureBin(const TextureBin&) = delete;
    TextureBin& operator=(const TextureBin&) = delete;

    void Keep(bool keep);
    void Empty();  // destroys what it keeps (before the renderer that made it goes)
    std::size_t Kept() const { return _kept.size(); }

private:
    friend void LetGo(SDL_Texture* texture, TextureBin* bin);
    bool _keep = false;
    std::vector<SDL_Texture*> _kept;
};

// Each makes the SDL call and, with a log, notes it there.
void ClearScreen(SDL_Renderer* sdl, DrawCallLog* log, std::uint8_t r, std::uint8_t g,
                 std::uint8_t b);
void FillScreenRect(SDL_Renderer* sdl, DrawCallLog* log, Rect dest, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b, std::uint8_t a);
// `degrees` 0 without flips is a plain copy; anything else goes through SDL's turning copy.
// With its `rows` known, a plain copy at full alpha sets what is opaque rather than blending it,
// and one of the texture's own height leaves out its clear rows: the same pixels, less work.
void CopyTexture(SDL_Renderer* sdl, DrawCallLog* log, SDL_Texture* texture, Rect dest,
                 double degrees, const Vec2* center, int flip, std::uint8_t r, std::uint8_t g,
                 std::uint8_t b, std::uint8_t a, const TextureRows& rows = {});
// Blends the texture's top left dest.w x dest.h pixels 1:1 onto `dest` (whole pixels) at alpha
// `a`.
void CopyTopLeft(SDL_Renderer* sdl, DrawCallLog* log, SDL_Texture* texture, Rect dest,
                 std::uint8_t a);
// Destroys a texture, or hands it to `bin` while that keeps what it is given.
void LetGo(SDL_Texture* texture, TextureBin* bin);
// Limits what is drawn from now on to whole pixels of `limit` (none: the whole screen).
void LimitDrawing(SDL_Renderer* sdl, DrawCallLog* log, const Rect* limit);
// Makes the calls again, in order: a bare SDL frame of the same textures at the same places.
void Replay(SDL_Renderer* sdl, const DrawCallLog& log);

}  // namespace Engine
