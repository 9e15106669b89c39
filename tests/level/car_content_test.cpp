// The shipped cars: one configuration entry and one Level template per car, each template the car
// it says with a body and two motor-driven wheels that all count as the car, prices rising along
// the carousel, speeds of their own, and a first launch owning the free car and Premium.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/events/notifier_events.hpp"
#include "engine/data/template.hpp"
#include "engine/input/input.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/physics/wheel_joint.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/world/world.hpp"
#include "game/game.hpp"
#include "level/car_engine.hpp"
#include "level/part_car.hpp"

namespace {

// Gives each test a first launch: preferences wiped, the game initialised afresh, and an empty
// world with input, UI events and physics in which car templates can be instantiated. The tests
// look at the cars from two sides, the tables held by Game and the template paths read out of the
// Level scene file, and match them through the Car enum.
class ShippedCars : public ::testing::Test {
protected:
    void SetUp() override {
        // The wipe comes before Init, so the ownership test sees a first launch and not purchases
        // stored by an earlier test.
        Engine::Prefs::DeleteAll();
        Game::ResetForTests();
        std::string error;
        ASSERT_TRUE(Game::Init(&error)) << error;
        world.AddSystem(std::make_unique<Engine::InputSystem>());
        world.AddSystem(std::make_unique<Engine::EventSystem>());
        world.AddSystem(std::make_unique<Engine::Physics>());
    }
    void TearDown() override {
        // Events still queued go out before the game state is reset. The world is a member, so it
        // is still alive here and is destroyed only after this method.
        Core::NotifierEvents::DeliverPass();
        Game::ResetForTests();
        Engine::Prefs::DeleteAll();
    }

    // The car templates the Level scene chooses from.
    static std::vector<std::string> LevelCarTemplates() {
        // A scene that fails to load gives an empty list; the template test then fails in its
        // closing loop, once for each car.
        auto scene = Engine::Template::Load("scenes/Level.json");
        std::vector<std::string> paths;
        if (!scene) return paths;
        // Objects still to visit, used as a stack. The pointers lead into the loaded scene, which
        // has to stay alive for the whole walk.
        std::vector<const Engine::Json*> open{&scene->Root()};
        while (!open.empty()) {
            const Engine::Json& o = *open.back();
            open.pop_back();
            for (const auto& c : o.value("components", Engine::Json::array()))
                if (c.value("type", "") == "Level")
                    for (const auto& p : c["fields"]["_prefabsCar"]) paths.push_back(p);
            // Children are reached through find, which refers into the document itself; value()
            // would hand back a copy, and the pointers pushed here would dangle.
            if (auto children = o.find("children"); children != o.end())
                for (const auto& child : *children) open.push_back(&child);
        }
        return paths;
    }

    Engine::World world;
};

TEST_F(ShippedCars, EveryCarIsConfiguredInCarouselOrderWithRisingPrices) {
    const auto& cars = Game::CarsConfig();
    // Fatal on a mismatch, because the loop below indexes the table up to CarCount.
    ASSERT_EQ(cars.size(), static_cast<std::size_t>(CarCount));
    std::set<float> speeds;
    for (int i = 0; i < CarCount; ++i) {
        EXPECT_EQ(cars[i].Type(), static_cast<Car>(i));
        EXPECT_GT(cars[i].Speed(), 0) << CarName(cars[i].Type());
        EXPECT_TRUE(cars[i].Sound()) << CarName(cars[i].Type()) << " has no presentation sound";
        EXPECT_FALSE(cars[i].Desc().empty()) << CarName(cars[i].Type());
        // Equal speeds collapse into one entry of the set, so two cars sharing a speed leave it
        // smaller than the table.
        speeds.insert(cars[i].Speed());
        if (i > 0) {
            EXPECT_GT(cars[i].Cost(), cars[i - 1].Cost()) << CarName(cars[i].Type());
        }
    }
    EXPECT_EQ(cars[0].Cost(), 0u);
    EXPECT_EQ(speeds.size(), cars.size()) << "each car drives at its own speed";
}

// Comparing the two booleans catches both faults: a starting car that is not owned and any other
// car that is.
TEST_F(ShippedCars, AFirstLaunchOwnsTheFreeCarAndPremium) {
    for (const CarData& car : Game::CarsData())
        EXPECT_EQ(car.IsPurchased, car.Type == Car::RedMini || car.Type == Car::Premium)
            << CarName(car.Type);
}

TEST_F(ShippedCars, EveryCarHasATemplateWithABodyAndTwoDrivenWheels) {
    std::set<Car> seen;
    for (const std::string& path : LevelCarTemplates()) {
        SCOPED_TRACE(path);
        std::string error;
        auto t = Engine::Template::Load(path, &error);
        ASSERT_TRUE(t) << error;
        Engine::Object* car = t->Instantiate(world);
        ASSERT_TRUE(car);
        auto* engine = car->GetComponent<CarEngine>();
        ASSERT_TRUE(engine);
        // insert reports false when the car type is already there, which is how a repeated
        // template shows up.
        EXPECT_TRUE(seen.insert(engine->Type()).second) << "a second template for the same car";
        EXPECT_TRUE(car->GetComponent<Engine::Rigidbody>());
        EXPECT_TRUE(car->GetComponent<PartCar>());
        auto joints = car->GetComponents<Engine::WheelJoint>();
        ASSERT_EQ(joints.size(), 2u);
        for (Engine::WheelJoint* joint : joints) {
            Engine::Rigidbody* wheel = joint->ConnectedBody().Get();
            ASSERT_TRUE(wheel);
            EXPECT_EQ(wheel->Owner().Parent(), car);
            EXPECT_TRUE(wheel->Owner().GetComponent<PartCar>());
            EXPECT_GT(joint->MaxMotorTorque(), 0);
        }
        // Destroyed and flushed at once, so that the next template is instantiated without this
        // car in the world.
        world.Destroy(car);
        world.FlushDestruction();
    }
    // With the duplicate check above, this makes the match one template to one car.
    for (int c = 0; c < CarCount; ++c)
        EXPECT_TRUE(seen.count(static_cast<Car>(c)))
            << CarName(static_cast<Car>(c)) << " has no template in the Level scene";
}

}  // namespace
