// Numbers after Culture::Ini are written and read with a '.' whatever locale was set before. A
// comma locale is built for the test with localedef when the machine has none installed.
#include "core/utils/culture.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

#include "core/utils/string_ext.hpp"
#include "engine/app/startup.hpp"
#include "support/temp_folder.hpp"

namespace Core {
namespace {

std::string Printed(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string Streamed(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// A German locale: the one installed, else one compiled into a temporary folder and found
// through LOCPATH. Empty when neither works.
class CommaLocale {
public:
    CommaLocale() {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
            if (Works(name)) {
                _name = name;
                return;
            }
        if (const char* old = std::getenv("LOCPATH")) _oldLocPath = old;
        std::string command = "localedef -i de_DE -f UTF-8 '" + (_folder / "de_DE.UTF-8").string() +
                              "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        ::setenv("LOCPATH", _folder.Path().c_str(), 1);
        _ownPath = true;
        if (Works("de_DE.UTF-8")) _name = "de_DE.UTF-8";
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, "C");
        if (!_ownPath) return;
        if (_oldLocPath.empty())
            ::unsetenv("LOCPATH");
        else
            ::setenv("LOCPATH", _oldLocPath.c_str(), 1);
    }
    const std::string& Name() const { return _name; }

private:
    static bool Works(const char* name) {
        bool works = std::setlocale(LC_NUMERIC, name) != nullptr;
        std::setlocale(LC_NUMERIC, "C");
        return works;
    }
    Tests::TempFolder _folder;
    std::string _name;
    std::string _oldLocPath;
    bool _ownPath = false;
};

// Decimal comma, for the C++ side without any installed locale.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

class CultureTest : public testing::Test {
protected:
    void TearDown() override { Culture::Ini(); }
};

TEST_F(CultureTest, StreamsWriteADecimalPointAfterIniWhateverGlobalLocaleWasSet) {
    std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    ASSERT_EQ(Streamed(1.5), "1,5") << "the comma locale took effect";
    Culture::Ini();
    EXPECT_EQ(Streamed(1.5), "1.5");
    std::istringstream in("2.25");
    double read = 0;
    in >> read;
    EXPECT_EQ(read, 2.25);
}

// As a library that calls setlocale(LC_ALL, "") would leave it. (Only the C library is set
// here: building a C++ locale from a LOCPATH locale leaks inside glibc, which the sanitizer
// build reports; the C++ side is the test above.)
TEST_F(CultureTest, TheCLibraryWritesAndReadsADecimalPointAfterIni) {
    CommaLocale comma;
    if (comma.Name().empty()) GTEST_SKIP() << "no comma locale and no localedef here";
    ASSERT_NE(std::setlocale(LC_ALL, comma.Name().c_str()), nullptr);
    ASSERT_EQ(Printed(1.5), "1,5") << "the comma locale took effect";
    ASSERT_EQ(std::strtod("2,25", nullptr), 2.25);
    EXPECT_EQ(StringExt::Format("{0}", 1.5), "1.5") << "Format never asks the locale";

    Culture::Ini();
    EXPECT_EQ(Printed(1.5), "1.5");
    EXPECT_EQ(std::strtod("2.25", nullptr), 2.25);
    EXPECT_EQ(std::stof("0.5"), 0.5f);
}

TEST_F(CultureTest, IniRunsAfterTheFirstScene) {
    auto names = Engine::Startup::Names(Engine::StartupPhase::AfterFirstScene);
    for (const char* name : {"Culture.Ini", "Logger.Ini", "TestVersion.Ini"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

}  // namespace
}  // namespace Core
