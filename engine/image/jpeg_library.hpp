// SDL2_image, opened at the first JPEG rather than with the game: it and the TIFF, WebP and JPEG
// libraries under it are a dozen shared libraries loaded and bound before the first frame, for
// the pictures of the cross-promotion feed, which come later if at all (the game's own art is
// SVG and PNG). Used only inside engine/image.
#pragma once

#include <SDL_image.h>

#include <string>

namespace Engine {

struct JpegLibrary {
    decltype(&IMG_Init) init = nullptr;
    decltype(&IMG_LoadJPG_RW) loadJpeg = nullptr;
};

// Opens the library `soname` and finds every function above in it; false with the reason
// (the library or the first missing function named) when it cannot. The library stays open.
bool OpenJpegLibrary(const char* soname, JpegLibrary& out, std::string* error);

// The system's SDL2_image, opened and started for JPEG once for the process; null, with the
// reason in `error`, when it cannot be.
const JpegLibrary* Jpeg(std::string* error);

}  // namespace Engine
