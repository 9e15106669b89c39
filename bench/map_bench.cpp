// The level map of the shipped configuration (40 levels): one 1920 x 1080 headless frame while
// the map scrolls, drawn by the game, against bare SDL copies of the same textures at the same
// places; and loading the Map scene (the background read, the template copies, the first
// frame) against reading and parsing the same JSON files alone.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/runner.hpp"
#include "engine/data/content.hpp"
#include "engine/draw/sprite_data.hpp"
#include "engine/draw/texture_cache.hpp"
#include "engine/scene/scene_system.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/scroll_view.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/world.hpp"
#include "pairs.hpp"

namespace {

using namespace Engine;

constexpr int kWidth = 1920, kHeight = 1080;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The game headless on the Map scene, in a data folder of its own.
class MapGame {
public:
    MapGame() {
        _data = std::filesystem::temp_directory_path() /
                ("nutty-map-bench-" + std::to_string(::getpid()));
        _runner =
            std::make_unique<Runner>(Engine::HeadlessRunOptions("Map", _data, kWidth, kHeight));
        if (!_runner->Start()) std::fprintf(stderr, "map bench: %s\n", _runner->Error().c_str());
        for (int i = 0; i < 90; ++i) _runner->Frame();  // settled, everything rasterised
        _scroll = _runner->GetWorld().FindComponent<ScrollView>();
    }
    ~MapGame() {
        _runner.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_data, ignored);
    }
    // The content's offset for frame i: back and forth over the whole road.
    static float Offset(int i) {
        const int period = 400, at = i % (2 * period);
        return -12.0f * static_cast<float>(at < period ? at : 2 * period - at);
    }
    void Frame(int i) {
        if (!_scroll) _scroll = _runner->GetWorld().FindComponent<ScrollView>();
        if (RectTransform* content = _scroll ? _scroll->Content() : nullptr) {
            content->SetAnchoredPosition({Offset(i), content->AnchoredPosition().y});
            _scroll->StopMovement();
        }
        _runner->Frame();
    }
    World& GetWorld() { return _runner->GetWorld(); }
    RectTransform* Content() { return _scroll ? _scroll->Content() : nullptr; }
    Runner& GetRunner() { return *_runner; }

private:
    std::filesystem::path _data;
    std::unique_ptr<Runner> _runner;
    Weak<ScrollView> _scroll;  // found again after the scene has been loaded anew
};

MapGame& Game() {
    static MapGame game;
    return game;
}

// What the map draws, read from its live scene once: every visible picture and text with its
// screen box, rasterised the same way, copied by SDL alone; what lies on the scrolling road
// moves with the same offsets.
class BareMap {
public:
    BareMap() {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        _renderer = SDL_CreateSoftwareRenderer(_surface);
        TTF_Init();
        _font = TTF_OpenFont(kFont, 60);
        MapGame& game = Game();
        game.Frame(0);
        const Object* content = game.Content() ? &game.Content()->Owner() : nullptr;
        for (const Object* root : game.GetWorld().Roots()) Collect(*root, content);
    }
    ~BareMap() {
        for (auto& item : _items) SDL_DestroyTexture(item.texture);
        if (_font) TTF_CloseFont(_font);
        TTF_Quit();
        SDL_DestroyRenderer(_renderer);
        SDL_FreeSurface(_surface);
    }
    void Frame(int i) {
        const float shift = MapGame::Offset(i) - MapGame::Offset(0);
        SDL_SetRenderDrawColor(_renderer, 143, 208, 255, 255);
        SDL_RenderClear(_renderer);
        for (const Item& item : _items) {
            SDL_FRect d = item.box;
            if (item.scrolls) d.x += shift;
            SDL_RenderCopyF(_renderer, item.texture, nullptr, &d);
        }
        SDL_RenderPresent(_renderer);
    }

private:
    struct Item {
        SDL_Texture* texture;
        SDL_FRect box;
        bool scrolls;
    };

    void Collect(const Object& o, const Object* content) {
        if (!o.ActiveInHierarchy()) return;
        const bool scrolls = content && (o.IsDescendantOf(content));
        auto* rect = o.GetComponent<RectTransform>();
        if (auto* image = o.GetComponent<UiImage>(); image && rect && image->Enabled())
            AddImage(*image, rect->ScreenRect(), scrolls);
        if (auto* text = o.GetComponent<Text>(); text && rect && !text->GetText().empty())
            AddText(text->GetText(), rect->ScreenRect(), scrolls);
        for (const Object* child : o.Children()) Collect(*child, content);
    }
    void AddImage(const UiImage& image, Rect r, bool scrolls) {
        auto sprite = std::dynamic_pointer_cast<const SpriteData>(image.ActiveSprite());
        if (!sprite || r.w < 1 || r.h < 1) return;
        Argb raster;
        const Argb* pixels = &sprite->Bitmap();
        if (sprite->GetKind() == SpriteData::Kind::Vector) {
            sprite->Rasterise(TextureCache::RasterSize(r.w), TextureCache::RasterSize(r.h), raster,
                              nullptr);
            pixels = &raster;
        }
        if (pixels->width <= 0) return;
        SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, pixels->width, pixels->height);
        SDL_UpdateTexture(t, nullptr, pixels->pixels.data(), pixels->width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        _items.push_back({t, {r.x, r.y, r.w, r.h}, scrolls});
    }
    void AddText(const std::string& text, Rect r, bool scrolls) {
        if (!_font) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(_font, text.c_str(), {43, 43, 64, 255});
        if (!s) return;
        SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, s);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        _items.push_back({t,
                          {r.x + (r.w - float(s->w)) / 2, r.y + (r.h - float(s->h)) / 2,
                           float(s->w), float(s->h)},
                          scrolls});
        SDL_FreeSurface(s);
    }

    SDL_Surface* _surface;
    SDL_Renderer* _renderer;
    TTF_Font* _font = nullptr;
    std::vector<Item> _items;
};

void FrameBaseline(benchmark::State& state) {
    static BareMap map;
    int i = 0;
    for (auto _ : state) map.Frame(++i);
}

void FrameMeasured(benchmark::State& state) {
    MapGame& game = Game();
    int i = 0;
    for (auto _ : state) game.Frame(++i);
}

// The files the Map scene reads: the scene, the templates it copies, their animations.
const char* kMapFiles[] = {
    "scenes/Map.json",        "ui/switcher.json",       "ui/counter_nuts.json",
    "ui/button_level.json",   "ui/path_dot.json",       "ui/current_marker.json",
    "anim/button_level.json", "anim/current_ring.json", "config/Game.json"};

void LoadBaseline(benchmark::State& state) {
    for (auto _ : state)
        for (const char* file : kMapFiles) {
            auto text = Content::ReadText(file);
            benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text ? *text : "{}"));
        }
}

void LoadMeasured(benchmark::State& state) {
    MapGame& game = Game();
    auto* scenes = game.GetWorld().GetSystem<SceneSystem>();
    for (auto _ : state) {
        auto load = scenes->LoadAsync("Map");
        while (!load->done) game.GetRunner().Frame();
        game.GetRunner().Frame();  // the first frame of the new map
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark("map_frame/baseline", FrameBaseline)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("map_frame/measured", FrameMeasured)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("map_load/baseline", LoadBaseline)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("map_load/measured", LoadMeasured)->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

NR_BENCH_TARGET("map_frame", 1.5);
NR_BENCH_TARGET("map_load", 3.0);
