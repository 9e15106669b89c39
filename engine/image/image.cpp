/*
 * Turns file bytes into pixel rows and pixel rows back into PNG. The decoding entry points meet in
 * DecodeInto, which reads the declared size, tests it against the limits and only then picks
 * libpng or the JPEG library. Both decoders compare the size they really find with that header,
 * because the output buffer is laid out from it. Encoding builds the whole PNG in memory first,
 * and the overload taking a path then writes it to disk. No state is kept here between calls.
 */
#include "engine/image/image.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/diag/log.hpp"
#include "engine/image/jpeg_library.hpp"

namespace Engine {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Big-endian, as PNG stores its numbers: 00 00 05 00 gives 1280. Each byte is widened to unsigned
// before the shift, since a first byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

int Be16(const std::uint8_t* p) {
    return (p[0] << 8) | p[1];
}

// A declared side above INT_MAX stays huge instead of turning negative, so FitsLimits reports it
// as too large and not as having no pixels.
int ClampToInt(std::uint32_t v) {
    return v > std::uint32_t(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::optional<ImageHeader> PngHeader(std::span<const std::uint8_t> b) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || std::memcmp(&b[12], "IHDR", 4) != 0) return std::nullopt;
    // The signature takes bytes 0 to 7, the chunk length 8 to 11 and the name 12 to 15, so the
    // width starts at 16 and the height at 20. That is why 24 bytes are enough.
    return ImageHeader{ImageFormat::Png, ClampToInt(Be32(&b[16])), ClampToInt(Be32(&b[20]))};
}

// Walks from marker to marker, skipping segments by their length, until a start-of-frame segment
// gives the size. The caller has already matched FF D8 FF, so the walk starts at the second FF.
std::optional<ImageHeader> JpegHeader(std::span<const std::uint8_t> b) {
    std::size_t i = 2;
    while (i < b.size()) {
        if (b[i] != 0xFF) return std::nullopt;
        while (i < b.size() && b[i] == 0xFF) ++i;  // fill bytes
        if (i >= b.size()) return std::nullopt;
        const std::uint8_t marker = b[i++];
        // These markers stand alone, with no length after them, so the next marker follows
        // directly.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before a size
        if (i + 2 > b.size()) return std::nullopt;
        // The length counts its own two bytes, so anything below 2 is malformed. With i at 4 and a
        // length of 16, the next marker is expected at 20.
        const int length = Be16(&b[i]);
        if (length < 2) return std::nullopt;
        // Start-of-frame markers C0..CF, except DHT (C4), JPG (C8) and DAC (CC).
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            // From i the segment holds length (2 bytes), precision (1), height (2) and width (2).
            // Height comes before width, hence the offsets 3 and 5 and the seven bytes needed.
            if (i + 7 > b.size()) return std::nullopt;
            return ImageHeader{ImageFormat::Jpeg, Be16(&b[i + 5]), Be16(&b[i + 3])};
        }
        i += static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

// ---- libpng, which reports errors by longjmp: the functions holding setjmp keep only plain
// data, and every allocation is made by their callers beforehand.

struct PngError {
    char message[256] = "";
};

struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
};

// libpng requires that its error handler does not return. The jump lands in whichever function
// last called setjmp on this struct, and that function must still be running.
void PngOnError(png_structp png, png_const_charp message) {
    auto* e = static_cast<PngError*>(png_get_error_ptr(png));
    // The text is copied into the caller's struct, cut to 255 characters if longer, so it can
    // still be read after the png struct is destroyed.
    std::snprintf(e->message, sizeof e->message, "%s", message);
    png_longjmp(png, 1);
}

// A warning does not stop the decoding or encoding, and its text is dropped.
void PngOnWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* s = static_cast<PngSource*>(png_get_io_ptr(png));
    // The offset never passes the size, so the subtraction cannot wrap. With 100 bytes and the
    // offset at 90, a request for 20 exceeds the 10 left and ends the decoding.
    if (n > s->size - s->offset) png_error(png, "the file ends early");
    std::memcpy(out, s->data + s->offset, n);
    s->offset += n;
}

// Reads and checks the header chunks first, so a damaged header costs no pixel buffer.
bool ReadPngInfo(png_structp png, png_infop info, PngSource* source, int width, int height,
                 int channels) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, source, PngRead);
    png_set_user_limits(png, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height));
    png_read_info(png, info);
    // The caller sizes its buffer from the width and height passed in, so libpng has to agree with
    // them before any row is written.
    if (png_get_image_width(png, info) != png_uint_32(width) ||
        png_get_image_height(png, info) != png_uint_32(height))
        png_error(png, "the size changed after the header");
    const int type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    // The conversions from here on bring palette, grey and 16-bit pictures to eight-bit colour.
    // They depend on the type and depth stored in the file, which are read before any conversion
    // is requested.
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (depth == 16) png_set_strip_16(png);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (channels == 4) {
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        // Gives pictures without alpha a fully opaque fourth byte, placed after blue to match
        // ImageRgba.
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    } else if (type & PNG_COLOR_MASK_ALPHA) {
        png_set_strip_alpha(png);
    }
    png_set_interlace_handling(png);
    // Must follow all the conversion requests: it applies them to the info struct, so the row size
    // checked next is that of the converted rows.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != png_size_t(width) * png_size_t(channels))
        png_error(png, "unexpected row layout");
    return true;
}

// Sets its own jump target because the one in ReadPngInfo died when that function returned.
bool ReadPngRows(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

// Decodes into `channels` (3 or 4) bytes a pixel; the header has been checked against the limits.
bool DecodePngInto(std::span<const std::uint8_t> bytes, int width, int height, int channels,
                   std::vector<std::uint8_t>& out, std::string* error) {
    PngError pngError;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngError, PngOnError, PngOnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Also reached when only the info struct failed, in which case the png struct still has to
        // be freed.
        png_destroy_read_struct(&png, &info, nullptr);
        SetError(error, "out of memory");
        return false;
    }
    PngSource source{bytes.data(), bytes.size(), 0};
    bool ok = ReadPngInfo(png, info, &source, width, height, channels);
    if (ok) {
        // The pixels and row pointers are allocated here, outside the functions that call setjmp,
        // so an error jump skips no destructor. At width 100 and 3 channels, row 2 starts at byte
        // 600.
        out.assign(std::size_t(width) * height * channels, 0);
        std::vector<png_bytep> rows(height);
        for (int y = 0; y < height; ++y) rows[y] = &out[std::size_t(y) * width * channels];
        ok = ReadPngRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        SetError(error, std::string("corrupt PNG: ") + pngError.message);
        // Rows decoded before the error are discarded, so a failure leaves no partial picture.
        out.clear();
    }
    return ok;
}

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// The output is a vector in memory, so there is nothing to flush.
void PngFlush(png_structp) {}

bool WritePngPixels(png_structp png, png_infop info, const Image* image, png_bytep* rows,
                    std::vector<std::uint8_t>* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, PngWrite, PngFlush);
    // Eight-bit RGB without interlacing is exactly the layout of Image, so the rows go in
    // unconverted.
    png_set_IHDR(png, info, png_uint_32(image->width), png_uint_32(image->height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// ---- JPEG through SDL2_image, opened at the first one.

bool DecodeJpegInto(std::span<const std::uint8_t> bytes, int width, int height, int channels,
                    std::vector<std::uint8_t>& out, std::string* error) {
    std::string why;
    const JpegLibrary* jpeg = Jpeg(&why);
    if (!jpeg) {
        SetError(error, "no JPEG decoder: " + why);
        return false;
    }
    // The stream reads straight from `bytes` without copying. It is closed here whether or not the
    // loading worked.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = rw ? jpeg->loadJpeg(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!decoded) {
        SetError(error, std::string("corrupt JPEG: ") + SDL_GetError());
        return false;
    }
    // Both target formats name a byte order in memory, red first, whatever the machine's
    // endianness.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(
        decoded, channels == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(decoded);
    // The copy below trusts width and height, so a surface of another size would be read out of
    // bounds.
    if (!converted || converted->w != width || converted->h != height) {
        if (converted) SDL_FreeSurface(converted);
        SetError(error, "corrupt JPEG: the decoded size differs from the header");
        return false;
    }
    // Copied row by row because SDL may pad its rows: 5 pixels at 3 bytes make 15, while the pitch
    // can be 16. The output has no padding.
    const std::size_t rowBytes = std::size_t(width) * channels;
    out.resize(rowBytes * height);
    for (int y = 0; y < height; ++y)
        std::memcpy(
            &out[rowBytes * y],
            static_cast<const std::uint8_t*>(converted->pixels) + std::size_t(converted->pitch) * y,
            rowBytes);
    SDL_FreeSurface(converted);
    return true;
}

// The checked header of `bytes`, or nothing with the reason.
std::optional<ImageHeader> CheckedHeader(std::span<const std::uint8_t> bytes, std::string* error,
                                         const ImageLimits& limits) {
    auto header = ReadImageHeader(bytes);
    if (!header) {
        SetError(error, "not a PNG or JPEG picture, or cut short before its size");
        return std::nullopt;
    }
    if (!FitsLimits(header->width, header->height, limits, error)) return std::nullopt;
    return header;
}

// Width and height are filled in before decoding and stay set if it fails; the callers then drop
// the whole picture.
bool DecodeInto(std::span<const std::uint8_t> bytes, int channels, int& width, int& height,
                std::vector<std::uint8_t>& out, std::string* error, const ImageLimits& limits) {
    auto header = CheckedHeader(bytes, error, limits);
    if (!header) return false;
    width = header->width;
    height = header->height;
    if (header->format == ImageFormat::Png)
        return DecodePngInto(bytes, width, height, channels, out, error);
    return DecodeJpegInto(bytes, width, height, channels, out, error);
}

}  // namespace

std::optional<ImageHeader> ReadImageHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
        return PngHeader(bytes);
    // The third byte must already begin the next marker, which is where JpegHeader starts.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return JpegHeader(bytes);
    return std::nullopt;
}

bool FitsLimits(int width, int height, const ImageLimits& limits, std::string* error) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Tested first, so that the conversions to std::size_t below only see positive numbers.
    if (width <= 0 || height <= 0) {
        SetError(error, "the picture declares no pixels (" + size + ")");
        return false;
    }
    if (width > limits.maxSide || height > limits.maxSide) {
        SetError(error, "the picture is too large: " + size + " is more than " +
                            std::to_string(limits.maxSide) + " pixels on a side");
        return false;
    }
    // Counted at four bytes a pixel even when decoding to RGB. With the default limits 8192x8192
    // takes exactly 256 MiB and is still accepted, as only more than the limit is refused.
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
    if (bytes > limits.maxBytes) {
        SetError(error, "the picture is too large: " + size + " would take " +
                            std::to_string(bytes >> 20) + " MiB decoded, more than " +
                            std::to_string(limits.maxBytes >> 20) + " MiB");
        return false;
    }
    return true;
}

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error,
                                 const ImageLimits& limits) {
    Image image;
    if (!DecodeInto(bytes, 3, image.width, image.height, image.rgb, error, limits))
        return std::nullopt;
    return image;
}

std::optional<ImageRgba> DecodeImageRgba(std::span<const std::uint8_t> bytes, std::string* error,
                                         const ImageLimits& limits) {
    ImageRgba image;
    if (!DecodeInto(bytes, 4, image.width, image.height, image.rgba, error, limits))
        return std::nullopt;
    return image;
}

std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, std::string* error,
                               const ImageLimits& limits) {
    auto header = ReadImageHeader(bytes);
    // Unrecognised bytes pass through on purpose: DecodeImage refuses them with its own, more
    // precise reason.
    if (header && header->format != ImageFormat::Png) {
        SetError(error, "not a PNG picture");
        return std::nullopt;
    }
    return DecodeImage(bytes, error, limits);
}

std::optional<Image> DecodeImageFile(const std::filesystem::path& path, std::string* error,
                                     const ImageLimits& limits) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        SetError(error, "cannot read " + path.string() + ": " + ec.message());
        return std::nullopt;
    }
    // Here maxBytes bounds the file as stored, before a buffer of that size is allocated; the
    // decoded size is checked later from the header.
    if (size > limits.maxBytes) {
        SetError(error,
                 path.string() + " is too large a file (" + std::to_string(size >> 20) + " MiB)");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(size);
    std::ifstream in(path, std::ios::binary);
    // Fails if fewer bytes arrive than file_size reported. An empty file gets past this and is
    // refused by the header check.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        SetError(error, "cannot read " + path.string());
        return std::nullopt;
    }
    return DecodeImage(bytes, error, limits);
}

std::optional<std::vector<std::uint8_t>> EncodePng(const Image& image) {
    // The row pointers below are computed from width and height, so a shorter buffer would make
    // libpng read past its end.
    if (image.Empty() || image.rgb.size() != std::size_t(image.width) * image.height * 3)
        return std::nullopt;
    std::vector<png_bytep> rows(image.height);
    for (int y = 0; y < image.height; ++y)
        rows[y] = const_cast<png_bytep>(image.At(0, y));  // libpng only reads them
    std::vector<std::uint8_t> out;
    // Only a starting guess that saves reallocations; the vector grows when needed. A 1280x720
    // picture has 2764800 bytes of pixels and reserves 692224.
    out.reserve(image.rgb.size() / 4 + 1024);
    PngError pngError;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &pngError, PngOnError, PngOnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return std::nullopt;
    }
    const bool ok = WritePngPixels(png, info, &image, rows.data(), &out);
    png_destroy_write_struct(&png, &info);
    if (!ok) return std::nullopt;
    return out;
}

bool EncodePng(const Image& image, const std::filesystem::path& path) {
    auto bytes = EncodePng(image);
    if (!bytes) {
        Log::Error("cannot encode a " + std::to_string(image.width) + "x" +
                   std::to_string(image.height) + " picture for " + path.string());
        return false;
    }
    // In the same folder because rename cannot cross file systems. The process id keeps two
    // processes saving the same picture from sharing a temporary file.
    const std::filesystem::path temp =
        path.parent_path() /
        (std::string(".") + path.filename().string() + ".tmp-" + std::to_string(::getpid()));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("cannot write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    std::size_t written = 0;
    while (written < bytes->size()) {
        // write may take only part of the data, so the loop continues from what was accepted, and
        // a call interrupted by a signal is repeated.
        const ssize_t n = ::write(fd, bytes->data() + written, bytes->size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    // Flushed before the rename, so the final name does not come to point at data that has not
    // reached the disk.
    const bool complete = written == bytes->size() && ::fsync(fd) == 0;
    // Kept now because close may change errno.
    const int savedErrno = errno;
    ::close(fd);
    // The rename is tried only for a complete file. If it is the step that fails, errno holds its
    // reason; otherwise the saved value does.
    if (!complete || std::rename(temp.c_str(), path.c_str()) != 0) {
        Log::Error("cannot write " + path.string() + ": " +
                   std::strerror(complete ? errno : savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace Engine
