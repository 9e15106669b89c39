// Questions about the physics world: what is at a point, what a circle touches, what a ray meets.
#include <gtest/gtest.h>

#include "physics_scene.hpp"

namespace Engine::PhysicsTest {
namespace {

// No frame is run, so the colliders must be found as soon as they are created. Along x, `low`
// covers -1 to 1, `high` -0.5 to 1.5 and `zone` -2 to 2.
TEST(Queries, OverlapPointFindsTheNewestColliderThere) {
    Scene scene({0, 0});
    Object* low = scene.Box("low", {0, 0}, {2, 2}, BodyType::Static);
    Object* high = scene.Box("high", {0.5f, 0}, {2, 2}, BodyType::Static);
    Object* zone = scene.TriggerBox("zone", {0, 0}, {4, 4});
    scene.Ground(-5);
    EXPECT_EQ(scene.physics->OverlapPoint({0, 0}), zone->GetComponent<Collider>());
    // Passing false leaves triggers out; of the two boxes that remain at the origin, the one made
    // later wins.
    EXPECT_EQ(scene.physics->OverlapPoint({0, 0}, false), high->GetComponent<Collider>());
    // Left of the edge of `high` at -0.5, so only `low` is solid here.
    EXPECT_EQ(scene.physics->OverlapPoint({-0.8f, 0}, false), low->GetComponent<Collider>());
    EXPECT_EQ(scene.physics->OverlapPoint({-1.9f, 0}), zone->GetComponent<Collider>());
    EXPECT_EQ(scene.physics->OverlapPoint({0, -5}), nullptr) << "a chain holds no points";
    EXPECT_EQ(scene.physics->OverlapPoint({std::nanf(""), 0}), nullptr);
}

TEST(Queries, OverlapCircleListsTheRigidbodiesInReach) {
    Scene scene({0, 0});
    Object* near = scene.Ball("near", {1, 0}, 0.5f);
    Object* edge = scene.Box("edge", {0, 3.4f}, {1, 1}, BodyType::Static);  // its side at 2.9
    // Its nearest point is at x = 4.5, outside the radius of 3.
    scene.Ball("far", {5, 0}, 0.5f);
    Object* car = scene.Body("car", {-4, 0}, BodyType::Dynamic);
    Object* part = scene.world.CreateObject("part", car);
    // This puts the part at x = -2 in the world. The car's own origin at -4 is out of reach and
    // has no collider, so only the part can bring it into the list.
    part->SetLocalPosition({2, 0});  // reaches in as a part of the car
    part->AddComponent<CircleCollider>()->SetRadius(0.5f);
    part->AddComponent<CircleCollider>()->SetRadius(0.4f);  // twice, listed once
    scene.TriggerBox("zone", {0, 0}, {1, 1});               // no Rigidbody: not listed
    std::vector<Rigidbody*> found = scene.physics->OverlapCircle({0, 0}, 3);
    // The vectors are compared in order: the bodies are expected in the order they were created.
    EXPECT_EQ(found, (std::vector<Rigidbody*>{near->GetComponent<Rigidbody>(),
                                              edge->GetComponent<Rigidbody>(),
                                              car->GetComponent<Rigidbody>()}));
    EXPECT_TRUE(scene.physics->OverlapCircle({0, 0}, 0).empty());
}

TEST(Queries, RaycastStopsAtTheNearestSolid) {
    Scene scene({0, 0});
    // The zone covers x from 1.5 to 2.5 and comes first on the ray, yet a plain Raycast passes
    // through it and meets `near` at 5 - 1 = 4.
    scene.TriggerBox("zone", {2, 0}, {1, 1});
    scene.Box("near", {5, 0}, {2, 2}, BodyType::Static);
    scene.Box("far", {9, 0}, {2, 2}, BodyType::Static);
    auto hit = scene.physics->Raycast({0, 0}, {20, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider->Owner().Name(), "near");
    EXPECT_NEAR(hit->Point.x, 4, 0.02f);
    EXPECT_NEAR(hit->Distance, 4, 0.02f);
    // The normal points out of the surface, back towards the start of the ray.
    EXPECT_NEAR(hit->Normal.x, -1, 1e-4f);
    auto withTriggers = scene.physics->Raycast({0, 0}, {20, 0}, true);
    ASSERT_TRUE(withTriggers);
    EXPECT_EQ(withTriggers->Collider->Owner().Name(), "zone");
    // The boxes reach up to y = 1, so a ray at y = 3 passes over them.
    EXPECT_FALSE(scene.physics->Raycast({0, 3}, {20, 3}));
    EXPECT_FALSE(scene.physics->Raycast({1, 1}, {1, 1})) << "no direction";
}

}  // namespace
}  // namespace Engine::PhysicsTest
