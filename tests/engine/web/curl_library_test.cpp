// The web library is opened at the first request: the system's opens with every function a
// request uses (what a missing or incomplete library does is SharedLibrary's, tested there).
#include "engine/web/curl_library.hpp"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(CurlLibraryTest, TheSystemsLibraryOpensWithEveryFunctionARequestUses) {
    CurlLibrary library;
    std::string error;
    ASSERT_TRUE(OpenCurlLibrary("libcurl.so.4", library, &error)) << error;
    EXPECT_TRUE(library.globalInit && library.easyInit && library.easySetopt &&
                library.easyGetinfo && library.easyStrerror && library.easyCleanup &&
                library.multiInit && library.multiAddHandle && library.multiRemoveHandle &&
                library.multiPerform && library.multiInfoRead && library.multiCleanup);
    EXPECT_FALSE(OpenCurlLibrary("libz.so.1", library, &error)) << "a library, but not this one";
    EXPECT_NE(error.find("has no curl_global_init"), std::string::npos) << error;
    EXPECT_NE(Curl(&error), nullptr) << error;
}

}  // namespace
}  // namespace Engine
