#include "engine/image/jpeg_library.hpp"

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

namespace Engine {

bool OpenJpegLibrary(const char* soname, JpegLibrary& out, std::string* error) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        if (error) {
            const char* why = dlerror();
            *error = std::string("the JPEG library ") + soname + " cannot be loaded" +
                     (why ? std::string(": ") + why : std::string());
        }
        return false;
    }
    JpegLibrary found;
    bool complete = true;
    auto find = [&](auto& function, const char* name) {
        if (!complete) return;
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function) {
            complete = false;
            if (error) *error = std::string("the JPEG library ") + soname + " has no " + name;
        }
    };
    find(found.init, "IMG_Init");
    find(found.loadJpeg, "IMG_LoadJPG_RW");
    if (!complete) {
        dlclose(library);
        return false;
    }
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
