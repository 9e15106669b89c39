// Image coding: sizes refused from the header alone, PNG round trips through memory and files
// (written atomically), JPEG decoding, and broken files refused with a reason.
#include "engine/image/image.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/diag/log.hpp"

namespace Engine {
namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first one.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores sizes as four bytes with the highest first: 10000 is 0x2710 and becomes 00 00 27
    // 10. The result ends after the header, with no picture data, so its size can be read but it
    // cannot be decoded.
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
    return b + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

// `marker` selects the kind of frame: 0xC0 is baseline and 0xC2 progressive. JPEG stores the
// height before the width, each in two bytes with the high one first, so 640 becomes 02 80 and
// sizes must stay within 65535.
std::string JpegHeader(int marker, int width, int height) {
    std::string b(
        "\xFF\xD8\xFF\xE1\x00\x06"
        "Exif",
        10);                          // a segment to skip first
    b += std::string("\xFF\xFF", 2);  // a fill byte
    b += static_cast<char>(marker);
    b += std::string("\x00\x0B\x08", 3);
    b += static_cast<char>(height >> 8);
    b += static_cast<char>(height & 0xFF);
    b += static_cast<char>(width >> 8);
    b += static_cast<char>(width & 0xFF);
    return b + std::string("\x01\x01\x11\x00", 4);
}

// The fixed seed gives the same pixels on every run. Noise has no even areas, so swapped channels
// or shifted rows cannot go unseen.
Image Noise(int width, int height, unsigned seed) {
    Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
    std::mt19937 random(seed);
    for (auto& byte : image.rgb) byte = static_cast<std::uint8_t>(random());
    return image;
}

TEST(ImageHeader, SizesComeFromTheHeaderAndAreCheckedBeforeDecoding) {
    struct Case {
        const char* name;
        std::string bytes;
        ImageFormat format;
        int width, height;
        const char* refusal;  // null: within the limits
    };
    // 8192 on a side is still allowed and 8193 is not. At 4 bytes a pixel, 8192x8192 takes 256
    // MiB, which the default byte limit lets through. A width of 0xFFFFFFFF does not fit an int
    // and is reported as INT_MAX instead of turning negative.
    const Case cases[] = {
        {"PNG 10000x10", PngHeader(10000, 10), ImageFormat::Png, 10000, 10,
         "8192 pixels on a side"},
        {"PNG 8192x8192", PngHeader(8192, 8192), ImageFormat::Png, 8192, 8192, nullptr},
        {"PNG 8193x1", PngHeader(8193, 1), ImageFormat::Png, 8193, 1, "8192 pixels on a side"},
        {"PNG beyond int", PngHeader(0xFFFFFFFF, 1), ImageFormat::Png, INT_MAX, 1, "on a side"},
        {"PNG 0x10", PngHeader(0, 10), ImageFormat::Png, 0, 10, "no pixels"},
        {"JPEG baseline", JpegHeader(0xC0, 640, 480), ImageFormat::Jpeg, 640, 480, nullptr},
        {"JPEG progressive 9000x20", JpegHeader(0xC2, 9000, 20), ImageFormat::Jpeg, 9000, 20,
         "8192 pixels on a side"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = Bytes(c.bytes);
        auto header = ReadImageHeader(bytes);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->format, c.format);
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
        std::string error;
        EXPECT_EQ(FitsLimits(header->width, header->height, {}, &error), c.refusal == nullptr);
        // Decoding says why: the size for a refused header, the cut file for the others.
        EXPECT_FALSE(DecodeImage(bytes, &error));
        // The headers within the limits fail too, since no picture data follows them, but with
        // "corrupt"; the refused ones must name their size instead.
        EXPECT_NE(error.find(c.refusal ? c.refusal : "corrupt"), std::string::npos) << error;
    }
    // Not a picture, or cut before its size.
    for (const std::string& bad : {std::string("GIF89a"), PngHeader(10, 10).substr(0, 20),
                                   std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), std::string()}) {
        // The PNG is cut after 20 of its 33 bytes, which leaves the width but not the height. The
        // list also has another format and an empty input, and all of them get the same refusal.
        EXPECT_FALSE(ReadImageHeader(Bytes(bad)));
        std::string error;
        EXPECT_FALSE(DecodeImage(Bytes(bad), &error));
        EXPECT_NE(error.find("not a PNG or JPEG"), std::string::npos) << error;
    }
    // The byte limit holds on its own: 1024x1024 is 4 MiB decoded.
    std::string error;
    EXPECT_FALSE(FitsLimits(1024, 1024, {8192, std::size_t(1) << 20}, &error));
    EXPECT_NE(error.find("4 MiB decoded, more than 1 MiB"), std::string::npos) << error;
    // 512 * 512 * 4 bytes is exactly 1 MiB, so a picture that just reaches the byte limit still
    // fits.
    EXPECT_TRUE(FitsLimits(512, 512, {8192, std::size_t(1) << 20}));
}

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders. Whatever an earlier run left under the same name is removed before the
        // folder is made.
        _dir = std::filesystem::temp_directory_path() /
               ("nr-image-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    std::filesystem::path _dir;
};

TEST_F(ImageFiles, PngRoundTripsThroughMemoryAndFiles) {
    // One pixel, an odd width and a larger picture. A row of 37 pixels has 111 bytes, no multiple
    // of four, so padding mistaken for pixels would show.
    for (auto [w, h] : {std::pair{1, 1}, {37, 5}, {256, 129}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Image image = Noise(w, h, unsigned(w * 31 + h));
        auto png = EncodePng(image);
        ASSERT_TRUE(png);
        auto back = DecodePng(*png);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, w);
        EXPECT_EQ(back->height, h);
        EXPECT_EQ(back->rgb, image.rgb);

        // With alpha added, the same colours come back opaque.
        auto rgba = DecodeImageRgba(*png);
        ASSERT_TRUE(rgba);
        ASSERT_EQ(rgba->rgba.size(), std::size_t(w) * h * 4);
        EXPECT_EQ(rgba->rgba[0], image.rgb[0]);
        EXPECT_EQ(rgba->rgba[3], 255);
    }

    // A file replaced whole, with nothing left beside it.
    const auto path = _dir / "shot.png";
    ASSERT_TRUE(EncodePng(Noise(20, 10, 1), path));
    // Another size and seed than the first picture, so a file that still held the old one, or a
    // mix of both, would not compare equal.
    const Image second = Noise(30, 15, 2);
    ASSERT_TRUE(EncodePng(second, path));
    std::string error;
    auto read = DecodeImageFile(path, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->rgb, second.rgb);
    // Counts everything in the folder, so a temporary file left by either write would make it more
    // than one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_dir), {}), 1);
}

TEST_F(ImageFiles, FailuresSayWhyAndLeaveTheOldFile) {
    const auto path = _dir / "keep.png";
    const Image kept = Noise(4, 4, 3);
    ASSERT_TRUE(EncodePng(kept, path));
    {
        Log::Capture log;
        EXPECT_FALSE(EncodePng(Image{}, path));  // nothing to encode
        EXPECT_FALSE(EncodePng(Noise(2, 2, 4), _dir / "no" / "such" / "folder.png"));
        // One line for each of the two failures: the empty picture and the folder that does not
        // exist.
        EXPECT_EQ(log.Lines().size(), 2u);
    }
    EXPECT_EQ(DecodeImageFile(path)->rgb, kept.rgb);
    // 2x2 pixels need 2 * 2 * 3 = 12 bytes, and this buffer has 5.
    EXPECT_FALSE(EncodePng(Image{2, 2, std::vector<std::uint8_t>(5)}));  // wrong buffer

    // A PNG with damaged image data is refused, whatever its header says.
    auto png = *EncodePng(Noise(64, 64, 5));
    // Starts well after the 33 bytes of signature and header and stops 20 bytes before the end, so
    // the size still reads and the damage is in between. XOR with a nonzero value changes every
    // byte it touches.
    for (std::size_t i = 60; i < png.size() - 20; i += 7) png[i] ^= 0x5A;
    std::string error;
    EXPECT_FALSE(DecodeImage(png, &error));
    EXPECT_NE(error.find("corrupt PNG"), std::string::npos) << error;
    EXPECT_FALSE(DecodeImageFile(_dir / "absent.png", &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST_F(ImageFiles, JpegDecodesToCloseColours) {
    // A JPEG made by SDL2_image: left half red, right half blue.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    SDL_Rect left{0, 0, 16, 16}, right{16, 0, 16, 16};
    SDL_FillRect(s, &left, SDL_MapRGB(s->format, 255, 0, 0));
    SDL_FillRect(s, &right, SDL_MapRGB(s->format, 0, 0, 255));
    const auto path = _dir / "two.jpg";
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0) << IMG_GetError();
    SDL_FreeSurface(s);

    std::string error;
    auto image = DecodeImageFile(path, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 16);
    // Both samples are far from the border at x 16, because JPEG smears colours across an edge. It
    // is lossy even at quality 95, hence bounds instead of exact values.
    const std::uint8_t* red = image->At(4, 8);
    const std::uint8_t* blue = image->At(28, 8);
    EXPECT_GT(red[0], 220);
    EXPECT_LT(red[2], 40);
    EXPECT_GT(blue[2], 220);
    EXPECT_LT(blue[0], 40);
    // DecodePng takes PNG only.
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; the `{}` is a default stream iterator, which stands for the end of the
    // stream.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // The same bytes that were decoded above, so the refusal is about the format and not about
    // damage.
    EXPECT_FALSE(DecodePng(bytes, &error));
    EXPECT_EQ(error, "not a PNG picture");
}

}  // namespace
}  // namespace Engine
