#include "support/isolation.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <utility>
#include <vector>

#include "engine/app/launch_options.hpp"
#include "engine/app/startup.hpp"
#include "engine/data/content.hpp"
#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"

namespace Tests {
namespace {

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
    Engine::Content::SetRoot(NR_CONTENT_DIR);
    Engine::Template::ClearCache();
}

class Isolation : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        ResetEngine();
        for (const auto& reset : Resets()) reset();
    }
};

// Added while static objects are made, before main: every test program gets it.
const bool added = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new Isolation);
    return true;
}();

}  // namespace

ResetBeforeEachTest::ResetBeforeEachTest(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

}  // namespace Tests
