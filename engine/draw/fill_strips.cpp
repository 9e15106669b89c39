/*
 * Builds a see-through fill from stacked copies of a one-colour texture kRows high. Fill cuts the
 * width to the screen and asks Of for a strip, which is either a kept one or a new one that may
 * replace an older; the copies then go through CopyTopLeft and so into the call log. _uses is a
 * running count that shows which strip was used longest ago.
 */
#include "engine/draw/fill_strips.hpp"

#include <SDL.h>

#include <algorithm>

namespace Engine {

FillStrips::~FillStrips() {
    for (const Strip& s : _strips) LetGo(s.texture, _bin);
}

SDL_Texture* FillStrips::Of(std::uint32_t rgb, int width) {
    ++_uses;
    // A wider strip serves too, because only its left part is copied.
    auto it = std::find_if(_strips.begin(), _strips.end(),
                           [&](const Strip& s) { return s.rgb == rgb && s.width >= width; });
    if (it != _strips.end()) {
        it->used = _uses;
        return it->texture;
    }
    // No alpha channel: SDL then blends the copy at the one alpha it is given.
    SDL_Texture* texture =
        SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, width, kRows);
    if (!texture) return nullptr;
    const std::vector<std::uint32_t> pixels(std::size_t(width) * kRows, 0xff000000u | rgb);
    if (SDL_UpdateTexture(texture, nullptr, pixels.data(), width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    // The same colour narrower, or the colour used longest ago, makes way.
    auto old =
        std::find_if(_strips.begin(), _strips.end(), [&](const Strip& s) { return s.rgb == rgb; });
    if (old == _strips.end() && int(_strips.size()) >= kColours)
        old = std::min_element(_strips.begin(), _strips.end(),
                               [](const Strip& a, const Strip& b) { return a.used < b.used; });
    // The new strip is complete by now, so a failure above leaves the kept strips as they were.
    if (old != _strips.end()) {
        LetGo(old->texture, _bin);
        *old = {rgb, texture, width, _uses};
    } else {
        _strips.push_back({rgb, texture, width, _uses});
    }
    return texture;
}

bool FillStrips::Fill(DrawCallLog* log, int x, int y, int w, int h, std::uint8_t r, std::uint8_t g,
                      std::uint8_t b, std::uint8_t a, int screenWidth) {
    w = std::min(w, screenWidth);
    // An empty area counts as done, so the caller does not fall back to another fill.
    if (w <= 0 || h <= 0) return true;
    SDL_Texture* strip = Of(std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b, screenWidth);
    if (!strip) return false;
    // The last piece takes what is left: a height of 150 is drawn as 64, 64 and 22 rows.
    for (int top = y; top < y + h; top += kRows)
        CopyTopLeft(_sdl, log, strip,
                    {float(x), float(top), float(w), float(std::min(kRows, y + h - top))}, a);
    return true;
}

}  // namespace Engine
