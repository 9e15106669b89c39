// The level map as it ships, in the headless game: the looks of the buttons from the progress
// record, the current level marked and brought to the middle, locked levels explained, the
// all-stars celebration exactly once, the coming-soon window counted, and maps of one and of
// two hundred levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/audio_controller.hpp"
#include "core/scenes/switcher_scene.hpp"
#include "engine/audio/audio_channel.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"
#include "game/game.hpp"
#include "menus/map.hpp"
#include "menus/menu_runner.hpp"
#include "platform/analytics_service.hpp"

namespace {

// Checks the level map against progress records made to measure. OpenAfter prepares a record in
// one run of the game, saves it and enters the map in a second run, so the map reads its state
// from the data folder as after a real restart. The helpers then read each button by its parts,
// counting from 0 while the labels count from 1. Buttons needs a live Map component, so it may be
// used only once the map scene is there.
class MapSceneTest : public MenusTest::MenuRunner {
protected:
    // The map with the record changed first by `prepare` (in a run of its own, saved).
    template <class Prepare>
    void OpenAfter(Prepare prepare, const std::filesystem::path& content = {}, bool settle = true) {
        // The first run exists only to let `prepare` change a loaded record. It uses the same
        // content as the second, so that the record has the same levels in both.
        StartGame("Main", "", content);
        prepare();
        Game::Save();
        const std::int32_t level = Game::Level();
        // The first game must be gone before the second starts on the same data folder.
        runner.reset();
        StartGame("Main", "", content);
        // Game.Level lives in memory only: the map is entered as from a finished level.
        Game::SetLevel(level);
        // Goes to the map by a scene switch, curtain included, instead of starting the game in it.
        SwitcherScene::EventSwitch.Register("Map");
        if (settle) {
            ASSERT_TRUE(WaitForScene("Map"));
            return;
        }
        // Only until the map has made its buttons: what happens from its start on is watched.
        for (int i = 0; i < 600 && !(World().FindComponent<Map>() && !Buttons().empty()); ++i)
            Frames(1);
        // The wait gives up after 600 frames, ten seconds; a map still without buttons then ends
        // the helper here.
        ASSERT_FALSE(Buttons().empty());
    }
    void Open() {
        OpenAfter([] {});
    }
    // The list belongs to the Map component of the current run. Do not keep the reference across a
    // reset of the runner or a change of scene.
    const std::vector<Engine::Weak<ButtonLevel>>& Buttons() {
        return World().FindComponent<Map>()->Levels();
    }
    Engine::Object& Button(int i) { return Buttons().at(i)->Owner(); }
    // A part that does not exist counts as not visible, the same as one that is switched off.
    bool Visible(int i, const char* part) {
        Engine::Object* o = Button(i).Find(part);
        return o && o->ActiveInHierarchy();
    }
    // Needs both signs, the grey back and the lock. A false answer therefore means only that at
    // least one of them is missing.
    bool Locked(int i) {
        return Button(i).Find("Back")->GetComponent<Engine::UiImage>()->Grey() &&
               Visible(i, "Lock");
    }
    // The marker is looked for only as the first child, so its place among the children is part of
    // what is checked.
    bool Marked(int i) {
        return !Button(i).Children().empty() &&
               Button(i).Children().front()->Name() == "CurrentMarker";
    }
    // A clip counts only while a channel of the audio controller is playing it, so ask soon after
    // the event that should start it.
    bool Sounding(const std::string& clip) {
        for (auto* c : AudioController::Object()->GetComponents<Engine::AudioChannel>())
            if (c->Clip() && c->Clip()->Path() == clip && c->IsPlaying()) return true;
        return false;
    }
    // Completes the first `count` levels in memory; OpenAfter does the saving. `count` must not
    // exceed the number of levels in the record.
    static void CompleteLevels(int count) {
        for (int i = 0; i < count; ++i) Game::LevelsData()[i].Completed = true;
    }
};

TEST_F(MapSceneTest, AFreshRecordOpensLevelOneAndLocksTheRest) {
    Open();
    const int n = static_cast<int>(Game::LevelsConfig().size());
    ASSERT_EQ(static_cast<int>(Buttons().size()), n) << "one button per configured level";
    EXPECT_FALSE(Locked(0));
    EXPECT_TRUE(Marked(0));
    EXPECT_FALSE(Visible(0, "Complete"));
    for (int i = 1; i < n; ++i) {
        EXPECT_TRUE(Locked(i)) << "level " << i + 1;
        EXPECT_FALSE(Marked(i));
    }
    EXPECT_EQ(Button(0).GetComponentInChildren<Engine::Text>()->GetText(), "1");
    EXPECT_EQ(Button(n - 1).GetComponentInChildren<Engine::Text>()->GetText(), std::to_string(n));
}

TEST_F(MapSceneTest, TheCurrentLevelStandsInTheMiddle) {
    // Nine completed levels are indices 0 to 8, so index 9 is the current one and index 10 the
    // first locked one.
    OpenAfter([] { CompleteLevels(9); });
    ASSERT_GE(Game::LevelsConfig().size(), 12u) << "the shipped map is long enough to scroll";
    EXPECT_TRUE(Marked(9));
    EXPECT_FALSE(Locked(9));
    EXPECT_TRUE(Locked(10));
    EXPECT_TRUE(Visible(8, "Complete"));
    Seconds(1);
    // 960 is half of the 1920 pixels of the screen's width; the second before it lets the scroll
    // come to rest.
    EXPECT_NEAR(Middle(&Button(9)).x, 960, 2);
}

// With no level left to play there is no current one, so nothing is marked and nothing pulls the
// scroll away from 0.
TEST_F(MapSceneTest, EveryLevelCompletedMarksNoneAndKeepsTheScroll) {
    OpenAfter([] { CompleteLevels(static_cast<int>(Game::LevelsData().size())); });
    for (int i = 0; i < static_cast<int>(Buttons().size()); ++i) {
        EXPECT_FALSE(Marked(i)) << i;
        EXPECT_FALSE(Locked(i)) << i;
        EXPECT_TRUE(Visible(i, "Complete")) << i;
    }
    auto* content = World().FindComponent<Engine::ScrollView>()->Content();
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, 0) << "the scene's own scroll";
}

TEST_F(MapSceneTest, ALockedLevelExplainsItselfAndStartsNothing) {
    Open();
    ASSERT_GE(Game::LevelsConfig().size(), 3u);
    // A known starting value: had the tap on the third button chosen its level, Game::Level()
    // would read 2 below.
    Game::SetLevel(0);
    Tap(Middle(Button(2).Find("Back")));
    Frames(1);
    EXPECT_TRUE(World().Find("WindowCompletePreviousLevelsFirst"));
    EXPECT_TRUE(Sounding("sounds/lock.wav"));
    EXPECT_EQ(Game::Level(), 0);
    Frames(1);
    EXPECT_FALSE(World().Find("Map/Canvas/Controls")) << "the map's controls wait for the window";
    Seconds(0.5);
    Press("WindowCompletePreviousLevelsFirst/Panel/ButtonOk");
    Seconds(0.6);
    EXPECT_FALSE(World().Find("WindowCompletePreviousLevelsFirst"));
    EXPECT_TRUE(World().Find("Map/Canvas/Controls"));
    // Level one always starts.
    Tap(Middle(Button(0).Find("Back")));
    EXPECT_TRUE(WaitForScene("Level"));
    EXPECT_EQ(Game::Level(), 0);
}

TEST_F(MapSceneTest, EveryStarIsCelebratedOnceAfterADelay) {
    // Does not settle, because the wait for the curtain would use up the delay before the
    // celebration that this test measures.
    OpenAfter(
        [] {
            CompleteLevels(1);
            LevelData& level = Game::LevelsData()[0];
            level.CountStars = 3;
            // Three different stars out of three, so the level counts as full.
            level.CollectedStars = {0, 1, 2};
            Game::SetLevel(0);
        },
        {}, false);
    EXPECT_TRUE(Visible(0, "Complete")) << "the completed look at once";
    EXPECT_FALSE(Visible(0, "FullComplete"));
    EXPECT_TRUE(Game::LevelsData()[0].ShowFullCompleted) << "saved before it shows";
    Seconds(1.3);
    EXPECT_TRUE(Visible(0, "FullComplete"));
    EXPECT_TRUE(Sounding("sounds/chime.wav"));
    // Next visit: the mark without the celebration.
    runner.reset();
    // The second visit reads the saved flag, so the mark is there after a few frames, without the
    // delay.
    StartGame("Map");
    Frames(2);
    EXPECT_TRUE(Visible(0, "FullComplete"));
    // The same wait as on the first visit, so a repeated celebration would have been heard by now.
    Seconds(1.3);
    EXPECT_FALSE(Sounding("sounds/chime.wav"));
}

TEST_F(MapSceneTest, SomeStarsMissingShowOnlyTheCompletedMark) {
    OpenAfter([] {
        CompleteLevels(1);
        Game::LevelsData()[0].CountStars = 3;
        Game::LevelsData()[0].CollectedStars = {1};
    });
    // Longer than the 1.3 seconds in which a full level celebrates, so a wrong celebration would
    // show.
    Seconds(1.5);
    EXPECT_TRUE(Visible(0, "Complete"));
    EXPECT_FALSE(Visible(0, "FullComplete"));
    EXPECT_FALSE(Game::LevelsData()[0].ShowFullCompleted);
}

TEST_F(MapSceneTest, EachCloseOfTheComingSoonWindowIsCounted) {
    Open();
    auto counted = [] {
        const auto& lines = Platform::AnalyticsService::Recent();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Click coming soon") != std::string::npos;
        });
    };
    for (const char* close : {"ButtonOk", "ButtonClose"}) {
        // Clicked through the component, since the sign stands after the last level and may be off
        // the screen, where a tap would not reach it.
        World()
            .Find("Map/Canvas/Scroll/Content/ComingSoon")
            ->GetComponent<Engine::Button>()
            ->Click();
        Seconds(0.5);
        // Counted with the window already open, so only the close itself can add the one line
        // expected.
        const auto before = counted();
        Press(std::string("WindowComingSoon/Panel/") + close);
        EXPECT_EQ(counted(), before + 1) << close;
        Seconds(0.5);
        EXPECT_FALSE(World().Find("WindowComingSoon"));
    }
}

// Builds a game configuration with `count` levels that all use the same level file. The comma goes
// before each entry but the first, so one level gives a list without any comma.
std::string LevelList(int count) {
    std::string config = R"({"_factorNutsForStar": 5, "_levels": [)";
    for (int i = 0; i < count; ++i)
        config += std::string(i ? "," : "") + "\"levels/level_01.json\"";
    config += R"(], "_cars": [{"_type": 0, "_speed": 600, "_cost": 0}],
        "_blocks": [{"_type": 0, "_cost": 0, "_bonus": 0}]})";
    return config;
}

TEST_F(MapSceneTest, OneLevelAndTwoHundredLevelsBothMakeAWholeMap) {
    for (int count : {1, 200}) {
        SCOPED_TRACE(count);
        runner.reset();
        // Each round gets its own data and content folder: the record of the first must not leak
        // into the second, and ContentWith cannot make its links where they already exist.
        dataName = "data-" + std::to_string(count);
        // Half the levels, rounded down, are completed: none of 1, so index 0 is marked, and 100
        // of 200, so index 100 is.
        OpenAfter([count] { CompleteLevels(count / 2); },
                  ContentWith({{"config/Game.json", LevelList(count)}},
                              "content-" + std::to_string(count)));
        ASSERT_EQ(static_cast<int>(Buttons().size()), count);
        EXPECT_TRUE(Marked(count / 2));
        Engine::Object* soon = World().Find("Map/Canvas/Scroll/Content/ComingSoon");
        ASSERT_NE(soon, nullptr);
        EXPECT_GT(soon->LocalPosition().x, Button(count - 1).LocalPosition().x)
            << "the coming-soon sign comes after the last level";
        Seconds(1);
        EXPECT_NEAR(Middle(&Button(count / 2)).x, count == 1 ? Middle(&Button(0)).x : 960, 2);
    }
}

}  // namespace
