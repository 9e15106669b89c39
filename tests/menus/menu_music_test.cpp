// The menus' music as it ships: the main screen and the map share one list of two tunes, so the
// music goes on undisturbed between them; the car carousel has its own tune.
#include <gtest/gtest.h>

#include <string>

#include "audio/audio_controller.hpp"
#include "engine/audio/audio_channel.hpp"
#include "menus/menu_runner.hpp"

namespace {

class MenuMusic : public MenusTest::MenuRunner,
                  public ::testing::WithParamInterface<std::pair<const char*, const char*>> {
protected:
    std::string Music() {
        Engine::Object* controller = AudioController::Object();
        if (!controller) return "";
        auto channels = controller->GetComponents<Engine::AudioChannel>();
        if (channels.empty() || !channels.front()->Clip() || !channels.front()->IsPlaying())
            return "";
        return channels.front()->Clip()->Path();
    }
};

TEST_P(MenuMusic, TheSceneStartsItsTune) {
    const auto [scene, tune] = GetParam();
    StartGame(scene);
    ASSERT_TRUE(WaitForScene(scene));
    EXPECT_EQ(Music(), tune);
}

INSTANTIATE_TEST_SUITE_P(Scenes, MenuMusic,
                         ::testing::Values(std::pair{"Main", "sounds/music_menu.mid"},
                                           std::pair{"Map", "sounds/music_menu.mid"},
                                           std::pair{"Cars", "sounds/music_cars.mid"}),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
