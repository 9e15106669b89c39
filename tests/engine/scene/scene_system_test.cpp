// Scene loads: read in the background, switched at a frame start, kept objects survive.
#include "engine/scene/scene_system.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "engine/content_fixture.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

// Each test starts with three scene files: two that load and one, Bad, whose root names a
// component type the load fails on. The world takes ownership of the SceneSystem, so scenes is a
// borrowed pointer.
class SceneSystemTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        Write("scenes/One.json", R"({"name": "OneRoot", "children": [{"name": "Inside"}]})");
        Write("scenes/Two.json", R"({"name": "TwoRoot"})");
        Write("scenes/Bad.json", R"({"components": [{"type": "Missing"}]})");
        scenes = static_cast<SceneSystem*>(world.AddSystem(std::make_unique<SceneSystem>()));
    }
    // Frames until the load is done (the background read takes a moment).
    void FinishLoad(const std::shared_ptr<const SceneLoad>& load) {
        // Up to 500 frames with 2 ms pauses gives the background read about a second at least, and
        // a load that never ends fails the test instead of hanging it.
        for (int i = 0; i < 500 && !load->done; ++i) {
            world.RunFrame(1.0 / 60);
            if (!load->done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A fatal assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(load->done);
    }
    World world;
    SceneSystem* scenes = nullptr;
};

TEST_F(SceneSystemTest, ANewSceneReplacesTheOldOneExceptKeptObjects) {
    ASSERT_TRUE(scenes->LoadNow(world, "One"));
    Object* kept = world.CreateObject("Pump");
    world.KeepAcrossScenes(kept);
    std::vector<std::string> loaded;
    scenes->SetOnLoaded([&](const std::string& name) { loaded.push_back(name); });

    auto load = scenes->LoadAsync("Two");
    // No frame has run since the request, so the old scene must still be whole here.
    EXPECT_FALSE(load->done) << "never switched inside the request";
    EXPECT_TRUE(world.Find("OneRoot"));
    FinishLoad(load);
    EXPECT_FALSE(load->failed);
    EXPECT_EQ(scenes->ActiveScene(), "Two");
    EXPECT_EQ(loaded, (std::vector<std::string>{"Two"}));
    EXPECT_FALSE(world.Find("OneRoot"));
    EXPECT_TRUE(world.Find("TwoRoot"));
    // The pointers are compared, so the object must have survived itself; a new one with the same
    // name would fail.
    EXPECT_EQ(world.Find("Pump"), kept);
}

TEST_F(SceneSystemTest, ABrokenOrMissingSceneLeavesTheCurrentOneInPlace) {
    ASSERT_TRUE(scenes->LoadNow(world, "One"));
    // Bad exists but cannot be built, Nowhere has no file. Either way the error must name the
    // path, such as scenes/Bad.json, and the scene loaded first must stay, children included.
    for (const char* name : {"Bad", "Nowhere"}) {
        auto load = scenes->LoadAsync(name);
        FinishLoad(load);
        EXPECT_TRUE(load->failed) << name;
        EXPECT_NE(load->error.find(std::string("scenes/") + name + ".json"), std::string::npos)
            << load->error;
        EXPECT_EQ(scenes->ActiveScene(), "One");
        EXPECT_TRUE(world.Find("OneRoot/Inside"));
    }
    std::string error;
    // A name that climbs out of the folder is refused, and one with a slash has already failed
    // when LoadAsync returns, with no frame run.
    EXPECT_FALSE(scenes->LoadNow(world, "../One", &error));
    EXPECT_NE(error.find("refused"), std::string::npos);
    EXPECT_TRUE(scenes->LoadAsync("a/b")->failed);
}

// A headless run awaits its loads: the switch comes at the very next frame however long the
// read takes, so a run on the simulated clock plays the same on a busy machine as on an idle one.
TEST_F(SceneSystemTest, AnAwaitedLoadSwitchesAtTheNextFrameHoweverLongTheReadTakes) {
    std::string big = R"({"name": "BigRoot", "children": [)";
    for (int i = 0; i < 20000; ++i) big += std::string(i ? "," : "") + R"({"name": "n"})";
    Write("scenes/Big.json", big + "]}");
    ASSERT_TRUE(scenes->LoadNow(world, "One"));
    scenes->SetLoadsAwaited(true);
    auto load = scenes->LoadAsync("Big");
    EXPECT_FALSE(load->done) << "never switched inside the request";
    world.RunFrame(1.0 / 60);
    EXPECT_TRUE(load->done);
    EXPECT_EQ(scenes->ActiveScene(), "Big");
    EXPECT_TRUE(world.Find("BigRoot"));
}

}  // namespace
}  // namespace Engine
