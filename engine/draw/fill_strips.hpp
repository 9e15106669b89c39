// Large see-through fills on SDL's software renderer. It blends a rectangle of one colour pixel by
// pixel with the arithmetic of every blend mode (a 1920 x 1080 dim behind a window takes 4 ms),
// but blends a copy of a texture with no alpha of its own at one alpha about three times as
// fast. Such a fill is made as copies of a strip of its colour; the strips of the last few
// colours are kept. Internal to the drawing layer.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/draw/draw_calls.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class FillStrips {
public:
    static constexpr int kRows = 64;            // a strip's height
    static constexpr int kColours = 4;          // strips kept
    static constexpr int kMinArea = 128 * 128;  // smaller fills are SDL's own

    // Strips let go go to `bin`.
    FillStrips(SDL_Renderer* sdl, TextureBin* bin) : _sdl(sdl), _bin(bin) {}
    ~FillStrips();
    FillStrips(const FillStrips&) = delete;
    FillStrips& operator=(const FillStrips&) = delete;

    // Blends colour r, g, b at alpha `a` over [x, x + w) x [y, y + h), whole pixels within a
    // screen `screenWidth` pixels wide (a strip's width; w goes no further); false (nothing
    // drawn) when no strip can be made.
    bool Fill(DrawCallLog* log, int x, int y, int w, int h, std::uint8_t r, std::uint8_t g,
              std::uint8_t b, std::uint8_t a, int screenWidth);

private:
    struct Strip {
        std::uint32_t rgb;
        SDL_Texture* texture;
        int width;
        std::uint64_t used;
    };
    SDL_Texture* Of(std::uint32_t rgb, int width);

    SDL_Renderer* _sdl;
    TextureBin* _bin;
    std::vector<Strip> _strips;
    std::uint64_t _uses = 0;
};

}  // namespace Engine
