/*
 * Function pointers are looked up by name into a table, and Jpeg hands that table out only after
 * the library's own start-up has succeeded.
 */
#include "engine/image/jpeg_library.hpp"

#include "engine/device/shared_library.hpp"

namespace Engine {

bool OpenJpegLibrary(const char* soname, JpegLibrary& out, std::string* error) {
    SharedLibrary library(soname, "the JPEG library");
    // Filled apart from `out`, which keeps its old contents when Done reports a failure.
    JpegLibrary found;
    library.Find(found.init, "IMG_Init");
    library.Find(found.loadJpeg, "IMG_LoadJPG_RW");
    if (!library.Done(error)) return false;
    out = found;
    return true;
}

const JpegLibrary* Jpeg(std::string* error) {
    return OpenedOnce<JpegLibrary>(
        [](JpegLibrary& library, std::string& failure) {
            if (!OpenJpegLibrary("libSDL2_image-2.0.so.0", library, &failure)) return false;
            // IMG_Init returns a mask of the formats ready, so the JPG bit alone decides, whatever
            // other bits are set.
            if ((library.init(IMG_INIT_JPG) & IMG_INIT_JPG) != 0) return true;
            failure = "the JPEG library cannot start";
            return false;
        },
        error);
}

}  // namespace Engine
