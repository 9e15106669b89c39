/*
 * Turns each drawing request into a DrawCall value and passes it through one place that makes the
 * SDL calls and, when a log is attached, stores the same value. Replay feeds stored values to that
 * same place, so a replayed frame draws exactly as the live one did. Stored calls hold bare
 * texture pointers, so textures are released through LetGo, which parks them in a TextureBin while
 * it is keeping; a log must not be replayed once its bin has been emptied.
 */
#include "engine/draw/draw_calls.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Each drawing case sets the blend mode, colour or texture mods it needs, so a call does not
// depend on the one before it. Only the clip carries over, until the next Clip call.
void Issue(SDL_Renderer* sdl, const DrawCall& c) {
    switch (c.kind) {
        case DrawCall::Kind::Clip: {
            const SDL_Rect r{int(c.dest.x), int(c.dest.y), int(c.dest.w), int(c.dest.h)};
            SDL_RenderSetClipRect(sdl, c.dest.w < 0 ? nullptr : &r);
            return;
        }
        case DrawCall::Kind::Clear:
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, 255);
            SDL_RenderClear(sdl);
            return;
        case DrawCall::Kind::Fill: {
            SDL_SetRenderDrawBlendMode(sdl, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
            const SDL_FRect d{c.dest.x, c.dest.y, c.dest.w, c.dest.h};
            SDL_RenderFillRectF(sdl, &d);
            return;
        }
        case DrawCall::Kind::Copy:
        case DrawCall::Kind::CopyTurned: {
            // The mods stay with the texture, which several calls may share, so they are set even
            // when they are all 255.
            SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(c.texture, c.a);
            const SDL_FRect d{c.dest.x, c.dest.y, c.dest.w, c.dest.h};
            if (c.kind == DrawCall::Kind::Copy) {
                SDL_SetTextureBlendMode(c.texture,
                                        c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                const SDL_Rect s{int(c.source.x), int(c.source.y), int(c.source.w),
                                 int(c.source.h)};
                SDL_RenderCopyF(sdl, c.texture, c.source.w > 0 ? &s : nullptr, &d);
                return;
            }
            // A turned copy blends whatever c.blend says, and takes the whole texture: c.source is
            // not read.
            SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
            const SDL_FPoint center{c.center.x, c.center.y};
            SDL_RenderCopyExF(sdl, c.texture, nullptr, &d, c.degrees, &center,
                              static_cast<SDL_RendererFlip>(c.flip));
            return;
        }
    }
}

void Note(SDL_Renderer* sdl, DrawCallLog* log, const DrawCall& call) {
    Issue(sdl, call);
    // The log stores a copy, so a caller may go on changing its DrawCall, as CopyTexture does
    // between pieces.
    if (log) log->push_back(call);
}

}  // namespace

void ClearScreen(SDL_Renderer* sdl, DrawCallLog* log, std::uint8_t r, std::uint8_t g,
                 std::uint8_t b) {
    DrawCall c{DrawCall::Kind::Clear};
    c.r = r, c.g = g, c.b = b;
    Note(sdl, log, c);
}

void FillScreenRect(SDL_Renderer* sdl, DrawCallLog* log, Rect dest, std::uint8_t r, std::uint8_t g,
                    std::uint8_t b, std::uint8_t a) {
    DrawCall c{DrawCall::Kind::Fill};
    c.dest = dest;
    c.r = r, c.g = g, c.b = b, c.a = a;
    c.blend = a < 255;
    Note(sdl, log, c);
}

void CopyTexture(SDL_Renderer* sdl, DrawCallLog* log, SDL_Texture* texture, Rect dest,
                 double degrees, const Vec2* center, int flip, std::uint8_t r, std::uint8_t g,
                 std::uint8_t b, std::uint8_t a, const TextureRows& rows) {
    const bool plain = degrees == 0 && flip == 0;
    DrawCall c{plain ? DrawCall::Kind::Copy : DrawCall::Kind::CopyTurned};
    c.texture = texture;
    c.dest = dest;
    c.degrees = degrees;
    c.center = center ? *center : Vec2{dest.w / 2, dest.h / 2};
    c.flip = flip;
    c.r = r, c.g = g, c.b = b, c.a = a;
    c.blend = true;
    if (!plain || rows.height <= 0) {
        Note(sdl, log, c);
        return;
    }
    // The row bounds count texture rows, so the picture can be split only when one texture row
    // lands on one screen row.
    if (dest.h != float(rows.height)) {  // stretched: all of it, set only when all is opaque
        c.blend = !(rows.Opaque() && a == 255);
        Note(sdl, log, c);
        return;
    }
    // Row for row: the clear rows are left out, the opaque run set, the rest blended.
    const int from = a == 255 ? std::clamp(rows.solid, rows.top, rows.bottom) : rows.bottom;
    // With rows top 10, solid 30, solidEnd 80, bottom 95 at alpha 255, [10, 30) is blended, [30,
    // 80) set and [80, 95) blended. At alpha 128 both bounds become 95, leaving one blended piece
    // [10, 95).
    const int to = a == 255 ? std::clamp(rows.solidEnd, from, rows.bottom) : rows.bottom;
    // Works from the parameter `dest`, since c.dest is overwritten by each piece. Source and
    // target shift by the same `first`, which keeps the copy 1:1; an empty piece makes no call.
    auto piece = [&](int first, int end, bool blend) {
        if (end <= first) return;
        c.source = {0, float(first), float(rows.width), float(end - first)};
        c.dest = {dest.x, dest.y + float(first), dest.w, float(end - first)};
        c.blend = blend;
        Note(sdl, log, c);
    };
    piece(rows.top, from, true);
    piece(from, to, false);
    piece(to, rows.bottom, true);
}

void CopyTopLeft(SDL_Renderer* sdl, DrawCallLog* log, SDL_Texture* texture, Rect dest,
                 std::uint8_t a) {
    DrawCall c{DrawCall::Kind::Copy};
    c.texture = texture;
    c.source = {0, 0, dest.w, dest.h};
    c.dest = dest;
    c.a = a;
    c.blend = true;
    Note(sdl, log, c);
}

void LimitDrawing(SDL_Renderer* sdl, DrawCallLog* log, const Rect* limit) {
    DrawCall c{DrawCall::Kind::Clip};
    // A negative width stands for "no limit" in the log, where a null pointer could not be stored.
    c.dest = {0, 0, -1, -1};
    if (limit) {
        // The edges are rounded, not the size: x 10.4 with w 20.3 gives 10 to 31, so w 21, and
        // limits that share an edge still meet.
        const float left = std::round(limit->x), top = std::round(limit->y);
        const float right = std::round(limit->x + limit->w),
                    bottom = std::round(limit->y + limit->h);
        // Kept at 0 or more, since a negative width would be taken as no limit at all.
        c.dest = {left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
    }
    Note(sdl, log, c);
}

void Replay(SDL_Renderer* sdl, const DrawCallLog& log) {
    // Goes past Note, so replaying adds nothing to a log.
    for (const DrawCall& c : log) Issue(sdl, c);
    SDL_RenderPresent(sdl);
}

void TextureBin::Keep(bool keep) {
    _keep = keep;
    if (!keep) Empty();
}

void TextureBin::Empty() {
    for (SDL_Texture* texture : _kept) SDL_DestroyTexture(texture);
    // Forgetting the pointers lets Empty run again, as it does in the destructor, without
    // destroying a texture twice.
    _kept.clear();
}

void LetGo(SDL_Texture* texture, TextureBin* bin) {
    if (!texture) return;
    if (bin && bin->_keep)
        bin->_kept.push_back(texture);
    else
        SDL_DestroyTexture(texture);
}

}  // namespace Engine
