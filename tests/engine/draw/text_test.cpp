// Text: every script the game is translated into shows inside its box, lines wrap at the box
// width, alignment moves the ink, and right-to-left text is put into display order.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "draw_fixture.hpp"
#include "engine/draw/bidi.hpp"
#include "engine/draw/overlay.hpp"
#include "engine/draw/renderer.hpp"
#include "engine/draw/text_drawer.hpp"

namespace Engine {
namespace {

struct Ink {
    int count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

// Pixels of `area` brighter than the black background.
Ink InkIn(const Image& image, Rect area) {
    Ink ink;
    for (int y = int(area.y); y < int(area.y + area.h) && y < image.height; ++y) {
        for (int x = int(area.x); x < int(area.x + area.w) && x < image.width; ++x) {
            const Rgb c = PixelAt(image, x, y);
            if (c.r + c.g + c.b < 96) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

int DifferingPixels(const Image& a, const Image& b, Rect area) {
    int n = 0;
    for (int y = int(area.y); y < int(area.y + area.h); ++y)
        for (int x = int(area.x); x < int(area.x + area.w); ++x)
            if (!Near(PixelAt(a, x, y), PixelAt(b, x, y))) ++n;
    return n;
}

class TextDrawing : public DrawFixture {
protected:
    static constexpr Rect kBox{50, 20, 300, 60};
    static constexpr Rect kScreen{0, 0, 400, 100};

    void SetUp() override {
        Open(400, 100);
        video->AddOverlay(
            [this](Renderer& r, Overlay&) { r.DrawText(text, box, pixelSize, color, align); });
    }
    Image Draw(std::string utf8, TextAlign a = TextAlign::Left) {
        text = std::move(utf8);
        align = a;
        return Frame();
    }

    std::string text;
    Rect box = kBox;
    float pixelSize = 24;
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Left;
};

TEST_F(TextDrawing, EveryScriptShowsInsideItsBox) {
    const char* texts[] = {
        "Nutty Roads",     // Latin
        "Орехи и дороги",  // Cyrillic
        "אגוזים ודרכים",   // Hebrew
        "مكسرات وطرق",     // Arabic
    };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(video->CanShow(t));
        color = {1, 0.2f, 0.2f, 1};
        Image image = Draw(t);
        const Ink inside = InkIn(image, kBox);
        EXPECT_GT(inside.count, 60);
        EXPECT_EQ(InkIn(image, kScreen).count, inside.count);  // nothing outside the box
        const Rgb c =
            PixelAt(image, (inside.minX + inside.maxX) / 2, (inside.minY + inside.maxY) / 2);
        EXPECT_LE(c.g, c.r);  // the colour reaches the glyphs
    }
    EXPECT_FALSE(video->CanShow("日本"));  // no such glyphs in the font
}

TEST_F(TextDrawing, LinesWrapAtTheBoxWidth) {
    Renderer& r = video->GetRenderer();
    const std::string words = "one two three four five six seven eight";
    const Vec2 oneLine = r.MeasureText(words, 20);
    const Vec2 wrapped = r.MeasureText(words, 20, 120);
    EXPECT_GT(oneLine.x, 120);
    EXPECT_LE(wrapped.x, 120);
    EXPECT_GE(wrapped.y, 3 * oneLine.y);
    // A word longer than the box is cut between letters rather than sticking out.
    const Vec2 longWord = r.MeasureText("Supercalifragilisticexpialidocious", 20, 60);
    EXPECT_LE(longWord.x, 60);
    EXPECT_GT(longWord.y, oneLine.y);
    EXPECT_FLOAT_EQ(r.MeasureText("one\ntwo", 20).y, r.MeasureText("one two", 20, 40).y);

    box = {50, 0, 120, 100};
    pixelSize = 20;
    Image image = Draw(words);
    const Ink ink = InkIn(image, kScreen);
    EXPECT_GE(ink.minX, 50);
    EXPECT_LE(ink.maxX, 170);
    EXPECT_GT(ink.maxY - ink.minY, 2 * oneLine.y);
}

TEST_F(TextDrawing, AlignmentMovesTheInk) {
    struct Case {
        TextAlign align;
        const char* name;
    };
    for (Case c : {Case{TextAlign::Left, "left"}, Case{TextAlign::Center, "centre"},
                   Case{TextAlign::Right, "right"}}) {
        SCOPED_TRACE(c.name);
        const Ink ink = InkIn(Draw("Nuts", c.align), kScreen);
        ASSERT_GT(ink.count, 0);
        switch (c.align) {
            case TextAlign::Left:
                EXPECT_NEAR(ink.minX, kBox.x, 4);
                break;
            case TextAlign::Center:
                EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, kBox.x + kBox.w / 2, 4);
                break;
            case TextAlign::Right:
                EXPECT_NEAR(ink.maxX, kBox.x + kBox.w, 4);
                break;
        }
    }
}

TEST(TextCaches, GrowingTextKeepsOnlyWhatIsOnScreenAndAFewFonts) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(TTF_Init(), 0);
    {
        TextDrawer text(renderer, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        // "+12" growing a pixel a frame for 40 frames, beside a label drawn every frame.
        for (int i = 0; i < 40; ++i) {
            text.BeginFrame();
            text.Draw("Level 4", {0, 0, 0, 0}, 20, {1, 1, 1, 1}, TextAlign::Left);
            text.Draw("+12", {0, 30, 0, 0}, 20.0f + i, {1, 1, 1, 1}, TextAlign::Left);
        }
        // The label, and the sizes of "+12" drawn within the last kIdleFrames frames.
        EXPECT_LE(text.LineTextures(), 1 + TextDrawer::kIdleFrames + 1);
        EXPECT_GE(text.LineTextures(), 2u);
        EXPECT_LE(text.OpenFonts(), std::size_t(TextDrawer::kMaxFonts));
        // Once the text stops growing, the old sizes go and what is on screen stays.
        for (int i = 0; i < 5; ++i) {
            text.BeginFrame();
            text.Draw("Level 4", {0, 0, 0, 0}, 20, {1, 1, 1, 1}, TextAlign::Left);
            text.Draw("+12", {0, 30, 0, 0}, 59, {1, 1, 1, 1}, TextAlign::Left);
        }
        EXPECT_EQ(text.LineTextures(), 2u);
    }
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST(Bidi, LinesAreReorderedForDisplay) {
    using D = Bidi::Direction;
    struct Case {
        const char* logical;
        const char* visual;
    };
    const Case ownDirection[] = {
        {"abc", "abc"},           {"Орехи", "Орехи"},
        {"אבג", "גבא"},           {"אב 12", "12 בא"},  // numbers keep their own order
        {"abc אבג", "abc גבא"},    // a left-to-right paragraph with a Hebrew word
        {"אבג abc", "abc גבא"},    // and the other way round
        {"a\u200Fb\u200E", "ab"},  // direction marks are not drawn
    };
    for (const auto& c : ownDirection)
        EXPECT_EQ(Bidi::VisualOrder(c.logical), c.visual) << c.logical;
    // A line cut from a Hebrew paragraph reads right to left even when it starts in Latin.
    EXPECT_EQ(Bidi::VisualOrder("abc אב", D::RightToLeft), "בא abc");
    EXPECT_EQ(Bidi::VisualOrder("abc אב", D::LeftToRight), "abc בא");

    EXPECT_EQ(Bidi::ParagraphDirection("12 אב"), D::RightToLeft);
    EXPECT_EQ(Bidi::ParagraphDirection("abc אב"), D::LeftToRight);
    EXPECT_EQ(Bidi::ParagraphDirection("12"), D::LeftToRight);
}

TEST_F(TextDrawing, TheFirstHebrewLetterIsDrawnAtTheRightEnd) {
    // Logical "אABC" is a right-to-left paragraph: shown as "ABC" with the alef after it, the
    // same picture as the left-to-right "ABCא". Without reordering the alef would come first.
    const Image rtl = Draw("אABC");
    const Image ltr = Draw("ABCא");
    const Image latin = Draw("ABC");
    EXPECT_EQ(DifferingPixels(rtl, ltr, kBox), 0);
    const float latinWidth = video->GetRenderer().MeasureText("ABC", pixelSize).x;
    const Rect left{kBox.x, kBox.y, latinWidth, kBox.h};
    EXPECT_EQ(DifferingPixels(rtl, latin, left), 0);
    const Rect right{kBox.x + latinWidth, kBox.y, kBox.w - latinWidth, kBox.h};
    EXPECT_GT(InkIn(rtl, right).count, 10);  // the alef
    EXPECT_EQ(InkIn(latin, right).count, 0);
}

}  // namespace
}  // namespace Engine
