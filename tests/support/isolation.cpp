/*
 * Puts the process-wide state back to its starting point before each test of a program. A listener
 * added to GoogleTest before main resets the engine and then runs the functions that
 * ResetBeforeEachTest objects have put in one shared list. This happens before the test's fixture
 * is built, so whatever a fixture sets up afterwards stays in place for its test.
 */
#include "support/isolation.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/app_info.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/app/startup.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/data/content.hpp"
#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/kvstore/prefs.hpp"

namespace Tests {
namespace {

// The list is a local static because it is filled by static objects in other source files, whose
// order of construction is not fixed; the first call creates it, whichever object that comes from.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

void ResetEngine() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    Engine::Log::SetFilter(Engine::Log::Level::Info);
    Engine::Log::SetQuiet(false);
    Engine::Log::SetFile({});
    Engine::LaunchOptions::ClearValues();
    Engine::Startup::ClearFailure();
    Engine::Prefs::Close();  // empty and in memory again
    Engine::SetDataFolder({});
    Engine::Content::SetRoot(NR_CONTENT_DIR);
    // The caches are emptied so that nothing loaded from one test's own content folder is found by
    // the next test.
    Engine::Template::ClearCache();
    Engine::Sprite::ClearCache();
    Engine::AudioClip::ClearCache();
}

// CI installs everything every test needs, so a test that skips there shows a missing step.
bool InCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

class Isolation : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        ResetEngine();
        // The added resets run after the engine's, so they already work with a closed store and
        // the default content folder.
        for (const auto& reset : Resets()) reset();
    }
    void OnTestEnd(const testing::TestInfo& test) override {
        if (InCi() && test.result()->Skipped())
            ADD_FAILURE() << "skipped in CI (CI=true), where every test must run: "
                          << "the set-up misses something this test needs";
    }
};

// Added while static objects are made, before main: every test program gets it.
const bool added = [] {
    // GoogleTest takes ownership of an appended listener and deletes it itself.
    testing::UnitTest::GetInstance()->listeners().Append(new Isolation);
    return true;
}();

}  // namespace

ResetBeforeEachTest::ResetBeforeEachTest(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

}  // namespace Tests
