// A library opened when first needed: one that is missing, or lacks a function asked for, is
// refused with its name and the first function missing, and nothing of it is kept.
#include "engine/device/shared_library.hpp"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(SharedLibraryTest, OpensALibraryWithEveryFunctionAndRefusesOneMissingOrIncomplete) {
    using Crc = unsigned long (*)(unsigned long, const unsigned char*, unsigned);
    const struct {
        const char* soname;
        const char* second;  // the function asked for after crc32
        bool opens;
        const char* said;  // in the reason, when refused
    } cases[] = {
        {"libz.so.1", "adler32", true, ""},
        {"libnutty-no-such-library.so.9", "adler32", false,
         "the test library libnutty-no-such-library.so.9 cannot be loaded"},
        {"libz.so.1", "nutty_no_such_function", false,
         "the test library libz.so.1 has no nutty_no_such_function"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soname + std::string(" ") + c.second);
        SharedLibrary library(c.soname, "the test library");
        Crc crc = nullptr, second = nullptr;
        library.Find(crc, "crc32");
        library.Find(second, c.second);
        std::string error;
        EXPECT_EQ(library.Done(&error), c.opens) << error;
        if (c.opens) {
            ASSERT_TRUE(crc && second);
            EXPECT_EQ(crc(0, reinterpret_cast<const unsigned char*>("a"), 1), 0xe8b7be43u);
            continue;
        }
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_EQ(second, nullptr);
    }
}

// A library that cannot be opened is tried once: later callers get the first reason at once.
TEST(SharedLibraryTest, ALibraryOpenedOnceIsTriedOnceAndKeepsItsReason) {
    struct Library {
        int opened = 0;
    };
    static int tries = 0;
    auto refused = [](std::string* reason) {
        return OpenedOnce<Library>(
            [](Library&, std::string& failure) {
                ++tries;
                failure = "the test library cannot start";
                return false;
            },
            reason);
    };
    EXPECT_EQ(refused(nullptr), nullptr);
    std::string error;
    auto again = [&] {
        return OpenedOnce<Library>(
            [](Library& library, std::string&) {
                ++library.opened;
                return true;
            },
            &error);
    };
    const Library* opened = again();
    ASSERT_NE(opened, nullptr) << error;
    EXPECT_EQ(again(), opened) << "the same library, opened once";
    EXPECT_EQ(opened->opened, 1);
    std::string reason;
    EXPECT_EQ(refused(&reason), nullptr);
    EXPECT_EQ(reason, "the test library cannot start");
    EXPECT_EQ(tries, 1);
}

}  // namespace
}  // namespace Engine
