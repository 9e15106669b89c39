// libcurl, opened at the first web request rather than with the game: it and the TLS, LDAP, SSH
// and Kerberos libraries under it are some thirty shared libraries, whose loading and symbol
// binding before the first frame took a tenth of the game's start-up, for a feed fetched later
// if at all. Used only inside engine/web.
#pragma once

#include <curl/curl.h>

#include <string>

namespace Engine {

struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

// Opens the library `soname` and finds every function above in it; false with the reason
// (the library or the first missing function named) when it cannot. The library stays open.
bool OpenCurlLibrary(const char* soname, CurlLibrary& out, std::string* error);

// The system's libcurl, opened and initialised once for the process; null, with the reason in
// `error`, when it cannot be.
const CurlLibrary* Curl(std::string* error);

}  // namespace Engine
