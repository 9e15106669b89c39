// The same scene run twice ends in the same place, to the bit: levels are proven by replaying
// their recorded solutions, which only works on a deterministic simulation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "physics_scene.hpp"

namespace Engine::PhysicsTest {
namespace {

// Terrain, a heap of mixed blocks, a trigger the blocks pass through and a car driving into it.
void BuildLevel(Scene& scene, float nudge) {
    Object* terrain = scene.world.CreateObject("terrain");
    std::vector<Vec2> points;
    for (int i = 0; i <= 40; ++i) {
        float x = -20 + static_cast<float>(i);
        points.push_back({x, 0.6f * std::sin(x * 0.4f)});
    }
    terrain->AddComponent<ChainCollider>()->SetPoints(points);
    scene.TriggerBox("star", {2, 2}, {1, 1})->AddComponent<ContactLog>();
    for (int i = 0; i < 12; ++i) {
        Vec2 at{-6 + static_cast<float>(i % 4) * 1.1f + (i == 5 ? nudge : 0),
                3 + static_cast<float>(i / 4) * 1.2f};
        Object* block = i % 3 == 0   ? scene.Ball("ball", at, 0.45f)
                        : i % 3 == 1 ? scene.Box("box", at, {0.8f, 0.8f})
                                     : scene.Body("slope", at, BodyType::Dynamic);
        if (i % 3 == 2)
            block->AddComponent<PolygonCollider>()->SetPoints(
                {{-0.5f, -0.4f}, {0.5f, -0.4f}, {0.5f, 0.4f}});
        block->AddComponent<ContactLog>();
    }
    MakeCar(scene, {-12, 1.5f}, -360, BodyType::Dynamic, 1.5f);
}

void HashTree(const Object& o, std::uint64_t& h) {
    auto mix = [&h](float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    mix(o.Position().x);
    mix(o.Position().y);
    mix(o.Rotation());
    for (const Object* child : o.Children()) HashTree(*child, h);
}

std::uint64_t RunAndHash(float nudge, int frames) {
    Scene scene;
    BuildLevel(scene, nudge);
    scene.Frames(frames);
    std::uint64_t h = 14695981039346656037ull;
    for (const Object* root : scene.world.Roots()) HashTree(*root, h);
    return h;
}

TEST(Determinism, TheSameSceneRunTwiceEndsInTheSameTransforms) {
    std::uint64_t first = RunAndHash(0, 600);
    EXPECT_EQ(RunAndHash(0, 600), first);
    // The hash does see the difference a run makes, and a millimetre at the start.
    EXPECT_NE(RunAndHash(0, 0), first);
    EXPECT_NE(RunAndHash(0.001f, 600), first);
}

}  // namespace
}  // namespace Engine::PhysicsTest
