// The JPEG decoder is opened at the first JPEG: the system's opens with both functions a decode
// uses, and one that is missing or lacks them is refused with its name, not called.
#include "engine/image/jpeg_library.hpp"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(JpegLibraryTest, OpensTheSystemsLibraryAndRefusesOneMissingOrIncomplete) {
    const struct {
        const char* soname;
        bool opens;
        const char* said;  // in the reason, when refused
    } cases[] = {
        {"libSDL2_image-2.0.so.0", true, ""},
        {"libnutty-no-such-image-library.so.9", false, "libnutty-no-such-image-library.so.9"},
        {"libz.so.1", false, "has no IMG_Init"},  // a real library, but not this one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname);
        JpegLibrary library;
        std::string error;
        EXPECT_EQ(OpenJpegLibrary(c.soname, library, &error), c.opens) << error;
        if (c.opens) {
            EXPECT_TRUE(library.init && library.loadJpeg);
            continue;
        }
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_EQ(library.loadJpeg, nullptr) << "nothing of a refused library is kept";
    }
    std::string error;
    EXPECT_NE(Jpeg(&error), nullptr) << error;
}

}  // namespace
}  // namespace Engine
