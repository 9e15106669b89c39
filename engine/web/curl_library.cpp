/*
 * Looks up the libcurl functions by name at run time and hands out one shared table of pointers to
 * them. Curl supplies the opening step, which fills the table through OpenCurlLibrary and then
 * runs libcurl's global initialisation, so a caller given a table can make handles straight away.
 */
#include "engine/web/curl_library.hpp"

#include "engine/device/shared_library.hpp"

namespace Engine {

bool OpenCurlLibrary(const char* soname, CurlLibrary& out, std::string* error) {
    SharedLibrary library(soname, "the web library");
    // Filled apart from `out`, which is assigned only after Done reports success; a failed lookup
    // leaves the caller's table as it was.
    CurlLibrary found;
    library.Find(found.globalInit, "curl_global_init");
    library.Find(found.easyInit, "curl_easy_init");
    library.Find(found.easySetopt, "curl_easy_setopt");
    library.Find(found.easyGetinfo, "curl_easy_getinfo");
    library.Find(found.easyStrerror, "curl_easy_strerror");
    library.Find(found.easyCleanup, "curl_easy_cleanup");
    library.Find(found.multiInit, "curl_multi_init");
    library.Find(found.multiAddHandle, "curl_multi_add_handle");
    library.Find(found.multiRemoveHandle, "curl_multi_remove_handle");
    library.Find(found.multiPerform, "curl_multi_perform");
    library.Find(found.multiInfoRead, "curl_multi_info_read");
    library.Find(found.multiCleanup, "curl_multi_cleanup");
    if (!library.Done(error)) return false;
    out = found;
    return true;
}

const CurlLibrary* Curl(std::string* error) {
    return OpenedOnce<CurlLibrary>(
        [](CurlLibrary& library, std::string& failure) {
            if (!OpenCurlLibrary("libcurl.so.4", library, &failure)) return false;
            // Global initialisation has to come before the other libcurl calls, so it belongs to
            // opening.
            if (library.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK) return true;
            failure = "the web library cannot start";
            return false;
        },
        error);
}

}  // namespace Engine
