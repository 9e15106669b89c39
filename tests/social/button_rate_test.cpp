// The rate button of the settings window opens the store page at once and ends the prompts.
#include "social/button_rate.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/template.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/world/world.hpp"
#include "social/rate_controller.hpp"
#include "support/recording_program.hpp"

namespace {

TEST(ButtonRate, TheSettingsWindowsRateButtonOpensTheStorePageAndEndsThePrompts) {
    Engine::Prefs::DeleteAll();
    Rate::RateController::ResetForTests();
    // The stored state goes in before Init. It has to make a prompt due, which the check after
    // Init confirms; otherwise the false after the click would prove nothing.
    Engine::Prefs::SetString("Rate",
                             R"({"IsRate":false,"Condition":{"_type":0,"_goal":1,"_value":4}})");
    Rate::RateController::Init();  // the shipped configuration
    ASSERT_TRUE(Rate::RateController::IsNeedRate());

    Engine::World world;
    // The window comes from its real template, so the test also covers the button's path and
    // component there.
    Engine::Object* window = Engine::Template::Load("ui/window_settings.json")->Instantiate(world);
    Engine::Object* button = window->Find("Panel/ButtonRate");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetComponent<Rate::ButtonRate>(), nullptr);
    // In place before the click, so that the recorder receives the address.
    Tests::RecordingProgram opener("xdg-open");
    button->GetComponent<Engine::Button>()->Click();
    EXPECT_EQ(opener.Arguments(),
              (std::vector<std::string>{"https://store.nuttyroads.example/app/nutty-roads"}));
    EXPECT_FALSE(Rate::RateController::IsNeedRate());
    EXPECT_TRUE(Rate::RateController::State().IsRate);
    // Controller state and preferences outlive the test, so both are cleared for the ones that
    // follow.
    Rate::RateController::ResetForTests();
    Engine::Prefs::DeleteAll();
}

}  // namespace
