// One headless frame of 300 sprites (four pictures, vector and bitmap, at many sizes, some
// turned) and ten lines of text in three scripts, drawn through the engine (World::RunFrame
// with the video system) against bare SDL copies of the same, already rasterised, textures.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/draw/camera.hpp"
#include "engine/draw/overlay.hpp"
#include "engine/draw/renderer.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/draw/sprite_data.hpp"
#include "engine/draw/sprite_renderer.hpp"
#include "engine/draw/texture_cache.hpp"
#include "engine/draw/video_system.hpp"
#include "engine/input/input.hpp"
#include "engine/world/world.hpp"
#include "pairs.hpp"

namespace {

using namespace Engine;

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kPixelsPerUnit = 100;
constexpr int kSprites = 300;
constexpr const char* kPictures[] = {"art/test/quadrants.svg", "art/test/inset_square.svg",
                                     "art/test/wheel.svg", "art/test/crate.png"};
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kTextSize = 22;

// One sprite in screen pixels: the bare side uses these values directly, the engine side converts
// them to world units.
struct Placed {
    int picture;
    Vec2 center;   // pixels
    float pixels;  // drawn size, square
    float degrees;
};

struct Line {
    std::string text;
    Rect box;
};

// The same scene for both sides, from a fixed seed.
const std::vector<Placed>& Scene() {
    static const std::vector<Placed> scene = [] {
        std::mt19937 random(20240611);
        std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), size(30, 150);
        std::vector<Placed> out;
        // Braced values are evaluated left to right, so the random draws keep a fixed order. Every
        // fifth sprite is turned by its index modulo 90: sprites 5 and 95 both by 5 degrees, while
        // 0, 90, 180 and 270 stay upright.
        for (int i = 0; i < kSprites; ++i)
            out.push_back(
                {i % 4, {x(random), y(random)}, size(random), i % 5 == 0 ? float(i % 90) : 0.0f});
        return out;
    }();
    return scene;
}

const std::vector<Line>& Lines() {
    static const std::vector<Line> lines = [] {
        const char* texts[] = {"Level 12",        "Nuts: 1450", "Орехи и дороги", "אגוזים ודרכים",
                               "Tap to drive!",   "Stars 3/3",  "Машинка",        "רמה 7",
                               "Choose your car", "Shop"};
        std::vector<Line> out;
        for (int i = 0; i < 10; ++i)
            out.push_back({texts[i], {20.0f + (i % 2) * 600, 20.0f + (i / 2) * 40, 500, 40}});
        return out;
    }();
    return lines;
}

// The measured side: the scene as world objects, with the text drawn by an overlay callback on the
// video system.
class EngineFrame {
public:
    EngineFrame() {
        _input = static_cast<InputSystem*>(_world.AddSystem(std::make_unique<InputSystem>()));
        VideoOptions options;
        options.headless = true;
        options.width = kWidth;
        options.height = kHeight;
        _world.AddSystem(std::make_unique<VideoSystem>(options));
        auto* camera = _world.CreateObject("Camera")->AddComponent<Camera>();
        // Half the view height in world units, 720 / 100 / 2 = 3.6, which makes one unit cover 100
        // pixels.
        camera->SetOrthographicSize(kHeight / kPixelsPerUnit / 2);
        _world.RunFrame(1.0 / 60);  // the screen size reaches the camera
        for (const Placed& p : Scene()) {
            Object* o = _world.CreateObject("Sprite");
            o->SetPosition(camera->ScreenToWorld(p.center));
            o->SetLocalRotation(p.degrees);
            auto* s = o->AddComponent<SpriteRenderer>();
            s->SetSprite(Sprite::Load(kPictures[p.picture]));
            // Pixels to world units: an 80 pixel sprite is 0.8 units wide and high.
            s->SetSize({p.pixels / kPixelsPerUnit, p.pixels / kPixelsPerUnit});
        }
        _world.GetSystem<VideoSystem>()->AddOverlay([](Renderer& r, Overlay&) {
            for (const Line& line : Lines())
                r.DrawText(line.text, line.box, kTextSize, {1, 1, 1, 1});
        });
        _world.RunFrame(1.0 / 60);  // rasterise everything once
    }
    void Frame() { _world.RunFrame(1.0 / 60); }

private:
    World _world;
    InputSystem* _input;
};

// The baseline side: loading, rasterising and text rendering all happen in the constructor, so a
// frame is only a clear, copies and a present.
class BareFrame {
public:
    BareFrame() {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        _renderer = SDL_CreateSoftwareRenderer(_surface);
        for (const Placed& p : Scene()) {
            auto sprite =
                std::dynamic_pointer_cast<const SpriteData>(Sprite::Load(kPictures[p.picture]));
            Argb raster;
            // Points at the sprite's own bitmap or, for a vector picture, at the local raster;
            // either lasts until the upload below has copied it.
            const Argb* pixels = &sprite->Bitmap();
            if (sprite->GetKind() == SpriteData::Kind::Vector) {
                // Uses the texture cache's own size rule, so the bare copy does not start from a
                // raster sized by some other measure.
                const int size = TextureCache::RasterSize(p.pixels);
                sprite->Rasterise(size, size, raster, nullptr);
                pixels = &raster;
            }
            SDL_Texture* t =
                SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                  pixels->width, pixels->height);
            // The last argument is the row length in bytes, at four bytes a pixel: a 100 pixel row
            // takes 400.
            SDL_UpdateTexture(t, nullptr, pixels->pixels.data(), pixels->width * 4);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            // One texture for each sprite, even where pictures repeat, because Frame pairs
            // textures with the scene by index.
            _sprites.push_back(t);
        }
        TTF_Init();
        TTF_Font* font = TTF_OpenFont(kFont, kTextSize);
        for (const Line& line : Lines()) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.text.c_str(), {255, 255, 255, 255});
            // The texture gets its own copy of the pixels, so the surface can be freed below; its
            // size is kept because Frame draws the text unscaled.
            _text.push_back({SDL_CreateTextureFromSurface(_renderer, s), s->w, s->h});
            SDL_SetTextureBlendMode(_text.back().texture, SDL_BLENDMODE_BLEND);
            SDL_FreeSurface(s);
        }
        TTF_CloseFont(font);
    }
    // Textures go before the renderer that owns them, and the surface goes last of the drawing
    // objects because the renderer draws into it.
    ~BareFrame() {
        for (SDL_Texture* t : _sprites) SDL_DestroyTexture(t);
        for (auto& t : _text) SDL_DestroyTexture(t.texture);
        SDL_DestroyRenderer(_renderer);
        SDL_FreeSurface(_surface);
        TTF_Quit();
    }
    void Frame() {
        SDL_SetRenderDrawColor(_renderer, 115, 184, 242, 255);
        SDL_RenderClear(_renderer);
        const auto& scene = Scene();
        for (std::size_t i = 0; i < scene.size(); ++i) {
            const Placed& p = scene[i];
            // From centre to top left corner: a centre at 100 and a size of 60 give 70 to 130.
            SDL_FRect d{p.center.x - p.pixels / 2, p.center.y - p.pixels / 2, p.pixels, p.pixels};
            // Exact comparison works because upright sprites hold a literal or whole-number zero.
            // SDL turns clockwise for positive angles, hence the minus sign below, and the null
            // centre turns the sprite about its middle.
            if (p.degrees == 0)
                SDL_RenderCopyF(_renderer, _sprites[i], nullptr, &d);
            else
                SDL_RenderCopyExF(_renderer, _sprites[i], nullptr, &d, -p.degrees, nullptr,
                                  SDL_FLIP_NONE);
        }
        const auto& lines = Lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Only the box's corner is used; width and height come from the rendered text, so
            // nothing is stretched.
            SDL_FRect d{lines[i].box.x, lines[i].box.y, float(_text[i].w), float(_text[i].h)};
            SDL_RenderCopyF(_renderer, _text[i].texture, nullptr, &d);
        }
        // SDL may queue draws until the present, so this call keeps their cost inside the timed
        // frame.
        SDL_RenderPresent(_renderer);
    }

private:
    struct Text {
        SDL_Texture* texture;
        int w, h;
    };
    SDL_Surface* _surface;
    SDL_Renderer* _renderer;
    std::vector<SDL_Texture*> _sprites;
    std::vector<Text> _text;
};

void Baseline(benchmark::State& state) {
    // Static because the library may call this function several times while it settles on an
    // iteration count; the set-up then happens once, outside the timed loop.
    static BareFrame frame;
    for (auto _ : state) frame.Frame();
}

void Measured(benchmark::State& state) {
    static EngineFrame frame;
    for (auto _ : state) frame.Frame();
}

const bool registered = [] {
    // The part before the slash must match the target's name below, and the endings are the ones
    // the pair report looks up.
    benchmark::RegisterBenchmark("draw_frame/baseline", Baseline)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("draw_frame/measured", Measured)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

// The engine's frame is meant to take at most 1.5 times the bare one; the figure is printed beside
// the ratio and does not change the exit code.
NR_BENCH_TARGET("draw_frame", 1.5);
