// How the SDL renderer copies pictures: clear rows left out, the longest run of opaque rows set
// rather than blended, and the frame's clear skipped when the first picture covers the screen with
// opaque pixels. Each shortcut must leave exactly the pixels the plain blended copy would.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/draw/draw_calls.hpp"
#include "engine/draw/fill_strips.hpp"
#include "engine/draw/sdl_renderer.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/draw/sprite_data.hpp"
#include "engine/draw/texture_cache.hpp"

namespace Engine {
namespace {

constexpr std::uint32_t kClear = 0x00000000, kOpaqueRed = 0xffff0000, kHalfGreen = 0x8000ff00,
                        kOpaqueBlue = 0xff0000ff;

// A picture 8 pixels wide made of bands of rows, top to bottom, each one colour; `speck` puts a
// single half-clear pixel into the row of that index (-1: none).
std::shared_ptr<SpriteData> Bands(const std::vector<std::pair<int, std::uint32_t>>& bands,
                                  int speck = -1) {
    Argb pixels;
    pixels.width = 8;
    for (const auto& [rows, colour] : bands) {
        pixels.pixels.insert(pixels.pixels.end(), std::size_t(rows) * 8, colour);
        pixels.height += rows;
    }
    if (speck >= 0) pixels.pixels[std::size_t(speck) * 8 + 3] = kHalfGreen;
    return SpriteData::MakeBitmap("bands", std::move(pixels));
}

TEST(TextureRowsOfAPicture, SayWhichRowsAreClearAndWhichOpaque) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::uint32_t>> bands;
        int speck;
        int top, solid, solidEnd, bottom;
    };
    const Case cases[] = {
        {"all opaque", {{10, kOpaqueRed}}, -1, 0, 0, 10, 10},
        {"clear above, opaque below", {{4, kClear}, {6, kOpaqueRed}}, -1, 4, 4, 10, 10},
        {"clear, soft, opaque", {{2, kClear}, {3, kHalfGreen}, {5, kOpaqueBlue}}, -1, 2, 5, 10, 10},
        {"opaque above, clear below", {{5, kOpaqueRed}, {5, kClear}}, -1, 0, 0, 5, 5},
        // Two runs as long: the later one.
        {"opaque, a clear gap, opaque",
         {{3, kOpaqueRed}, {2, kClear}, {3, kOpaqueBlue}},
         -1,
         0,
         5,
         8,
         8},
        {"one soft pixel in the opaque rows", {{10, kOpaqueRed}}, 6, 0, 0, 6, 10},
        {"soft at the bottom", {{6, kOpaqueRed}, {2, kHalfGreen}}, -1, 0, 0, 6, 8},
        {"soft edges above and below (a rounded card)",
         {{2, kHalfGreen}, {5, kOpaqueRed}, {2, kHalfGreen}},
         -1,
         0,
         2,
         7,
         9},
        {"nothing opaque", {{4, kHalfGreen}}, -1, 0, 4, 4, 4},
        {"nothing visible", {{6, kClear}}, -1, 0, 0, 0, 0},
    };
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        TextureCache cache(sdl);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            auto picture = Bands(c.bands, c.speck);
            const CachedTexture t = cache.Get(*picture, 8, 8, false);
            ASSERT_TRUE(t);
            EXPECT_EQ(t.rows.width, 8);
            EXPECT_EQ(t.rows.top, c.top);
            EXPECT_EQ(t.rows.solid, c.solid);
            EXPECT_EQ(t.rows.solidEnd, c.solidEnd);
            EXPECT_EQ(t.rows.bottom, c.bottom);
            // The grey twin has the same alpha, so the same rows.
            const CachedTexture grey = cache.Get(*picture, 8, 8, true);
            EXPECT_EQ(grey.rows.solid, c.solid);
            EXPECT_EQ(grey.rows.solidEnd, c.solidEnd);
        }
        // A vector picture is scanned as its bands are drawn: a square on a clear page.
        const std::string svg =
            "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
            "<rect x='0' y='50' width='100' height='50' fill='#00f'/></svg>";
        std::string error;
        auto vector = SpriteData::MakeVector("half.svg", svg, &error);
        ASSERT_TRUE(vector) << error;
        const CachedTexture t = cache.Get(*vector, 100, 100, false);
        ASSERT_TRUE(t);
        EXPECT_EQ(t.rows.top, 50);
        EXPECT_EQ(t.rows.solid, 50);
        EXPECT_EQ(t.rows.solidEnd, 100);
        EXPECT_EQ(t.rows.bottom, 100);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// A small off-screen renderer over a striped background, so that anything blended where it
// should have been set (or the reverse) changes pixels.
class Copies : public ::testing::Test {
protected:
    static constexpr int kW = 40, kH = 30;

    void SetUp() override {
        VideoOptions options;
        options.headless = true;
        options.width = kW;
        options.height = kH;
        renderer = std::make_unique<SdlRenderer>(options);
        renderer->RecordCalls(&log);
    }
    void TearDown() override {
        renderer->RecordCalls(nullptr);
        renderer.reset();
        Sprite::ClearCache();
    }

    void Stripes() {
        for (int x = 0; x < kW; x += 4)
            static_cast<Renderer&>(*renderer).FillRect({float(x), 0, 2, float(kH)}, {1, 1, 0, 1});
    }

    // The frame's pixels.
    Image Frame() {
        Image image = renderer->Capture();
        EXPECT_FALSE(image.Empty());
        return image;
    }

    std::unique_ptr<SdlRenderer> renderer;
    DrawCallLog log;
};

TEST_F(Copies, LeaveThePixelsOfOneBlendedCopy) {
    auto picture =
        Bands({{3, kClear}, {4, kHalfGreen}, {6, kOpaqueRed}, {2, kHalfGreen}, {1, kClear}}, 9);
    for (float alpha : {1.0f, 0.5f}) {
        SCOPED_TRACE(alpha);
        const Rect place{5, 7, 8, 16};
        renderer->BeginFrame({0, 0, 0, 1});
        Stripes();
        log.clear();
        static_cast<Renderer&>(*renderer).DrawSprite(*picture, place, 0, {0.5f, 0.5f},
                                                     {1, 1, 1, alpha});
        std::vector<DrawCall> copies;
        for (const DrawCall& c : log)
            if (c.kind == DrawCall::Kind::Copy) copies.push_back(c);
        ASSERT_FALSE(copies.empty());
        SDL_Texture* texture = copies[0].texture;
        if (alpha == 1.0f) {
            // Rows 3..10 blended (row 9 holds the soft speck), rows 10..13 set, rows 13..15
            // blended again, the clear ones left.
            ASSERT_EQ(copies.size(), 3u);
            EXPECT_TRUE(copies[0].blend);
            EXPECT_EQ(copies[0].source.y, 3);
            EXPECT_EQ(copies[0].source.h, 7);
            EXPECT_EQ(copies[0].dest.y, place.y + 3);
            EXPECT_FALSE(copies[1].blend);
            EXPECT_EQ(copies[1].source.y, 10);
            EXPECT_EQ(copies[1].source.h, 3);
            EXPECT_TRUE(copies[2].blend);
            EXPECT_EQ(copies[2].source.y, 13);
            EXPECT_EQ(copies[2].source.h, 2);
        } else {  // see-through as a whole: every visible row blended, in one copy
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_TRUE(copies[0].blend);
            EXPECT_EQ(copies[0].source.y, 3);
            EXPECT_EQ(copies[0].source.h, 12);
        }
        const Image shortcut = Frame();

        // The same texture blended whole, straight through SDL.
        renderer->BeginFrame({0, 0, 0, 1});
        Stripes();
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, alpha == 1.0f ? 255 : 128);
        const SDL_Rect d{int(place.x), int(place.y), int(place.w), int(place.h)};
        SDL_RenderCopy(renderer->Sdl(), texture, nullptr, &d);
        const Image whole = Frame();
        EXPECT_EQ(shortcut.rgb, whole.rgb);
    }
}

// A turn too small to move any pixel by half a pixel is drawn as a plain copy; a visible one,
// or the same small angle on a picture large enough to show it, is turned.
TEST_F(Copies, ATurnThatMovesNoPixelIsDrawnUnturned) {
    auto picture = Bands({{8, kOpaqueRed}});
    const struct {
        float side;     // pixels, a square
        float degrees;  // counter-clockwise
        bool turned;
    } cases[] = {
        {16, 0.5f, false},   {16, -1.5f, false}, {16, 360.4f, false}, {16, -719.8f, false},
        {16, 3, true},       {16, 90, true},     {16, 180, true},     {400, 0.5f, true},
        {16, 359.0f, false}, {16, 357, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + " px at " + std::to_string(c.degrees) + " degrees");
        log.clear();
        static_cast<Renderer&>(*renderer).DrawSprite(*picture, {4, 4, c.side, c.side}, c.degrees);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().kind == DrawCall::Kind::CopyTurned, c.turned);
    }
}

TEST_F(Copies, TheClearIsSkippedOnlyUnderAnOpaquePictureCoveringTheScreen) {
    auto opaque = Bands({{kH, kOpaqueBlue}});
    auto soft = Bands({{kH, kHalfGreen}});
    struct Case {
        const char* name;
        std::shared_ptr<SpriteData> picture;
        Rect place;
        float alpha;
        bool clip;
        bool cleared;
    };
    const Case cases[] = {
        {"opaque, covering", opaque, {0, 0, kW, kH}, 1, false, false},
        {"opaque, beyond every edge", opaque, {-3, -2, kW + 6, kH + 5}, 1, false, false},
        {"opaque, one pixel short", opaque, {1, 0, kW, kH}, 1, false, true},
        {"opaque, faded", opaque, {0, 0, kW, kH}, 0.5f, false, true},
        {"opaque, clipped", opaque, {0, 0, kW, kH}, 1, true, true},
        {"see-through, covering", soft, {0, 0, kW, kH}, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        renderer->BeginFrame({1, 0, 0, 1});
        if (c.clip) renderer->SetClip(Rect{0, 0, kW / 2, kH});
        static_cast<Renderer&>(*renderer).DrawSprite(*c.picture, c.place, 0, {0.5f, 0.5f},
                                                     {1, 1, 1, c.alpha});
        renderer->SetClip(std::nullopt);
        const Image frame = Frame();
        auto first = std::find_if(log.begin(), log.end(),
                                  [](const DrawCall& d) { return d.kind != DrawCall::Kind::Clip; });
        ASSERT_NE(first, log.end());
        EXPECT_EQ(first->kind == DrawCall::Kind::Clear, c.cleared);
        // Whatever was skipped, no pixel shows what the last frame left: the corners are the
        // picture or the clear colour.
        const std::uint8_t* corner = frame.At(kW - 1, kH - 1);
        if (!c.cleared) {
            EXPECT_EQ(corner[2], 255);  // blue
            EXPECT_EQ(corner[0], 0);
        }
        if (c.name == std::string("opaque, one pixel short")) {
            EXPECT_EQ(frame.At(0, 0)[0], 255);  // the clear colour, red
        }
    }
    // A frame with nothing drawn is still the clear colour.
    log.clear();
    renderer->BeginFrame({0, 1, 0, 1});
    const Image empty = Frame();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].kind, DrawCall::Kind::Clear);
    EXPECT_EQ(empty.At(kW / 2, kH / 2)[1], 255);
}

// A large see-through fill is made as copies of a strip of its colour: the same pixels as SDL's
// own blended fill (to one step of rounding a channel), wherever the rectangle lies.
TEST(SeeThroughFills, LeaveThePixelsOfSdlsOwnBlendedFill) {
    constexpr int kW = 300, kH = 200;  // wider than a strip is tall, taller than two strips
    VideoOptions options;
    options.headless = true;
    options.width = kW;
    options.height = kH;
    SdlRenderer renderer(options);
    DrawCallLog log;
    renderer.RecordCalls(&log);
    struct Case {
        const char* name;
        Rect place;
        Color color;
    };
    const Case cases[] = {
        {"the whole screen, a dim", {0, 0, kW, kH}, {0.1f, 0.1f, 0.2f, 0.45f}},
        {"fractional corners", {10.6f, 20.4f, 150.7f, 140.2f}, {1, 0.5f, 0, 0.3f}},
        {"beyond every edge", {-40, -30, kW + 90, kH + 70}, {0, 1, 1, 0.8f}},
        {"partly off the right and bottom", {200, 120, 400, 300}, {1, 1, 1, 0.55f}},
    };
    auto stripes = [&] {
        for (int x = 0; x < kW; x += 6)
            static_cast<Renderer&>(renderer).FillRect({float(x), 0, 3, float(kH)},
                                                      {0.9f, 0.2f, 0.4f, 1});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.BeginFrame({0.2f, 0.6f, 0.3f, 1});
        stripes();
        log.clear();
        static_cast<Renderer&>(renderer).FillRect(c.place, c.color);
        ASSERT_FALSE(log.empty());
        for (const DrawCall& d : log) {
            EXPECT_EQ(d.kind, DrawCall::Kind::Copy);  // not a fill
            EXPECT_LE(d.dest.h, FillStrips::kRows);
        }
        const Image strips = renderer.Capture();

        renderer.BeginFrame({0.2f, 0.6f, 0.3f, 1});
        stripes();
        SDL_Renderer* sdl = renderer.Sdl();
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, Uint8(c.color.r * 255 + 0.5f), Uint8(c.color.g * 255 + 0.5f),
                               Uint8(c.color.b * 255 + 0.5f), Uint8(c.color.a * 255 + 0.5f));
        const SDL_FRect d{c.place.x, c.place.y, c.place.w, c.place.h};
        SDL_RenderFillRectF(sdl, &d);
        const Image own = renderer.Capture();
        ASSERT_EQ(strips.rgb.size(), own.rgb.size());
        int worst = 0;
        for (std::size_t i = 0; i < own.rgb.size(); ++i)
            worst = std::max(worst, std::abs(int(strips.rgb[i]) - int(own.rgb[i])));
        EXPECT_LE(worst, 1);
    }
    // A small one stays SDL's fill; an opaque one is set, not blended.
    log.clear();
    static_cast<Renderer&>(renderer).FillRect({5, 5, 20, 20}, {1, 0, 0, 0.5f});
    static_cast<Renderer&>(renderer).FillRect({0, 0, kW, kH}, {1, 0, 0, 1});
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, DrawCall::Kind::Fill);
    EXPECT_EQ(log[1].kind, DrawCall::Kind::Fill);
    renderer.RecordCalls(nullptr);
}

TEST(TextureBinOfTheDrawingLayer, KeepsWhatIsLetGoOnlyWhileAskedTo) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    auto texture = [&] {
        return SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
    };
    TextureBin bin;
    LetGo(texture(), &bin);  // not keeping: gone at once
    EXPECT_EQ(bin.Kept(), 0u);
    bin.Keep(true);
    SDL_Texture* kept = texture();
    LetGo(kept, &bin);
    LetGo(nullptr, &bin);
    EXPECT_EQ(bin.Kept(), 1u);
    int w = 0;
    EXPECT_EQ(SDL_QueryTexture(kept, nullptr, nullptr, &w, nullptr), 0);
    EXPECT_EQ(w, 2);
    bin.Keep(false);
    EXPECT_EQ(bin.Kept(), 0u);
    LetGo(texture(), nullptr);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// A frame noted for a replay and made again once the renderer has let its textures go (the
// picture not drawn since): the replay leaves the frame's very pixels, its clip limit included.
TEST_F(Copies, ANotedFrameReplaysAfterItsTexturesAreLetGo) {
    auto picture = Bands({{6, kOpaqueRed}, {6, kHalfGreen}});
    renderer->KeepTexturesForReplay(true);
    renderer->BeginFrame({0, 0, 1, 1});
    Stripes();
    renderer->SetClip(Rect{0, 0, kW / 2, kH});
    static_cast<Renderer&>(*renderer).DrawSprite(*picture, {10, 5, 24, 12});
    renderer->SetClip(std::nullopt);
    const Image original = Frame();
    const DrawCallLog noted = log;
    EXPECT_EQ(std::count_if(noted.begin(), noted.end(),
                            [](const DrawCall& c) { return c.kind == DrawCall::Kind::Clip; }),
              2);
    for (std::uint64_t i = 0; i <= TextureCache::kIdleFrames + 1; ++i) {
        renderer->BeginFrame({0, 0, 0, 1});
        renderer->Present();
    }
    Replay(renderer->Sdl(), noted);
    const Image replayed = Frame();
    EXPECT_EQ(replayed.rgb, original.rgb);
    // Right of the limit only the stripes and the clear show, as in the frame.
    EXPECT_EQ(replayed.At(kW / 2 + 2, 8)[0], 0);
    renderer->KeepTexturesForReplay(false);
}

}  // namespace
}  // namespace Engine
