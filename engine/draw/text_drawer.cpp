/*
 * Text is drawn and measured in two cached stages: GetLayout breaks it into display-ordered lines
 * with their widths, and GetLine renders one such line into a texture. Measure needs only the
 * first stage, while Draw walks the layout and fetches a texture per line; both reduce the size to
 * whole pixels first, so they share layouts. A cache miss asks Font for the open font, and when
 * that fails the text is skipped or measured as zero. BeginFrame advances the frame number that
 * decides which line textures are idle and which are in use, so it belongs before a frame's
 * drawing.
 */
#include "engine/draw/text_drawer.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/diag/log.hpp"
#include "engine/draw/bidi.hpp"
#include "engine/draw/draw_calls.hpp"

namespace Engine {
namespace {

constexpr int kMinPixels = 1;
constexpr int kMaxPixels = 512;

// Bytes taken by the first `count` code points of `s`.
std::size_t AdvanceCodePoints(std::string_view s, int count) {
    std::size_t i = 0;
    while (i < s.size() && count > 0) {
        // The lead byte is taken unconditionally, then its continuation bytes (10xxxxxx), so a cut
        // never lands inside a character.
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --count;
    }
    return i;
}

// The next code point of `s` from `i` (advanced past it); U+FFFD for a broken sequence.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The shift leaves just the payload bits of the lead byte. E2 82 AC has extra 2 and mask 0x0F,
    // giving 0x2, then 0x82, then 0x20AC.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The byte that breaks the sequence is not consumed, so the next call reads it as a start
        // of its own.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

bool IsInvisible(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF;
}

// Splits at newlines and drops a carriage return before each. There is at least one result, and
// "a\n" gives "a" and an empty paragraph, so blank lines keep their height. The views point into
// the caller's text.
std::vector<std::string_view> Paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::string_view p = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!p.empty() && p.back() == '\r') p.remove_suffix(1);
        out.push_back(p);
        if (end == std::string_view::npos) return out;
        start = end + 1;
    }
}

// A failed measurement counts as 0, which MakeLayout takes as fitting, so its cutting loop ends.
int Width(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

template <class Lru>
void Touch(Lru& lru, typename decltype(Lru::map)::iterator it) {
    // Splicing relinks the node without copying it, so the iterator stored in the map entry stays
    // valid.
    lru.order.splice(lru.order.begin(), lru.order, it->second.second);
}

}  // namespace

TextDrawer::TextDrawer(SDL_Renderer* renderer, std::filesystem::path font, TextureBin* bin)
    : _renderer(renderer), _bin(bin), _fontPath(std::move(font)) {}

TextDrawer::~TextDrawer() {
    for (auto& [key, value] : _lines.map) SDL_DestroyTexture(value.first.texture);
    for (auto& [size, font] : _fonts) TTF_CloseFont(font.first);
}

int TextDrawer::PixelSize(float pixelSize) {
    // Written as a negation so that NaN lands here too. The cap at 1e4 below keeps huge values
    // within range of the int conversion before the clamp.
    if (!(pixelSize > 0)) return kMinPixels;
    return std::clamp(static_cast<int>(std::lround(std::min(pixelSize, 1e4f))), kMinPixels,
                      kMaxPixels);
}

void TextDrawer::BeginFrame() {
    ++_frame;
    // The order runs from the most recently drawn, so the first line drawn lately met from the
    // back means every newer one was drawn lately as well.
    while (!_lines.order.empty()) {
        auto oldest = _lines.map.find(_lines.order.back());
        // With kIdleFrames at 2, a line last drawn in frame 5 survives the start of frames 6 and 7
        // and goes at 8. Adding on the left avoids unsigned wrap-around in the first frames.
        if (oldest->second.first.frame + kIdleFrames >= _frame) break;
        LetGo(oldest->second.first.texture, _bin);
        _lines.map.erase(oldest);
        _lines.order.pop_back();
    }
}

// The pointer holds only until a later call evicts that size, so callers use it at once and do not
// store it.
TTF_Font* TextDrawer::Font(int size) {
    if (auto it = _fonts.find(size); it != _fonts.end()) {
        it->second.second = ++_fontUses;
        return it->second.first;
    }
    // After one failed open no further size is tried, which keeps the error to one log entry;
    // sizes already open go on working.
    if (_fontWarned) return nullptr;
    TTF_Font* font = TTF_OpenFont(_fontPath.c_str(), size);
    if (!font) {
        _fontWarned = true;
        Log::Error("cannot open the font " + _fontPath.string() + ": " + TTF_GetError() +
                   "; text is not drawn");
        return nullptr;
    }
    // Eviction waits until the new font has opened, so a failure costs no working font. The new
    // one is not in the map yet and cannot be picked as the oldest.
    if (static_cast<int>(_fonts.size()) >= kMaxFonts) {
        auto oldest = std::min_element(
            _fonts.begin(), _fonts.end(),
            [](const auto& a, const auto& b) { return a.second.second < b.second.second; });
        TTF_CloseFont(oldest->second.first);
        _fonts.erase(oldest);
    }
    _fonts[size] = {font, ++_fontUses};
    return font;
}

TextDrawer::Layout TextDrawer::MakeLayout(TTF_Font* font, std::string_view utf8, int wrapWidth) {
    Layout layout;
    layout.lineSkip = TTF_FontLineSkip(font);
    layout.fontHeight = TTF_FontHeight(font);
    for (std::string_view paragraph : Paragraphs(utf8)) {
        // Taken from the whole paragraph, so every line wrapped out of it shares one direction
        // even if its own words would suggest another.
        const Bidi::Direction direction = Bidi::ParagraphDirection(paragraph);
        std::vector<std::string> lines;
        if (wrapWidth <= 0) {
            lines.emplace_back(paragraph);
        } else {
            // Greedy: as many words as fit; a word wider than the box is cut between letters.
            std::string current;
            // Tells "no word yet" from "an empty word so far": the leading space in " a" yields an
            // empty first word, and the space is put back when "a" joins it.
            bool started = false;
            std::size_t start = 0;
            for (;;) {
                std::size_t end = paragraph.find(' ', start);
                std::string word(
                    paragraph.substr(start, end == std::string_view::npos ? end : end - start));
                std::string candidate = started ? current + " " + word : word;
                if (Width(font, candidate) <= wrapWidth) {
                    current = std::move(candidate);
                    started = true;
                } else {
                    if (started) lines.push_back(std::move(current));
                    while (Width(font, word) > wrapWidth) {
                        int extent = 0, count = 0;
                        TTF_MeasureUTF8(font, word.c_str(), wrapWidth, &extent, &count);
                        // The count is in characters, hence the conversion to bytes. At least one
                        // character is taken even when none fits, otherwise a very narrow box
                        // would loop forever.
                        std::size_t cut = AdvanceCodePoints(word, std::max(count, 1));
                        lines.push_back(word.substr(0, cut));
                        word.erase(0, cut);
                    }
                    // The remainder opens the next line, and following words may still join it.
                    current = std::move(word);
                    started = true;
                }
                if (end == std::string_view::npos) break;
                start = end + 1;
            }
            lines.push_back(std::move(current));
        }
        for (const std::string& logical : lines) {
            Line line;
            line.visual = Bidi::VisualOrder(logical, direction);
            line.width = Width(font, line.visual);
            layout.lines.push_back(std::move(line));
        }
    }
    return layout;
}

const TextDrawer::Layout* TextDrawer::GetLayout(std::string_view utf8, int size, int wrapWidth) {
    // Each number ends with a colon and the text comes last, so different requests cannot share a
    // key, as in "16:200:hi".
    std::string key = std::to_string(size) + ":" + std::to_string(wrapWidth) + ":";
    key.append(utf8);
    if (auto it = _layouts.map.find(key); it != _layouts.map.end()) {
        Touch(_layouts, it);
        return &it->second.first;
    }
    // Only new text needs the font, so a few open sizes serve a screen of cached texts.
    TTF_Font* font = Font(size);
    if (!font) return nullptr;
    // The list node must exist first, because the map entry stores an iterator to it.
    _layouts.order.push_front(key);
    auto [it, added] = _layouts.map.emplace(
        std::move(key), std::make_pair(MakeLayout(font, utf8, wrapWidth), _layouts.order.begin()));
    if (_layouts.map.size() > kMaxLayouts) {
        // The key is read from the list node, so the map entry goes before the node is popped. The
        // new layout sits at the front and is not the one evicted.
        _layouts.map.erase(_layouts.order.back());
        _layouts.order.pop_back();
    }
    return &it->second.first;
}

const TextDrawer::LineTexture* TextDrawer::GetLine(const std::string& visual, int size) {
    std::string key = std::to_string(size) + ":" + visual;
    if (auto it = _lines.map.find(key); it != _lines.map.end()) {
        Touch(_lines, it);
        it->second.first.frame = _frame;
        return &it->second.first;
    }
    TTF_Font* font = Font(size);
    if (!font) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, visual.c_str(), {255, 255, 255, 255});
    if (!surface) return nullptr;
    LineTexture line{SDL_CreateTextureFromSurface(_renderer, surface), surface->w, surface->h,
                     _frame};
    SDL_FreeSurface(surface);
    if (!line.texture) return nullptr;
    SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
    _lines.order.push_front(key);
    auto [it, added] =
        _lines.map.emplace(std::move(key), std::make_pair(line, _lines.order.begin()));
    // Lines drawn this frame stay, however many there are.
    while (_lines.map.size() > kMaxLines) {
        auto oldest = _lines.map.find(_lines.order.back());
        // The line just added carries this frame's number, so the loop stops before reaching it
        // and the returned pointer stays valid.
        if (oldest->second.first.frame == _frame) break;
        LetGo(oldest->second.first.texture, _bin);
        _lines.map.erase(oldest);
        _lines.order.pop_back();
    }
    return &it->second.first;
}

void TextDrawer::Draw(std::string_view utf8, Rect box, float pixelSize, Color color,
                      TextAlign align) {
    if (utf8.empty() || color.a <= 0) return;
    const int size = PixelSize(pixelSize);
    // Rounding the width down keeps wrapped lines inside the box; 0 means no wrapping.
    const Layout* layout =
        GetLayout(utf8, size, box.w > 0 ? static_cast<int>(std::floor(box.w)) : 0);
    if (!layout) return;
    auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    float y = std::round(box.y);
    for (const Line& line : layout->lines) {
        if (!line.visual.empty()) {
            if (const LineTexture* t = GetLine(line.visual, size)) {
                float x = box.x;
                if (align == TextAlign::Center) x += (box.w - line.width) / 2;
                if (align == TextAlign::Right) x += box.w - line.width;
                const Rect dest{std::round(x), y, float(t->width), float(t->height)};
                CopyTexture(_renderer, _log, t->texture, dest, 0, nullptr, 0, byte(color.r),
                            byte(color.g), byte(color.b), byte(color.a));
            }
        }
        // Advances for blank lines and for lines without a texture too, so the rest keep their
        // places.
        y += layout->lineSkip;
    }
}

Vec2 TextDrawer::Measure(std::string_view utf8, float pixelSize, float wrapWidth) {
    if (utf8.empty()) return {};
    const Layout* layout = GetLayout(utf8, PixelSize(pixelSize),
                                     wrapWidth > 0 ? static_cast<int>(std::floor(wrapWidth)) : 0);
    if (!layout) return {};
    int width = 0;
    for (const Line& line : layout->lines) width = std::max(width, line.width);
    const auto lines = static_cast<int>(layout->lines.size());
    // The last line counts with its font height rather than the skip: three lines with skip 20 and
    // height 18 measure 58.
    return {float(width), float((lines - 1) * layout->lineSkip + layout->fontHeight)};
}

bool TextDrawer::Covers(std::string_view utf8) {
    TTF_Font* font = Font(16);
    if (!font) return false;
    for (std::string_view paragraph : Paragraphs(utf8)) {
        // Checks the reordered text, since that form is what GetLine hands to the font.
        const std::string visual = Bidi::VisualOrder(paragraph);
        for (std::size_t i = 0; i < visual.size();) {
            const char32_t cp = NextCodePoint(visual, i);
            if (cp == ' ' || IsInvisible(cp)) continue;
            if (!TTF_GlyphIsProvided32(font, cp)) return false;
        }
    }
    return true;
}

}  // namespace Engine
