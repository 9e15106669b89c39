// Sprites in the scene, drawn headless and checked at a few pixels: placement through the
// camera, mirroring and turning, sharp vector edges at every size, drawing order, tint and
// grey, and the placeholder for files that cannot be used.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "draw_fixture.hpp"
#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/draw_calls.hpp"
#include "engine/draw/draw_fields.hpp"
#include "engine/draw/sdl_renderer.hpp"
#include "engine/draw/sprite_data.hpp"
#include "engine/draw/texture_cache.hpp"
#include "engine/image/image.hpp"

namespace Engine {
namespace {

constexpr const char* kQuadrants = "art/test/quadrants.svg";  // red, green / blue, white
constexpr const char* kInset = "art/test/inset_square.svg";   // red square in the middle half
constexpr const char* kCrate = "art/test/crate.png";

using SpriteDrawing = DrawFixture;

struct QuadrantCase {
    const char* name;
    bool flipX;
    float rotation;
    Vec2 scale;
    Rgb topLeft, topRight, bottomLeft, bottomRight;
};

TEST_F(SpriteDrawing, QuadrantsLandWhereTheTransformPutsThem) {
    const QuadrantCase cases[] = {
        {"plain", false, 0, {1, 1}, kRed, kGreen, kBlue, kWhite},
        {"flipX", true, 0, {1, 1}, kGreen, kRed, kWhite, kBlue},
        {"negative x scale", false, 0, {-1, 1}, kGreen, kRed, kWhite, kBlue},
        {"negative y scale", false, 0, {1, -1}, kBlue, kWhite, kRed, kGreen},
        {"turned 90 counter-clockwise", false, 90, {1, 1}, kGreen, kWhite, kRed, kBlue},
        {"turned 180", false, 180, {1, 1}, kWhite, kBlue, kGreen, kRed},
    };
    // 2x2 units at the origin: the pixels 80..120 across and 30..70 down.
    SpriteRenderer* s = AddSprite(kQuadrants, {0, 0}, {2, 2});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        s->SetFlipX(c.flipX);
        s->Owner().SetLocalRotation(c.rotation);
        s->Owner().SetLocalScale(c.scale);
        Image image = Frame();
        ASSERT_EQ(image.width, kWidth);
        ASSERT_EQ(image.height, kHeight);
        EXPECT_PRED2(Near, PixelAt(image, 90, 40), c.topLeft);
        EXPECT_PRED2(Near, PixelAt(image, 110, 40), c.topRight);
        EXPECT_PRED2(Near, PixelAt(image, 90, 60), c.bottomLeft);
        EXPECT_PRED2(Near, PixelAt(image, 110, 60), c.bottomRight);
        EXPECT_EQ(PixelAt(image, 76, 50), kBlack);
        EXPECT_EQ(PixelAt(image, 124, 50), kBlack);
    }
}

TEST_F(SpriteDrawing, FollowsTheObjectAndTheCamera) {
    Object* parent = world->CreateObject("Parent");
    parent->SetLocalPosition({1, 0});
    // World (2, 1) with 1x1 units: pixels 130..150 across, 20..40 down.
    AddSprite(kQuadrants, {1, 1}, {1, 1}, parent);
    Image image = Frame();
    EXPECT_PRED2(Near, PixelAt(image, 134, 24), kRed);
    EXPECT_PRED2(Near, PixelAt(image, 146, 36), kWhite);
    EXPECT_EQ(PixelAt(image, 100, 50), kBlack);

    // The camera moves right by 2 units: the sprite moves 40 pixels left.
    camera->Owner().SetLocalPosition({2, 0});
    image = Frame();
    EXPECT_PRED2(Near, PixelAt(image, 94, 24), kRed);
    EXPECT_EQ(PixelAt(image, 134, 24), kBlack);
}

TEST_F(SpriteDrawing, NativeSizeIsAHundredPixelsAUnit) {
    // Unset, the crate is 64 pixels = 0.64 units = 12.8 screen pixels at 20 pixels a unit.
    SpriteRenderer* s = AddSprite(kCrate, {0, 0}, {0, 0});
    EXPECT_FLOAT_EQ(s->Size().x, 0.64f);
    EXPECT_FLOAT_EQ(s->Size().y, 0.64f);
    // At 3.2 units it is drawn 1:1 (pixels 68..132 across, 18..82 down).
    s->SetSize({3.2f, 3.2f});
    Image image = Frame();
    EXPECT_PRED2(Near, PixelAt(image, 69, 19), (Rgb{120, 72, 30}));   // border
    EXPECT_PRED2(Near, PixelAt(image, 90, 30), (Rgb{196, 140, 72}));  // face
    EXPECT_PRED2(Near, PixelAt(image, 100, 50), (Rgb{120, 72, 30}));  // the cross
    EXPECT_EQ(PixelAt(image, 66, 50), kBlack);
}

TEST_F(SpriteDrawing, VectorEdgesAreSharpAtEverySize) {
    Open(320, 320);  // 20 pixels a unit; the centre is (160, 160)
    SpriteRenderer* s = AddSprite(kInset, {0, 0}, {1, 1});
    // 256 pixels is 2.56 times the document's size: scaling a raster up would blur the edges.
    for (int pixels : {32, 256, 32}) {
        SCOPED_TRACE(pixels);
        s->SetSize({pixels / 20.0f, pixels / 20.0f});
        Image image = Frame();
        // The square covers the middle half: from 160 - size/4 to 160 + size/4.
        const int first = 160 - pixels / 4, last = 160 + pixels / 4 - 1;
        for (int edge : {first, last}) {
            EXPECT_EQ(PixelAt(image, edge, 160), kRed) << "inside at x " << edge;
            EXPECT_EQ(PixelAt(image, 160, edge), kRed) << "inside at y " << edge;
        }
        EXPECT_EQ(PixelAt(image, first - 1, 160), kBlack);
        EXPECT_EQ(PixelAt(image, last + 1, 160), kBlack);
        EXPECT_EQ(PixelAt(image, 160, first - 1), kBlack);
        EXPECT_EQ(PixelAt(image, 160, last + 1), kBlack);
    }
}

TEST_F(SpriteDrawing, SiblingOrderThenLayerDecideWhatIsOnTop) {
    // The inset's red middle over the quadrants' blue corner, at the pixel (95, 55).
    SpriteRenderer* blue = AddSprite(kQuadrants, {0, 0}, {2, 2});
    SpriteRenderer* red = AddSprite(kInset, {0, 0}, {2, 2});
    EXPECT_PRED2(Near, PixelAt(Frame(), 95, 55), kRed);

    red->Owner().SetAsFirstSibling();
    EXPECT_PRED2(Near, PixelAt(Frame(), 95, 55), kBlue);

    red->SetLayer(SortingLayer::Effects);  // a later layer beats sibling order
    EXPECT_PRED2(Near, PixelAt(Frame(), 95, 55), kRed);

    blue->SetLayer(SortingLayer::Effects);  // same layer again: siblings decide
    EXPECT_PRED2(Near, PixelAt(Frame(), 95, 55), kBlue);

    // Children come after their parent, and inactive or disabled ones are not drawn.
    Object* holder = world->CreateObject("Holder");
    holder->SetAsFirstSibling();
    red->Owner().SetParent(holder);
    blue->SetLayer(SortingLayer::Default);
    red->SetLayer(SortingLayer::Default);
    blue->Owner().SetParent(holder);
    blue->Owner().SetAsFirstSibling();
    EXPECT_PRED2(Near, PixelAt(Frame(), 95, 55), kRed);
    red->SetEnabled(false);
    EXPECT_PRED2(Near, PixelAt(Frame(), 95, 55), kBlue);
    holder->SetActive(false);
    EXPECT_EQ(PixelAt(Frame(), 95, 55), kBlack);
}

TEST_F(SpriteDrawing, TintFadeAndGrey) {
    SpriteRenderer* s = AddSprite(kQuadrants, {0, 0}, {2, 2});
    s->SetColor({1, 0.5f, 0, 1});
    Image image = Frame();
    EXPECT_PRED2(Near, PixelAt(image, 110, 60), (Rgb{255, 128, 0}));  // white tinted
    EXPECT_PRED2(Near, PixelAt(image, 110, 40), (Rgb{0, 128, 0}));    // green tinted

    s->SetColor({1, 1, 1, 0.5f});
    image = Frame();
    EXPECT_PRED2(Near, PixelAt(image, 90, 40), (Rgb{128, 0, 0}));  // half over black

    s->SetColor({});
    s->SetGrey(true);
    image = Frame();
    for (auto [x, y, luma] : {std::tuple{90, 40, 77}, {110, 40, 149}, {90, 60, 29}}) {
        EXPECT_PRED2(Near, PixelAt(image, x, y), (Rgb{luma, luma, luma})) << x << "," << y;
    }
    s->SetGrey(false);
    EXPECT_PRED2(Near, PixelAt(Frame(), 90, 40), kRed);  // the colour texture is still there
}

TEST_F(SpriteDrawing, NothingIsDrawnWithoutACamera) {
    AddSprite(kQuadrants, {0, 0}, {2, 2});
    camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(*world), nullptr);
    Image image = Frame();
    EXPECT_EQ(PixelAt(image, 90, 40), kBlack);  // the system's own background
}

// ---- files that cannot be used

class BrokenSprites : public DrawFixture {
protected:
    void SetUp() override {
        DrawFixture::SetUp();
        UseTempContent();
    }
};

std::string PngHeaderClaiming(std::uint32_t width, std::uint32_t height) {
    std::string b("\x89PNG\r\n\x1a\n", 8);
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
    b += std::string("\x08\x02\0\0\0", 5);  // 8-bit RGB
    b += std::string(4, '\0');              // CRC (never read: the size is refused first)
    return b;
}

std::string JpegHeaderClaiming(int width, int height) {
    std::string b("\xFF\xD8", 2);
    b += std::string("\xFF\xE0\x00\x04\x00\x00", 6);  // an APP0 segment to skip
    b += std::string("\xFF\xC0\x00\x0B\x08", 5);      // baseline frame, 8 bits
    b += static_cast<char>(height >> 8);
    b += static_cast<char>(height & 0xFF);
    b += static_cast<char>(width >> 8);
    b += static_cast<char>(width & 0xFF);
    b += std::string("\x01\x01\x11\x00", 4);
    return b;
}

TEST_F(BrokenSprites, GiveTheCheckerAndOneLogLinePerPath) {
    struct Case {
        const char* path;
        std::string bytes;  // empty: no file
        const char* logged;
    };
    const Case cases[] = {
        {"art/missing.svg", "", "cannot read"},
        {"art/broken.png", PngHeaderClaiming(10, 10) + "garbage", "corrupt PNG"},
        {"art/broken.jpg", JpegHeaderClaiming(10, 10), "corrupt JPEG"},
        {"art/broken.svg", "<svg xmlns='http://www.w3.org/2000/svg'><rect", "broken SVG"},
        {"art/notes.txt", "hello", "not an SVG, PNG or JPEG"},
        {"art/wide.png", PngHeaderClaiming(10000, 10), "10000x10 is more than 8192"},
        {"art/tall.jpg", JpegHeaderClaiming(100, 9000), "100x9000 is more than 8192"},
        {"art/wide.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='10000' height='10'></svg>",
         "10000x10 is more than 8192"},
        {"../outside.svg", "", "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (!c.bytes.empty()) WriteFile(c.path, c.bytes);
        Log::Capture log;
        auto first = Sprite::Load(c.path);
        auto second = Sprite::Load(c.path);
        EXPECT_EQ(first, second);
        EXPECT_TRUE(first->IsPlaceholder());
        EXPECT_EQ(first->Path(), c.path);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Lines()[0];
        // Refused by size from the header alone: no decoder ever saw the (cut) file.
        if (std::string(c.logged).find("8192") != std::string::npos) {
            EXPECT_FALSE(log.Contains("corrupt")) << log.Lines()[0];
        }
    }
}

TEST_F(BrokenSprites, TheCheckerIsMagentaAndBlack) {
    // 64 pixels = 3.2 units at the centre: 68..132 across, 18..82 down, 8-pixel cells.
    AddSprite("art/missing.png", {0, 0}, {3.2f, 3.2f});
    Image image = Frame();
    EXPECT_EQ(PixelAt(image, 70, 20), kMagenta);
    EXPECT_EQ(PixelAt(image, 78, 20), kBlack);
    EXPECT_EQ(PixelAt(image, 78, 28), kMagenta);
    EXPECT_EQ(PixelAt(image, 133, 50), kBlack);
}

TEST_F(BrokenSprites, ATemplateNamesItsPictureAndLookByValue) {
    WriteFile("art/red.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='50'>"
              "<rect width='50' height='50' fill='#ff0000'/></svg>");
    Json root = Json::parse(R"({"name": "Thing", "position": [1, 0], "components": [
        {"type": "SpriteRenderer", "fields": {"_sprite": "art/red.svg", "_size": [2, 1],
         "_color": "#80FF00", "_flipX": true, "_grey": false, "_layer": "Effects"}}]})");
    std::string error;
    auto tree = Template::FromJson("things/thing.json", root, &error);
    ASSERT_TRUE(tree) << error;
    Object* thing = tree->Instantiate(*world);
    auto* s = thing->GetComponent<SpriteRenderer>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->GetSprite(), nullptr);
    EXPECT_EQ(s->GetSprite()->Path(), "art/red.svg");
    EXPECT_EQ(s->GetSprite()->NativeSize(), (Vec2{50, 50}));
    EXPECT_NEAR(s->GetColor().r, 128 / 255.0f, 1e-6);
    EXPECT_EQ(s->Layer(), SortingLayer::Effects);
    EXPECT_TRUE(s->FlipX());
    // World (1, 0), 2x1 units: 100..140 across, 40..60 down; the tint keeps red's half.
    EXPECT_PRED2(Near, PixelAt(Frame(), 120, 50), (Rgb{128, 0, 0}));

    // Written back the way it was read.
    FieldList fields;
    s->Fields(fields);
    Json written = WriteFields(fields);
    EXPECT_EQ(written["_sprite"], "art/red.svg");
    EXPECT_EQ(written["_layer"], "Effects");

    // A wrong value is a template error with its place; a missing picture is not.
    Json bad = root;
    bad["components"][0]["fields"]["_color"] = "red";
    EXPECT_FALSE(Template::FromJson("things/bad.json", bad, &error));
    EXPECT_NE(error.find("/components/0/fields/_color"), std::string::npos) << error;
    Json missing = root;
    missing["components"][0]["fields"]["_sprite"] = "art/none.svg";
    Log::Capture log;
    EXPECT_TRUE(Template::FromJson("things/missing.json", missing, &error)) << error;
    EXPECT_EQ(log.Count("art/none.svg"), 1);
}

TEST_F(BrokenSprites, ARasterScaleIsReadFromATemplateAndABadOneDrawsSharp) {
    WriteFile("art/sky.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20'>"
              "<rect width='40' height='20' fill='#0000ff'/></svg>");
    struct Case {
        const char* name;
        const char* sprite;  // the field's JSON
        float scale;         // read back; 0: a template error
        const char* logged;  // nullptr: nothing
    };
    const Case cases[] = {
        {"a path", R"("art/sky.svg")", 1, nullptr},
        {"a scale", R"({"path": "art/sky.svg", "rasterScale": 0.5})", 0.5f, nullptr},
        {"sharp spelled out", R"({"path": "art/sky.svg", "rasterScale": 1})", 1, nullptr},
        {"no scale", R"({"path": "art/sky.svg"})", 1, nullptr},
        {"zero", R"({"path": "art/sky.svg", "rasterScale": 0})", 1, "rasterScale 0"},
        {"negative", R"({"path": "art/sky.svg", "rasterScale": -0.5})", 1, "rasterScale -0.5"},
        {"above one", R"({"path": "art/sky.svg", "rasterScale": 2})", 1, "rasterScale 2"},
        {"text", R"({"path": "art/sky.svg", "rasterScale": "half"})", 1, "rasterScale \"half\""},
        {"no path", R"({"rasterScale": 0.5})", 0, nullptr},
        {"a number path", R"({"path": 3})", 0, nullptr},
        {"an unknown member", R"({"path": "art/sky.svg", "scale": 0.5})", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json root = Json::parse(std::string(R"({"name": "Sky", "components": [
            {"type": "SpriteRenderer", "fields": {"_sprite": )") +
                                c.sprite + "}}]}");
        Log::Capture log;
        std::string error;
        auto tree = Template::FromJson("things/sky.json", root, &error);
        if (c.scale == 0) {
            EXPECT_FALSE(tree);
            EXPECT_NE(error.find("/components/0/fields/_sprite"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(tree) << error;
        auto* s = tree->Instantiate(*world)->GetComponent<SpriteRenderer>();
        ASSERT_TRUE(s && s->GetSprite());
        EXPECT_EQ(s->GetSprite()->Path(), "art/sky.svg");
        EXPECT_FLOAT_EQ(s->GetSprite()->RasterScale(), c.scale);
        if (c.logged) {
            ASSERT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains(c.logged)) << log.Lines()[0];
            EXPECT_TRUE(log.Contains("art/sky.svg")) << log.Lines()[0];
        } else {
            EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
        }
        // Written back the way it reads: a plain path when sharp.
        FieldList fields;
        s->Fields(fields);
        Json written = WriteFields(fields)["_sprite"];
        if (c.scale == 1) {
            EXPECT_EQ(written, "art/sky.svg");
        } else {
            EXPECT_EQ(written["path"], "art/sky.svg");
            EXPECT_FLOAT_EQ(written["rasterScale"].get<float>(), c.scale);
        }
    }
    // One file at two scales is two pictures; each scale is loaded once.
    EXPECT_NE(Sprite::Load("art/sky.svg", 0.5f), Sprite::Load("art/sky.svg"));
    EXPECT_EQ(Sprite::Load("art/sky.svg", 0.5f), Sprite::Load("art/sky.svg", 0.5f));
}

TEST_F(SpriteDrawing, AScaledPictureIsDrawnFromASmallerRasterInTheSamePlace) {
    // Quadrants over 10x4 units of the 200x100 screen: red and green above, blue and white
    // below; drawn from a quarter-size raster stretched, the middles of the quadrants keep
    // their colours.
    Object* o = world->CreateObject("Backdrop");
    auto* s = o->AddComponent<SpriteRenderer>();
    s->SetSprite(Sprite::Load(kQuadrants, 0.25f));
    s->SetSize({10, 4});
    Image image = Frame();
    EXPECT_PRED2(Near, PixelAt(image, 50, 30), kRed);
    EXPECT_PRED2(Near, PixelAt(image, 150, 30), kGreen);
    EXPECT_PRED2(Near, PixelAt(image, 50, 70), kBlue);
    EXPECT_PRED2(Near, PixelAt(image, 150, 70), kWhite);
}

// ---- rasterising

Argb Pixels(int width, int height, std::vector<std::uint32_t> pixels) {
    return {width, height, std::move(pixels)};
}

TEST(Rasterising, BleedingColoursClearPixelsBesideVisibleOnesOnly) {
    // A green pixel and a half-clear red one in a clear 4x3 picture.
    constexpr std::uint32_t kGreenOpaque = 0xFF00FF00u, kRedHalf = 0x80FF0000u;
    Argb a = Pixels(4, 3,
                    {0, 0, 0, 0,                    //
                     kGreenOpaque, 0, 0, kRedHalf,  //
                     0, 0, 0, 0});
    BleedIntoClear(a);
    EXPECT_EQ(a.pixels[4], kGreenOpaque);  // visible pixels keep their values
    EXPECT_EQ(a.pixels[7], kRedHalf);
    EXPECT_EQ(a.pixels[0], 0x0000FF00u);  // beside the green one: its colour, still clear
    EXPECT_EQ(a.pixels[9], 0x0000FF00u);
    EXPECT_EQ(a.pixels[3], 0x00FF0000u);  // beside the red one
    EXPECT_EQ(a.pixels[11], 0x00FF0000u);
    // Between both: their mean, from the visible pixels only.
    EXPECT_EQ(a.pixels[2], 0x00FF0000u);  // only the red one touches it
    Argb between = Pixels(3, 1, {kGreenOpaque, 0, 0xFFFF0000u});
    BleedIntoClear(between);
    EXPECT_EQ(between.pixels[1], 0x007F7F00u);
}

TEST(Rasterising, BandsPutTogetherAreTheWholePicture) {
    Sprite::ClearCache();
    auto svg = std::dynamic_pointer_cast<const SpriteData>(Sprite::Load("art/test/wheel.svg"));
    ASSERT_TRUE(svg && svg->GetKind() == SpriteData::Kind::Vector);
    constexpr int kW = 37, kH = 29;  // odd sizes, so that the last band is short
    for (bool bleed : {false, true}) {
        Argb whole;
        std::string error;
        ASSERT_TRUE(svg->Rasterise(kW, kH, whole, &error)) << error;
        if (bleed) BleedIntoClear(whole);
        for (int rows : {1, 2, 7, kH, kH + 5}) {
            SCOPED_TRACE(std::to_string(rows) + " rows a band" + (bleed ? ", bled" : ""));
            std::vector<std::uint32_t> joined;
            int expectedFirst = 0;
            ASSERT_TRUE(svg->RasteriseBands(
                kW, kH, rows, bleed,
                [&](Argb& band, int first, int count) {
                    EXPECT_EQ(first, expectedFirst);
                    EXPECT_EQ(band.width, kW);
                    EXPECT_EQ(band.height, count);
                    EXPECT_EQ(band.pixels.size(), std::size_t(kW) * count);
                    joined.insert(joined.end(), band.pixels.begin(), band.pixels.end());
                    expectedFirst += count;
                    return true;
                },
                &error))
                << error;
            EXPECT_EQ(expectedFirst, kH);
            EXPECT_EQ(joined, whole.pixels);
        }
    }
    // A sink that stops ends the drawing there, as a failure.
    int bands = 0;
    std::string error;
    EXPECT_FALSE(svg->RasteriseBands(
        kW, kH, 4, false, [&](Argb&, int, int) { return ++bands < 2; }, &error));
    EXPECT_EQ(bands, 2);
    Sprite::ClearCache();
}

// ---- the texture cache

TEST(TextureCacheSizes, AVectorPictureIsRasterisedAtTheWholePixelsItCovers) {
    const struct {
        float pixels;
        int size;
    } cases[] = {{0.5f, 1},    {32, 32}, {100.004f, 100}, {100.3f, 101},      {255.999f, 256},
                 {1000, 1000}, {0, 1},   {-5, 1},         {std::nanf(""), 1}, {2e7f, 1000000}};
    for (const auto& c : cases) EXPECT_EQ(TextureCache::RasterSize(c.pixels), c.size) << c.pixels;
}

// An off-screen renderer's options, of that size.
VideoOptions OffScreen(int width, int height) {
    VideoOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    return options;
}

// What the renderer hands SDL for a picture drawn unturned at a fractional place: whole pixels,
// and a texture of exactly that size, so SDL copies it without scaling.
TEST(TextureCacheSizes, AnUnturnedVectorPictureIsCopiedOneToOne) {
    SdlRenderer renderer(OffScreen(320, 240));
    DrawCallLog log;
    renderer.RecordCalls(&log);
    auto svg = Sprite::Load(kQuadrants);
    const Rect places[] = {
        {10.4f, 20.6f, 99.7f, 50.2f}, {0.5f, 0.5f, 130.5f, 70.5f}, {200.2f, 100.9f, 64.9f, 65.3f}};
    for (const Rect& place : places) {
        log.clear();
        static_cast<Renderer&>(renderer).DrawSprite(*svg, place);
        ASSERT_EQ(log.size(), 1u);
        const DrawCall& copy = log[0];
        EXPECT_EQ(copy.kind, DrawCall::Kind::Copy);
        EXPECT_EQ(copy.dest.x, std::round(place.x));
        EXPECT_EQ(copy.dest.w, std::round(place.x + place.w) - std::round(place.x));
        int w = 0, h = 0;
        SDL_QueryTexture(copy.texture, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, copy.dest.w);
        EXPECT_EQ(h, copy.dest.h);
    }
    renderer.RecordCalls(nullptr);
    Sprite::ClearCache();
}

// A picture's raster scale holds where stretching is free; SDL's software renderer, which stretches
// slowly, draws it sharp at its drawn size and so copies it 1:1.
TEST(TextureCacheSizes, ARasterScaleHoldsOnlyWhereStretchingIsFree) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    auto half = std::dynamic_pointer_cast<const SpriteData>(Sprite::Load(kQuadrants, 0.5f));
    ASSERT_TRUE(half);
    auto sizeOf = [&](bool scaledRasters) {
        TextureCache cache(sdl, nullptr, scaledRasters);
        CachedTexture t = cache.Get(*half, 100, 60, false);
        int w = 0, h = 0;
        if (t) SDL_QueryTexture(t.texture, nullptr, nullptr, &w, &h);
        return std::pair{w, h};
    };
    EXPECT_EQ(sizeOf(true), std::pair(50, 30));
    EXPECT_EQ(sizeOf(false), std::pair(100, 60));
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);

    SdlRenderer renderer(OffScreen(320, 240));
    DrawCallLog log;
    renderer.RecordCalls(&log);
    static_cast<Renderer&>(renderer).DrawSprite(*half, {10, 10, 100, 60});
    renderer.RecordCalls(nullptr);
    ASSERT_FALSE(log.empty());
    int w = 0, h = 0;
    SDL_QueryTexture(log.back().texture, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 60);
    half.reset();
    Sprite::ClearCache();
}

// A texture cache over a small software renderer.
class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        _surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(_surface);
        ASSERT_NE(renderer, nullptr);
        Sprite::ClearCache();
        cache = std::make_unique<TextureCache>(renderer);
        svg = std::dynamic_pointer_cast<const SpriteData>(Sprite::Load(kQuadrants));
        png = std::dynamic_pointer_cast<const SpriteData>(Sprite::Load(kCrate));
        ASSERT_TRUE(svg && png);
    }
    void TearDown() override {
        cache.reset();
        svg.reset();
        png.reset();
        Sprite::ClearCache();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(_surface);
    }

    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<TextureCache> cache;
    std::shared_ptr<const SpriteData> svg, png;

private:
    SDL_Surface* _surface = nullptr;
};

TEST_F(TextureCacheTest, APictureGrowingOnScreenKeepsAFewSmallSizesButNoLargeOnes) {
    struct Case {
        const char* name;
        float from, step;  // pixels a side, one size a frame
        std::size_t kept;
    };
    const Case cases[] = {
        // 20..98 pixels: every size is small, so the last few stay.
        {"small", 20, 2, std::size_t(TextureCache::kSizesPerSprite)},
        // 300..339 pixels: each size is over a third of the bytes a picture may keep.
        {"large", 300, 1, 2},
        // 1000.. pixels: a size alone is beyond them, so only the one on screen stays.
        {"screen-sized", 1000, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cache = std::make_unique<TextureCache>(renderer);
        for (int i = 0; i < 40; ++i) {
            cache->BeginFrame();
            const float side = c.from + i * c.step;
            ASSERT_TRUE(cache->Get(*svg, side, side, false));
        }
        EXPECT_EQ(cache->Count(), c.kept);
        // The newest size is one of those kept: asking again makes nothing new.
        const std::size_t bytes = cache->Bytes();
        const float last = c.from + 39 * c.step;
        SDL_Texture* newest = cache->Get(*svg, last, last, false).texture;
        EXPECT_EQ(cache->Get(*svg, last, last, false).texture, newest);
        EXPECT_EQ(cache->Bytes(), bytes);
    }
}

// What an exploding barrel's flash does: it grows from 70 to 257 pixels in 14 frames and shrinks
// back in 28, its sides rounded a pixel apart now and then. Rasterising each size would make 42
// pictures; a few steps drawn stretched down do, and once the picture holds a size it is sharp
// at that size again.
TEST_F(TextureCacheTest, APictureChangingSizeEveryFrameIsDrawnFromAFewStepsAndSharpOnceItHolds) {
    auto sizeOf = [](const CachedTexture& t) {
        int w = 0, h = 0;
        SDL_QueryTexture(t.texture, nullptr, nullptr, &w, &h);
        return std::pair{w, h};
    };
    std::vector<float> sides;
    for (int i = 0; i < 14; ++i) sides.push_back(70 + i * 14.0f);
    for (int i = 0; i < 28; ++i) sides.push_back(257 - i * 6.5f);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const float side = sides[i];
        cache->BeginFrame();
        const CachedTexture t = cache->Get(*svg, side, side - (i % 3 == 1 ? 0.7f : 0), false);
        ASSERT_TRUE(t);
        const auto [w, h] = sizeOf(t);
        EXPECT_GE(w, TextureCache::RasterSize(side)) << "never drawn from a smaller picture";
        EXPECT_LE(w, side * 1.42f + 1) << "nor from one more than half an octave larger";
        EXPECT_EQ(w, h);
    }
    // Six steps on the way up, a few made again on the way down where the limits on the sizes
    // a picture keeps let them go: a handful, not 42.
    EXPECT_LE(cache->Made(), 12u);

    const std::size_t made = cache->Made();
    std::vector<CachedTexture> held;
    for (int frame = 0; frame <= TextureCache::kSettleFrames; ++frame) {
        cache->BeginFrame();
        held.push_back(cache->Get(*svg, 150, 150, false));
    }
    const int settled = TextureCache::kSettleFrames - 1;
    EXPECT_GT(sizeOf(held.front()).first, 150) << "from a step while it may still move";
    EXPECT_EQ(sizeOf(held[settled]), std::pair(150, 150)) << "its exact size once it holds";
    EXPECT_EQ(held.back().texture, held[settled].texture);
    EXPECT_LE(cache->Made(), made + 2) << "the step, if it had gone, and the exact size";

    // A squash (one side held, the other breathing) steps each side: one raster for it all.
    cache->BeginFrame();
    cache->BeginFrame();
    const std::size_t beforeSquash = cache->Made();
    for (int i = 0; i < 24; ++i) {
        cache->BeginFrame();
        const float high = 170 - 3.0f * float(i < 12 ? i : 24 - i);
        const auto [w, h] = sizeOf(cache->Get(*svg, 170, high, false));
        EXPECT_GE(h, TextureCache::RasterSize(high));
        EXPECT_EQ(w, sizeOf(cache->Get(*svg, 170, high, false)).first);
    }
    EXPECT_LE(cache->Made(), beforeSquash + 2) << "its first size, and one step for the rest";

    // Sizes new in a frame after still ones are rasterised exactly at once: pictures
    // appearing, a window resized once.
    cache->BeginFrame();  // a frame without it
    cache->BeginFrame();
    for (float side : {40.0f, 64.0f, 90.0f})
        EXPECT_EQ(sizeOf(cache->Get(*svg, side, side, false)), std::pair(int(side), int(side)));
}

TEST_F(TextureCacheTest, ManySizesOnScreenAtOnceAllStayAndABitmapHasOne) {
    // Many sizes on screen in one frame all stay; the next frame's growth evicts the old.
    cache->BeginFrame();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(cache->Get(*svg, 200.0f + i * 10, 200, false));
    EXPECT_EQ(cache->Count(), 10u);
    cache->BeginFrame();
    ASSERT_TRUE(cache->Get(*svg, 400, 200, false));
    EXPECT_LE(cache->Count(), std::size_t(TextureCache::kSizesPerSprite));
    const std::size_t vectors = cache->Count();

    for (float size : {10.0f, 64.0f, 500.0f}) ASSERT_TRUE(cache->Get(*png, size, size, false));
    EXPECT_EQ(cache->Count(), vectors + 1);
    EXPECT_NE(cache->Get(*png, 64, 64, true).texture, cache->Get(*png, 64, 64, false).texture);
    EXPECT_EQ(cache->Count(), vectors + 2);
}

TEST_F(TextureCacheTest, TexturesNotDrawnForAWhileGo) {
    cache->BeginFrame();
    ASSERT_TRUE(cache->Get(*svg, 50, 50, false));  // drawn once
    ASSERT_TRUE(cache->Get(*png, 50, 50, false));  // drawn every frame
    for (std::uint64_t i = 0; i < TextureCache::kIdleFrames; ++i) {
        cache->BeginFrame();
        ASSERT_TRUE(cache->Get(*png, 50, 50, false));
    }
    EXPECT_EQ(cache->Count(), 2u);  // idle for exactly kIdleFrames: still there
    cache->BeginFrame();
    EXPECT_EQ(cache->Count(), 1u);
    ASSERT_TRUE(cache->Get(*png, 50, 50, false));
    EXPECT_EQ(cache->Count(), 1u);
    ASSERT_TRUE(cache->Get(*svg, 50, 50, false));  // made again when shown again
    EXPECT_EQ(cache->Count(), 2u);
}

}  // namespace
}  // namespace Engine
