// The web library is opened at the first request: the system's opens with every function a
// request uses, and one that is missing or lacks them is refused with its name, not called.
#include "engine/web/curl_library.hpp"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(CurlLibraryTest, OpensTheSystemsLibraryAndRefusesOneMissingOrIncomplete) {
    const struct {
        const char* soname;
        bool opens;
        const char* said;  // in the reason, when refused
    } cases[] = {
        {"libcurl.so.4", true, ""},
        {"libnutty-no-such-web-library.so.9", false, "libnutty-no-such-web-library.so.9"},
        {"libz.so.1", false, "has no curl_global_init"},  // a real library, but not this one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname);
        CurlLibrary library;
        std::string error;
        EXPECT_EQ(OpenCurlLibrary(c.soname, library, &error), c.opens) << error;
        if (c.opens) {
            EXPECT_TRUE(library.easyInit && library.multiCleanup && library.easySetopt);
            continue;
        }
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_EQ(library.easyInit, nullptr) << "nothing of a refused library is kept";
    }
    std::string error;
    EXPECT_NE(Curl(&error), nullptr) << error;
}

}  // namespace
}  // namespace Engine
