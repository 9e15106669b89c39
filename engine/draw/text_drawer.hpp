// Text for one SDL renderer: fonts opened per pixel size, lines wrapped on the logical text and
// then put into display order (right-to-left scripts), and each line rendered once into a white
// texture that is tinted when drawn. Fonts, layouts and line textures are kept in small
// least-recently-used caches. Internal to the drawing layer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/draw/draw_types.hpp"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Engine {

struct DrawCall;
class TextureBin;

class TextDrawer {
public:
    // Pixel sizes open at once (each holds its font tables and glyph cache, some hundred
    // kilobytes); a font is opened only to lay out or render text not yet cached.
    static constexpr int kMaxFonts = 4;
    static constexpr std::size_t kMaxLayouts = 512;  // wrapped texts remembered
    static constexpr std::size_t kMaxLines = 512;    // line textures kept
    // Frames a line texture stays without being drawn. A line is rendered again in a fraction
    // of a millisecond, so only what is on screen stays: text that grows or shrinks leaves no
    // trail of textures at every size it passed.
    static constexpr std::uint64_t kIdleFrames = 2;

    // Line textures it lets go go to `bin` (null: destroyed at once).
    TextDrawer(SDL_Renderer* renderer, std::filesystem::path font, TextureBin* bin = nullptr);
    ~TextDrawer();
    TextDrawer(const TextDrawer&) = delete;
    TextDrawer& operator=(const TextDrawer&) = delete;

    // Marks the start of a frame; line textures not drawn for kIdleFrames go.
    void BeginFrame();
    void Draw(std::string_view utf8, Rect box, float pixelSize, Color color, TextAlign align);
    Vec2 Measure(std::string_view utf8, float pixelSize, float wrapWidth);
    // True when the font has a glyph for every visible character of the text.
    bool Covers(std::string_view utf8);

    // Notes the copies it makes in `log` from now on (null: stop).
    void SetLog(std::vector<DrawCall>* log) { _log = log; }

    std::size_t LineTextures() const { return _lines.map.size(); }
    std::size_t OpenFonts() const { return _fonts.size(); }

private:
    struct Line {
        std::string visual;  // display order
        int width = 0;       // pixels
    };
    struct Layout {
        std::vector<Line> lines;
        int lineSkip = 0;    // pixels from one line's top to the next
        int fontHeight = 0;  // pixels
    };
    template <class Value>
    struct Lru {
        std::unordered_map<std::string, std::pair<Value, std::list<std::string>::iterator>> map;
        std::list<std::string> order;  // most recent first
    };
    struct LineTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t frame = 0;
    };

    TTF_Font* Font(int size);
    const Layout* GetLayout(std::string_view utf8, int size, int wrapWidth);
    Layout MakeLayout(TTF_Font* font, std::string_view utf8, int wrapWidth);
    const LineTexture* GetLine(const std::string& visual, int size);
    static int PixelSize(float pixelSize);

    SDL_Renderer* _renderer;
    TextureBin* _bin;
    std::filesystem::path _fontPath;
    bool _fontWarned = false;
    std::uint64_t _frame = 0;
    std::map<int, std::pair<TTF_Font*, std::uint64_t>> _fonts;  // size -> font, last use
    std::uint64_t _fontUses = 0;
    Lru<Layout> _layouts;
    Lru<LineTexture> _lines;
    std::vector<DrawCall>* _log = nullptr;
};

}  // namespace Engine
