// A level as the Level scene plays it: the car and the items put back after a run, the tally of
// saved and new stars, and what the finish pays and records.
#include <gtest/gtest.h>

#include "core/scenes/switcher_scene.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/app/runner.hpp"
#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/scene/scene_system.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/base_star.hpp"
#include "level/button_move.hpp"
#include "level/car_engine.hpp"
#include "level/finish.hpp"
#include "level/level.hpp"
#include "level/level_block.hpp"
#include "level/level_config.hpp"
#include "level/window_win.hpp"
#include "platform/analytics_service.hpp"
#include "support/temp_folder.hpp"

namespace {

using State = Level::State;

// Each test calls Open first, which starts the real game on one level, and then drives it by
// registering the level's events directly instead of steering the car to stars and finish.
class LevelPlay : public ::testing::Test {
protected:
    void Open(int number) {
        // The level is chosen through the launch options, so this must be set before the runner
        // starts and loads the scene.
        Engine::LaunchOptions::Set("level", std::to_string(number));
        Engine::RunOptions options;
        options.headless = true;
        options.scene = "Level";
        options.width = 960;
        options.height = 540;
        options.dataDir = folder / "data";
        runner = std::make_unique<Engine::Runner>(options);
        ASSERT_TRUE(runner->Start()) << runner->Error();
        layout = World().FindComponent<LevelConfig>();
        ASSERT_NE(layout, nullptr);
        Frames(2);
    }
    // The runner is ended here, while the temporary data folder it was given still exists.
    void TearDown() override { runner.reset(); }
    Engine::World& World() { return runner->GetWorld(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runner->Frame();
    }
    // Registering only queues the event; the reactions run in the frames that follow, so a test
    // can look at the result as soon as this returns.
    void Switch(State mode) {
        Level::EventSwitchMode.Register(mode);
        Frames(2);
    }
    // The argument is an index into layout->Stars() and must be within it. The same index is what
    // the tally and the saved record hold.
    void Collect(int star) {
        BaseStar::EventCollected.Register(layout->Stars()[star]);
        Frames(1);
    }
    Engine::Object& Car() { return layout->Car()->Owner(); }

    Tests::TempFolder folder;
    std::unique_ptr<Engine::Runner> runner;
    LevelConfig* layout = nullptr;
};

TEST_F(LevelPlay, AfterARunTheCarAndEveryItemAreBackWhereTheyStood) {
    Open(4);
    Engine::Vec2 carStart = Car().Position();
    // A crate put high above the road in Edit mode, where it stays until the run.
    Engine::Object* crate =
        Engine::Template::Load("blocks/box_0.json")->Instantiate(World(), layout->Items(), {-5, 2});
    Frames(2);
    // The place is read back from the world, because the point given to Instantiate is local to
    // the Items object.
    Engine::Vec2 crateStart = crate->Position();
    Switch(State::Game);
    // Ninety frames are 1.5 seconds, ample for a drop of more than one unit. The drop is checked
    // so that the return to Edit has something to undo.
    Frames(90);
    EXPECT_LT(crate->Position().y, crateStart.y - 1) << "it fell in the run";
    Switch(State::Edit);
    EXPECT_NEAR(crate->Position().x, crateStart.x, 1e-3);
    EXPECT_NEAR(crate->Position().y, crateStart.y, 1e-3);
    EXPECT_NEAR(crate->Rotation(), 0, 1e-3);
    EXPECT_NEAR(Car().Position().x, carStart.x, 1e-3);
    EXPECT_NEAR(Car().Position().y, carStart.y, 1e-3);

    // A block placed after the run is left where it is by the next return to Edit.
    Engine::Object* late =
        Engine::Template::Load("blocks/box_0.json")->Instantiate(World(), layout->Items(), {-3, 1});
    Frames(1);
    // The level is already in Edit and no run lies between, so this repeats the return without a
    // new start place for any item. The block must stay at (-3, 1).
    Switch(State::Edit);
    EXPECT_NEAR(late->Position().x, -3, 1e-3);
    EXPECT_NEAR(late->Position().y, 1, 1e-3);
}

TEST_F(LevelPlay, SavedStarsAreGhostsAndTheTallyPutsThemFirst) {
    Open(3);
    // The record is changed after the level has opened, so Edit is asked for again to make the
    // stars take up the saved list.
    Game::LevelData()->CollectedStars = {0, 2};
    Switch(State::Edit);
    const auto& stars = layout->Stars();
    EXPECT_TRUE(stars[0]->Ghost());
    EXPECT_FALSE(stars[1]->Ghost());
    EXPECT_TRUE(stars[2]->Ghost());

    Switch(State::Game);
    Collect(0);  // a ghost earns nothing again
    Collect(1);
    Collect(1);  // twice in one run counts once
    // The tally begins as the saved 0, 2. Star 0 is already in it, star 1 is added at the end, and
    // its second report changes nothing.
    EXPECT_EQ(layout->CollectedStars(), (std::vector<std::int32_t>{0, 2, 1}));
    // Back to Edit in the middle of a run and on again: the tally restarts from the saved list.
    Switch(State::Edit);
    Switch(State::Game);
    // Star 1 was never brought to the finish, so it is not in the saved list and drops out.
    EXPECT_EQ(layout->CollectedStars(), (std::vector<std::int32_t>{0, 2}));
}

TEST_F(LevelPlay, TheFirstArrivalPaysTheNewStarsAndTheBonusAndIsRecorded) {
    // The recent events are held statically and would otherwise still include those of earlier
    // tests.
    Platform::AnalyticsService::Reset();
    Open(3);
    // A reference, not a copy, so the checks after the finish read what the game has written into
    // its own record.
    LevelData& record = *Game::LevelData();
    record.CollectedStars = {3};
    Switch(State::Edit);
    EXPECT_EQ(record.CountStars, 4) << "written when the level opened";
    Switch(State::Game);
    LevelBlock::EventAddBonus.Register(7);  // bonus reported in an abandoned run does not count
    Switch(State::Edit);
    Switch(State::Game);
    Collect(0);
    Collect(1);
    LevelBlock::EventAddBonus.Register(2);
    Frames(1);
    // The balance is read just before the arrival, so the difference is what the finish alone
    // pays.
    const int before = Game::Nuts();
    Finish::EventCome.Register();
    Finish::EventCome.Register();  // the car's body again: ignored
    Frames(2);
    // The 2 is the bonus of this run, without the 7 of the abandoned one. Two stars are paid, 0
    // and 1, as star 3 was saved before. At a factor of 10 this would be 2 + 20 = 22.
    const int paid = 2 + 2 * Game::FactorNutsForStar();
    EXPECT_EQ(Game::Nuts(), before + paid);
    EXPECT_TRUE(record.Completed);
    // The saved star stays first and the new ones follow in the order they were collected.
    EXPECT_EQ(record.CollectedStars, (std::vector<std::int32_t>{3, 0, 1}));
    Engine::Object* window = World().Find("WindowWin");
    ASSERT_NE(window, nullptr);
    auto* amount = window->GetComponentInChildren<Engine::Text>();
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->GetText(), "+" + std::to_string(paid));
    ASSERT_FALSE(Platform::AnalyticsService::Recent().empty());
    // The key is matched letter for letter, spelling included, so renaming it in the event breaks
    // this check.
    EXPECT_NE(Platform::AnalyticsService::Recent().back().find("\"Firts time\":true"),
              std::string::npos)
        << Platform::AnalyticsService::Recent().back();

    // OK closes the window; when its animation has ended the game goes back to the map.
    window->Find("Panel/Ok")->GetComponent<Engine::Button>()->Click();
    // At 60 frames a second this is four seconds, which has to cover the closing animation and the
    // change of scene.
    Frames(240);
    EXPECT_EQ(World().GetSystem<Engine::SceneSystem>()->ActiveScene(), "Map");
}

TEST_F(LevelPlay, FinishingACompletedLevelWithNothingNewPaysNothingAndHidesTheBonus) {
    Platform::AnalyticsService::Reset();
    Open(1);
    LevelData& record = *Game::LevelData();
    // Completed is set before the run, so this arrival is reported as not the first. Both saved
    // stars stay uncollected, which leaves nothing to pay.
    record.Completed = true;
    record.CollectedStars = {0, 1};
    Switch(State::Game);
    const int before = Game::Nuts();
    Finish::EventCome.Register();
    Frames(2);
    EXPECT_EQ(Game::Nuts(), before);
    Engine::Object* window = World().Find("WindowWin");
    ASSERT_NE(window, nullptr);
    // The window still opens when the pay is 0; only its bonus panel is inactive.
    EXPECT_FALSE(window->Find("Panel/Bonus")->ActiveSelf());
    EXPECT_NE(Platform::AnalyticsService::Recent().back().find("\"Firts time\":false"),
              std::string::npos);
}

TEST_F(LevelPlay, ACarThatFellOffTheWorldIsBackAtTheStartInEdit) {
    Open(1);
    Engine::Vec2 start = Car().Position();
    Switch(State::Game);
    Car().SetPosition({0, -9});  // down the gap and out of sight
    Frames(60);
    // After a second the car is still below the level, so nothing catches it or puts it back
    // during the run itself.
    EXPECT_LT(Car().Position().y, -9);
    Switch(State::Edit);
    EXPECT_NEAR(Car().Position().x, start.x, 1e-3);
    EXPECT_NEAR(Car().Position().y, start.y, 1e-3);
    // A second run shows that the car is held up by the road again, not just that its coordinates
    // were reset in Edit.
    Switch(State::Game);
    Frames(30);
    EXPECT_GT(Car().Position().y, -4) << "it stands on the road again";
}

TEST_F(LevelPlay, ACarOnItsRoofBesideABarrelAmongAPileOfBlocksComesBackInEdit) {
    // The capture starts before the level opens, so errors logged while loading count too.
    Engine::Log::Capture log;
    Open(4);
    Engine::Vec2 start = Car().Position();
    // The point is given in world terms, while Instantiate wants one local to Items, hence the
    // subtraction.
    auto place = [&](const char* path, Engine::Vec2 at) {
        return Engine::Template::Load(path)->Instantiate(World(), layout->Items(),
                                                         at - layout->Items()->Position());
    };
    Engine::Object* barrel = place("blocks/barrel_0.json", start + Engine::Vec2{1.6f, 0});
    // The weak reference turns empty when the barrel is destroyed, where the plain pointer would
    // be left dangling.
    Engine::Weak<Engine::Object> weakBarrel = barrel;
    // Sixty blocks anywhere: on the car, in the ground, on each other, beyond the band (those
    // go at their first drop, as a dropped block does).
    std::vector<Engine::Weak<Engine::Object>> pile;
    const char* kinds[] = {"blocks/box_0.json", "blocks/ball_1.json", "blocks/board_2.json",
                           "blocks/left_slope_0.json", "blocks/right_slope_2.json"};
    // The x runs from -8 to 7.93 in steps of 0.27, while y climbs from -3 to 1.29 and starts again
    // at block 40. Block 45, for example, is put at (4.15, -2.45).
    for (int i = 0; i < 60; ++i)
        pile.emplace_back(place(kinds[i % 5], {-8.0f + 0.27f * static_cast<float>(i),
                                               -3.0f + 0.11f * static_cast<float>(i % 40)}));
    Frames(2);
    // Blocks that are already gone are taken out before the positions are noted, because pile[i]
    // and before[i] must mean the same block to the end.
    std::erase_if(pile, [](const auto& b) { return !b; });
    // Enough blocks have to be left for the pile to be a real test of the return.
    ASSERT_GT(pile.size(), 30u);
    std::vector<Engine::Vec2> before;
    for (const auto& b : pile) before.push_back(b->Position());

    Switch(State::Game);
    // The car is turned over after the switch to Game, so this is part of the run and not the
    // start place that Edit restores.
    Car().SetPositionAndRotation(start + Engine::Vec2{0, 1}, 180);  // upside down
    for (int i = 0; i < 150; ++i) {
        // The press is registered anew before each frame, so the drive towards the barrel on the
        // right lasts 150 frames, or 2.5 seconds.
        ButtonMove::EventPress.Register(ButtonMove::Direction::Right);
        Frames(1);
    }
    EXPECT_FALSE(weakBarrel) << "the car set it off";

    Switch(State::Edit);
    EXPECT_NEAR(Car().Position().x, start.x, 1e-3);
    EXPECT_NEAR(Car().Position().y, start.y, 1e-3);
    EXPECT_NEAR(Car().Rotation(), 0, 1e-3);
    for (std::size_t i = 0; i < pile.size(); ++i) {
        // The assertion comes before the weak reference is used, as an empty one must not be
        // followed.
        ASSERT_TRUE(pile[i]) << "block " << i << " is kept through the run";
        EXPECT_NEAR(pile[i]->Position().x, before[i].x, 1e-3) << "block " << i;
        EXPECT_NEAR(pile[i]->Position().y, before[i].y, 1e-3) << "block " << i;
    }
    EXPECT_FALSE(weakBarrel) << "an exploded barrel is gone for good";
    // An error that leaves every position right would pass the checks above, so the log is
    // searched as well.
    EXPECT_FALSE(log.Contains("[error]") || log.Contains("[exception]"))
        << ::testing::PrintToString(log.Lines());
}

}  // namespace
