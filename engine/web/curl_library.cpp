#include "engine/web/curl_library.hpp"

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

namespace Engine {

bool OpenCurlLibrary(const char* soname, CurlLibrary& out, std::string* error) {
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        if (error) {
            const char* why = dlerror();
            *error = std::string("the web library ") + soname + " cannot be loaded" +
                     (why ? std::string(": ") + why : std::string());
        }
        return false;
    }
    CurlLibrary found;
    bool complete = true;
    auto find = [&](auto& function, const char* name) {
        if (!complete) return;
        function =
            reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function) {
            complete = false;
            if (error) *error = std::string("the web library ") + soname + " has no " + name;
        }
    };
    find(found.globalInit, "curl_global_init");
    find(found.easyInit, "curl_easy_init");
    find(found.easySetopt, "curl_easy_setopt");
    find(found.easyGetinfo, "curl_easy_getinfo");
    find(found.easyStrerror, "curl_easy_strerror");
    find(found.easyCleanup, "curl_easy_cleanup");
    find(found.multiInit, "curl_multi_init");
    find(found.multiAddHandle, "curl_multi_add_handle");
    find(found.multiRemoveHandle, "curl_multi_remove_handle");
    find(found.multiPerform, "curl_multi_perform");
    find(found.multiInfoRead, "curl_multi_info_read");
    find(found.multiCleanup, "curl_multi_cleanup");
    if (!complete) {
        dlclose(library);
        return false;
    }
    out = found;
    return true;
}

const CurlLibrary* Curl(std::string* error) {
    static std::once_flag once;
    static CurlLibrary library;
    static bool ready = false;
    static std::string failure;
    std::call_once(once, [] {
        ready = OpenCurlLibrary("libcurl.so.4", library, &failure);
        if (ready && library.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            ready = false;
            failure = "the web library cannot start";
        }
    });
    if (!ready && error) *error = failure;
    return ready ? &library : nullptr;
}

}  // namespace Engine
