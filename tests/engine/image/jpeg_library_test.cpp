// The JPEG decoder is opened at the first JPEG: the system's opens with both functions a decode
// uses (what a missing or incomplete library does is SharedLibrary's, tested there).
#include "engine/image/jpeg_library.hpp"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(JpegLibraryTest, TheSystemsLibraryOpensWithBothFunctionsADecodeUses) {
    JpegLibrary library;
    std::string error;
    ASSERT_TRUE(OpenJpegLibrary("libSDL2_image-2.0.so.0", library, &error)) << error;
    EXPECT_TRUE(library.init && library.loadJpeg);
    EXPECT_FALSE(OpenJpegLibrary("libz.so.1", library, &error)) << "a library, but not this one";
    EXPECT_NE(error.find("has no IMG_Init"), std::string::npos) << error;
    EXPECT_NE(Jpeg(&error), nullptr) << error;
}

}  // namespace
}  // namespace Engine
