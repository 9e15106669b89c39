/*
 * Checks which addresses may be opened, and that an accepted address or a list of arguments
 * reaches the started program unchanged. A table tries each address against one allowed scheme at
 * a time. The later tests set up a RecordingProgram under the name of the real opener and read
 * back the arguments it received. Recorder and log capture are created before the call they
 * observe.
 */
#include "engine/device/address_opener.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/device/start_program.hpp"
#include "engine/diag/log.hpp"
#include "support/recording_program.hpp"

namespace {

using Engine::AddressScheme;

// Both flags false means the address is refused under either scheme. No row has both true, since
// an address has just one scheme.
struct AddressCase {
    const char* Address;
    bool Https;   // openable when only https is allowed
    bool Mailto;  // openable when only mailto is allowed
};

class OpenableAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(OpenableAddress, OnlyWellFormedAddressesOfAnAllowedSchemePass) {
    const AddressCase& c = GetParam();
    EXPECT_EQ(Engine::IsOpenableAddress(c.Address, {AddressScheme::Https}), c.Https) << c.Address;
    EXPECT_EQ(Engine::IsOpenableAddress(c.Address, {AddressScheme::Mailto}), c.Mailto) << c.Address;
}

// Several rows differ from an accepted one in a single point. A space passes as %20 but not raw,
// and a percent sign needs two hex digits, so %zz and %4 fail. Port 8443 passes while 99999999 is
// beyond the highest port, 65535. The scheme may be in capitals, but a user name before the host
// or a host starting with a hyphen is refused.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenableAddress,
    testing::Values(AddressCase{"https://example.org/app?id=nutty.roads&hl=en", true, false},
                    AddressCase{"HTTPS://Example.org", true, false},
                    AddressCase{"https://shop.example.org:8443/a%20b#top", true, false},
                    AddressCase{"https://[::1]:8080/x", true, false},
                    AddressCase{"https://127.0.0.1/promo", true, false},
                    AddressCase{"http://example.org", false, false},
                    AddressCase{"file:///etc/passwd", false, false},
                    AddressCase{"javascript:alert(1)", false, false},
                    AddressCase{"https://", false, false},
                    AddressCase{"https:///path", false, false},
                    AddressCase{"https://exa mple.org", false, false},
                    AddressCase{"https://example.org/$(touch x)`id`", false, false},
                    AddressCase{"https://example.org/\nsecond", false, false},
                    AddressCase{"https://user@evil.example/", false, false},
                    AddressCase{"https://-oProxyCommand=x", false, false},
                    AddressCase{"https://example.org:99999999/", false, false},
                    AddressCase{"https://example.org/%zz", false, false},
                    AddressCase{"https://example.org/%4", false, false},
                    AddressCase{"--help", false, false}, AddressCase{"", false, false},
                    AddressCase{"mailto:team@example.org?subject=Hi%20there&body=a%0Ab", false,
                                true},
                    AddressCase{"mailto:", false, false}, AddressCase{"mailto:-x", false, false},
                    AddressCase{"mailto:a@b.c?subject=two words", false, false}));

TEST(OpenableAddressLength, AVeryLongAddressIsRefused) {
    // The prefix is 20 characters long, so 8020 characters pass and 9020 do not; the limit itself
    // is left open between the two.
    EXPECT_TRUE(Engine::IsOpenableAddress("https://example.org/" + std::string(8000, 'a'),
                                          {AddressScheme::Https}));
    EXPECT_FALSE(Engine::IsOpenableAddress("https://example.org/" + std::string(9000, 'a'),
                                           {AddressScheme::Https}));
}

TEST(OpenAddress, HandsTheOpenerTheAddressAsItsOneArgument) {
    Tests::RecordingProgram opener("xdg-open");
    // The quotes and the semicolon would be changed or split off if the address went through a
    // shell.
    const std::string address = "https://example.org/app?id=nutty.roads&x='quoted';";
    ASSERT_TRUE(Engine::OpenAddress(address));
    const auto args = opener.Arguments();
    // Stops the test here when nothing was recorded, because the next check dereferences the
    // optional.
    ASSERT_TRUE(args.has_value()) << "the opener never ran";
    EXPECT_EQ(*args, std::vector<std::string>{address});
}

TEST(OpenAddress, ARefusedAddressStartsNothingAndIsLogged) {
    Tests::RecordingProgram opener("xdg-open");
    Engine::Log::Capture log;
    EXPECT_FALSE(Engine::OpenAddress("file:///home"));
    EXPECT_FALSE(Engine::OpenAddress("mailto:a@b.c"));  // mailto not allowed by default
    EXPECT_TRUE(log.Contains("refused"));
    // A program started by mistake would run on its own, so it gets 50 ms to leave a trace before
    // the recorder is asked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(opener.Ran());
}

TEST(StartProgram, AMissingProgramIsAFailureWithALogLine) {
    Engine::Log::Capture log;
    EXPECT_FALSE(Engine::StartProgram({"nutty-roads-no-such-program"}));
    // An empty list has no program name to start and must give a failure too.
    EXPECT_FALSE(Engine::StartProgram({}));
    EXPECT_TRUE(log.Contains("nutty-roads-no-such-program"));
}

TEST(StartProgram, ArgumentsWithShellCharactersArriveUnchanged) {
    Tests::RecordingProgram mail("xdg-email");
    // Quotes, shell operators, a line break and non-ASCII letters must each stay inside their own
    // argument.
    const std::vector<std::string> argv{"xdg-email", "--subject", "a \"b\" & c; $(d)\nline two",
                                        "--body", "Привет"};
    ASSERT_TRUE(Engine::StartProgram(argv));
    const auto args = mail.Arguments();
    ASSERT_TRUE(args.has_value());
    // The first element names the program, so the recorded arguments are compared with the rest.
    EXPECT_EQ(*args, std::vector<std::string>(argv.begin() + 1, argv.end()));
}

}  // namespace
