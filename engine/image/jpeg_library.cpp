#include "engine/image/jpeg_library.hpp"

#include <mutex>

#include "engine/device/shared_library.hpp"

namespace Engine {

bool OpenJpegLibrary(const char* soname, JpegLibrary& out, std::string* error) {
    SharedLibrary library(soname, "the JPEG library");
    JpegLibrary found;
    library.Find(found.init, "IMG_Init");
    library.Find(found.loadJpeg, "IMG_LoadJPG_RW");
    if (!library.Done(error)) return false;
    out = found;
    return true;
}

const JpegLibrary* Jpeg(std::string* error) {
    static std::once_flag once;
    static JpegLibrary library;
    static bool ready = false;
    static std::string failure;
    std::call_once(once, [] {
        ready = OpenJpegLibrary("libSDL2_image-2.0.so.0", library, &failure);
        if (ready && (library.init(IMG_INIT_JPG) & IMG_INIT_JPG) == 0) {
            ready = false;
            failure = "the JPEG library cannot start";
        }
    });
    if (!ready && error) *error = failure;
    return ready ? &library : nullptr;
}

}  // namespace Engine
