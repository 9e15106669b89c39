/*
 * Checks how a mail address is built, escaped and handed to the system's opener. Some tests call
 * the text functions alone; the sending tests run the whole path from the mail asset through body
 * and escaping to the argument given to xdg-open. Escaped text is mostly decoded again and
 * compared with its source. The failures are provoked through PATH and the content root, which
 * belong to the whole process and have to be put back.
 */
#include "social/mail.hpp"

#include <gtest/gtest.h>

#include "core/utils/string_ext.hpp"
#include "engine/app/app_info.hpp"
#include "engine/data/content.hpp"
#include "engine/device/address_opener.hpp"
#include "engine/device/device_info.hpp"
#include "engine/diag/log.hpp"
#include "platform/localization.hpp"
#include "support/recording_program.hpp"

namespace {

using MailAsset = Mail::Mail;

// The text an escaped value stands for.
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign and two hex digits make one byte, so a Cyrillic letter in UTF-8 comes
        // back from two such groups. The 2 added here and the loop's own step skip all three
        // characters. A percent sign too near the end is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct EscapeCase {
    const char* url;
    const char* escaped;
};

class SmartEscape : public testing::TestWithParam<EscapeCase> {};

TEST_P(SmartEscape, EscapesEachPairOfTheQuery) {
    EXPECT_EQ(MailAsset::SmartEscapeURL(GetParam().url), GetParam().escaped);
}

// In these rows an "&" follows a kept pair whenever another piece came after it, even a dropped
// one, and does not follow a dropped pair. A plus sign becomes %2B and a line break %0A.
INSTANTIATE_TEST_SUITE_P(
    Table, SmartEscape,
    testing::Values(
        EscapeCase{"mailto:a@b.c", "mailto:a@b.c"},
        EscapeCase{"mailto:a@b.c?subject=About Nutty", "mailto:a@b.c?subject=About%20Nutty"},
        EscapeCase{"mailto:a@b.c?subject=x&body=two words",
                   "mailto:a@b.c?subject=x&body=two%20words"},
        // A pair without "=" is dropped; when it is the last one the address ends with "&".
        EscapeCase{"mailto:a@b.c?subject=x&lonely", "mailto:a@b.c?subject=x&"},
        EscapeCase{"mailto:a@b.c?lonely&subject=x", "mailto:a@b.c?subject=x"},
        // A value with a second "=" is dropped; pieces after a second "?" go.
        EscapeCase{"mailto:a@b.c?subject=a=b&body=c", "mailto:a@b.c?body=c"},
        EscapeCase{"mailto:a@b.c?subject=x?more", "mailto:a@b.c?subject=x"},
        EscapeCase{"mailto:a@b.c?body=line\nnext+1", "mailto:a@b.c?body=line%0Anext%2B1"}));

// With no dot the whole text is the name; with a dot at the very end nothing follows it and the
// name is empty.
TEST(MailAppName, IsThePackageIdentifiersLastPart) {
    EXPECT_EQ(MailAsset::AppName("games.nuttyroads.NuttyRoads"), "NuttyRoads");
    EXPECT_EQ(MailAsset::AppName("a.b"), "b");
    EXPECT_EQ(MailAsset::AppName("NoDots"), "NoDots");
    EXPECT_EQ(MailAsset::AppName("trailing."), "");
}

TEST(MailEscape, EveryTextComesBackWholeAndTheAddressStaysOpenable) {
    for (const char* text :
         {"plain", "two words", "quotes \" and ' here", "a & b = c ? d", "line one\nline two\r\n",
          "Привет, мир", "汽车 🚗", "100% + 5", "<tag> `tick` {brace} |pipe| \\back"}) {
        SCOPED_TRACE(text);
        const std::string escaped = MailAsset::Escape(text);
        EXPECT_EQ(Unescape(escaped), text);
        // A raw plus sign is ruled out as well, since some programs read it as a space.
        EXPECT_EQ(escaped.find('+'), std::string::npos);
        EXPECT_EQ(escaped.find(' '), std::string::npos);
        EXPECT_TRUE(Engine::IsOpenableAddress("mailto:team@example.org?body=" + escaped,
                                              {Engine::AddressScheme::Mailto}));
    }
}

class MailSend : public testing::Test {
protected:
};

TEST_F(MailSend, TheBodyCarriesTheDetailsBetweenTwoRulesAboveThePlaceToWrite) {
    MailAsset asset;
    asset.mail = "team@example.org";
    asset.currentBundleVersion = 7;
    const std::string body = MailAsset::Body(asset, "NuttyRoads");
    const std::string rule(39, '-');
    // The expected text asks the engine for version, model, system and memory, so it fits whatever
    // machine runs the test.
    const std::string expected =
        "\n" + rule + "\n" + Core::StringExt::Locale("dontRemove") +
        "\nappName:NuttyRoads\nPlatform:Linux\nVersion:" + std::string(Engine::AppVersion()) +
        "\nBundleVersion:7\nModel:" + Engine::DeviceModel() +
        "\nOperation system:" + Engine::OperatingSystem() +
        "\nMemorySize:" + std::to_string(Engine::MemoryMegabytes()) + "\n" + rule + "\n" +
        Core::StringExt::Locale("enterMessage") + ":\n";
    EXPECT_EQ(body, expected);
    EXPECT_GT(Engine::MemoryMegabytes(), 0);
}

TEST_F(MailSend, OpensTheMailtoAddressAsTheOpenersOneArgument) {
    Tests::RecordingProgram opener("xdg-open");
    ASSERT_TRUE(MailAsset::Send());  // the shipped "Mail" asset
    const auto args = opener.Arguments();
    ASSERT_TRUE(args.has_value());
    // One argument means that nothing split the address on its way to the opener.
    ASSERT_EQ(args->size(), 1u);
    const std::string& address = args->front();
    const std::string prefix = "mailto:hello@nuttyroads.example?subject=";
    ASSERT_EQ(address.rfind(prefix, 0), 0u) << address;
    // An ampersand inside the subject would be escaped, so the first match is the separator
    // itself.
    const std::size_t body = address.find("&body=");
    ASSERT_NE(body, std::string::npos);
    EXPECT_EQ(Unescape(address.substr(prefix.size(), body - prefix.size())),
              "About " + MailAsset::AppName(Engine::PackageIdentifier()));
    MailAsset shipped;
    shipped.mail = "hello@nuttyroads.example";
    shipped.currentBundleVersion = 1;
    // The 6 is the length of "&body="; everything after it is the body.
    EXPECT_EQ(Unescape(address.substr(body + 6)),
              MailAsset::Body(shipped, MailAsset::AppName(Engine::PackageIdentifier())));
}

TEST_F(MailSend, WithoutAnOpenerOrAnAssetNothingOpensAndTheLogSaysWhy) {
    {
        Tests::TempFolder emptyBin;
        // Copied, because the setenv that follows may invalidate what getenv returned. With PATH
        // naming an empty folder, xdg-open cannot be found.
        const std::string oldPath = std::getenv("PATH");
        ::setenv("PATH", emptyBin.Path().c_str(), 1);
        Engine::Log::Capture log;
        EXPECT_FALSE(MailAsset::Send());
        ::setenv("PATH", oldPath.c_str(), 1);
        EXPECT_TRUE(log.Contains("xdg-open"));
    }
    Tests::TempFolder content;
    const std::filesystem::path root = Engine::Content::Root();
    // An empty folder as the content root leaves the mail asset without its file, so Send fails
    // before there is an address to open.
    Engine::Content::SetRoot(content.Path());
    Engine::Log::Capture log;
    EXPECT_FALSE(MailAsset::Send());
    Engine::Content::SetRoot(root);
    EXPECT_TRUE(log.Contains("config/Mail.json"));
}

}  // namespace
