// The car selector as it ships, in the headless game: the row wraps round both ways, the car in
// the middle is the chosen one at once, buying spends exactly the price, the Premium car never
// offers itself for sale, the next button's hint stops for good, and bad records or content
// fall back to something a child can still play with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/app/launch_options.hpp"
#include "engine/kvstore/prefs.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_image.hpp"
#include "game/game.hpp"
#include "level/car_engine.hpp"
#include "level/level_config.hpp"
#include "menus/car_selector.hpp"
#include "menus/menu_runner.hpp"
#include "platform/analytics_service.hpp"
#include "support/sound_log.hpp"

namespace {

// Runs the shipped car selector inside a whole headless game and judges it from outside: taps go
// in through Press and Slide, results are read from Game, the preferences, the analytics lines and
// the objects on the canvas. Every test begins with a start of the game, mostly through Open, and
// the helpers look the selector and its controls up afresh at each call, so they stay usable after
// a restart. The data folder belongs to the test, not to the run: what one run saved is there for
// the next one in the same test.
class CarsSceneTest : public MenusTest::MenuRunner {
protected:
    void Open(const std::filesystem::path& content = {}) {
        StartGame("Cars", "", content);
        Frames(2);
        ASSERT_NE(Selector(), nullptr);
    }
    CarSelector* Selector() { return World().FindComponent<CarSelector>(); }
    // A linear search that skips empty handles and gives null for a car with no view in the row. X
    // uses the result unchecked, so ask it only for cars that the loaded content lists.
    ViewSelectCar* ViewOf(Car car) {
        for (const auto& v : Selector()->Views())
            if (v && v->Type() == car) return v.Get();
        return nullptr;
    }
    float X(Car car) { return ViewOf(car)->Owner().Position().x; }
    Engine::Object* Control(const std::string& name) { return World().Find("Cars/Canvas/" + name); }
    // Being shown is read as being findable, so a hidden control and an absent one look the same
    // here. Control gives null for both; check before using its result.
    bool Shown(const std::string& name) { return Control(name) != nullptr; }
    // Presses a slide button and lets the row come to rest; returns where the arriving car was
    // when the row began to move.
    float Slide(const std::string& button, Car arriving) {
        Press("Cars/Canvas/" + button);
        // Press has already run two frames, so the arriving car has been put on the side it comes
        // from: below zero is left, above zero is right. Read before the press, this would be its
        // old place in the row.
        const float from = X(arriving);
        Seconds(1);
        return from;
    }
    // ASSERT macros need a void function, so a missing car is recorded as a failure and the first
    // entry is returned just to have something to refer to. The list must not be empty.
    const CarConfig& Config(Car car) {
        for (const CarConfig& c : Game::CarsConfig())
            if (c.Type() == car) return c;
        ADD_FAILURE() << "no configuration for " << CarName(car);
        return Game::CarsConfig().front();
    }
    // Counts the purchase lines among the recent analytics. Tests compare a count from before the
    // action with one from after, so lines that were there already do not matter.
    int BuyEvents() {
        const auto& lines = Platform::AnalyticsService::Recent();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("\"Buy car\"") != std::string::npos;
        }));
    }
};

TEST_F(CarsSceneTest, TheRowWrapsRoundInBothDirections) {
    Open();
    ASSERT_EQ(Game::Car(), Car::RedMini);
    EXPECT_NEAR(X(Car::RedMini), 0, 0.2);
    // Previous on the first car: the last one comes in from the right.
    EXPECT_GT(Slide("ButtonPrev", Car::Premium), 1);
    EXPECT_EQ(Game::Car(), Car::Premium);
    EXPECT_NEAR(X(Car::Premium), 0, 0.2);
    // Next on the last car: the first one comes in from the left.
    EXPECT_LT(Slide("ButtonNext", Car::RedMini), -1);
    EXPECT_EQ(Game::Car(), Car::RedMini);
    EXPECT_LT(Slide("ButtonNext", Car::Cake), -1);
    EXPECT_EQ(Game::Car(), Car::Cake);
    EXPECT_NEAR(X(Car::Cake), 0, 0.2);
    // The record keeps the car as its number, and Cake is 1. No purchase has happened in this
    // test, so finding it proves that browsing alone saves the choice.
    EXPECT_NE(Engine::Prefs::GetString(Game::StorageKey).find("\"Car\":1"), std::string::npos)
        << "the chosen car is saved at once, owned or not";
}

TEST_F(CarsSceneTest, ACarNotOwnedShowsItsPriceInTheLookOfTheNuts) {
    Open();
    Slide("ButtonNext", Car::Cake);
    const std::uint32_t cost = Config(Car::Cake).Cost();
    // A free car would make the checks on price and look below meaningless.
    ASSERT_GT(cost, 0u);
    EXPECT_FALSE(Shown("ButtonPlay")) << "a car not owned cannot be driven";
    ASSERT_TRUE(Shown("ButtonBuy"));
    Engine::Object* buy = Control("ButtonBuy");
    EXPECT_EQ(buy->GetComponentInChildren<Engine::Text>()->GetText(), std::to_string(cost));
    const std::string shopLook = buy->GetComponent<Engine::UiImage>()->GetSprite()->Path();
    EXPECT_NE(shopLook.find("buy_locked"), std::string::npos) << shopLook;
    Game::IncNuts(cost, true);  // equal nuts count as enough
    // The button is refreshed by the running game, not by IncNuts itself, so frames must pass
    // before its picture is read again.
    Frames(2);
    const std::string buyLook = buy->GetComponent<Engine::UiImage>()->GetSprite()->Path();
    EXPECT_EQ(buyLook, "art/ui/buy.svg");
}

TEST_F(CarsSceneTest, BuyingWithExactlyThePriceLeavesNoNutsAndOffersThePlayButton) {
    Open();
    Slide("ButtonNext", Car::Cake);
    const std::uint32_t cost = Config(Car::Cake).Cost();
    // A fresh record holds no nuts, so this makes the purse equal to the price and the purchase
    // must bring it to exactly 0.
    Game::IncNuts(cost, true);
    Frames(2);
    const int before = BuyEvents();
    Press("Cars/Canvas/ButtonBuy");
    Frames(1);
    EXPECT_EQ(Game::Nuts(), 0);
    ASSERT_NE(Game::CarData(), nullptr);
    EXPECT_TRUE(Game::CarData()->IsPurchased);
    EXPECT_TRUE(Shown("ButtonPlay"));
    EXPECT_FALSE(Shown("ButtonBuy"));
    EXPECT_EQ(BuyEvents(), before + 1);
    EXPECT_TRUE(Tests::Sounding("sounds/buy.wav")) << "the purchase is heard";
    // Looked at last, after the count has shown one new purchase line: the newest line must be
    // that one, and it must name the car bought.
    const auto& lines = Platform::AnalyticsService::Recent();
    EXPECT_NE(lines.back().find("\"Type\":\"Cake\""), std::string::npos) << lines.back();
}

TEST_F(CarsSceneTest, BuyingWithoutEnoughNutsChangesNothing) {
    Open();
    Slide("ButtonNext", Car::Cake);
    const std::uint32_t cost = Config(Car::Cake).Cost();
    // One nut short, the nearest case that must fail: at a price of 50 this gives 49, and all 49
    // must still be there after the press.
    Game::IncNuts(cost - 1, true);
    Frames(2);
    const int before = BuyEvents();
    Press("Cars/Canvas/ButtonBuy");
    Frames(2);
    EXPECT_EQ(Game::Nuts(), static_cast<std::int32_t>(cost - 1));
    EXPECT_FALSE(Game::CarData()->IsPurchased);
    EXPECT_FALSE(Shown("ButtonPlay"));
    EXPECT_TRUE(Shown("ButtonBuy"));
    EXPECT_EQ(BuyEvents(), before);
    EXPECT_FALSE(Tests::Sounding("sounds/buy.wav")) << "nothing bought, nothing rings";
}

TEST_F(CarsSceneTest, ThePremiumCarNeverOffersItselfForSale) {
    Open();
    Slide("ButtonPrev", Car::Premium);
    EXPECT_FALSE(Shown("ButtonBuy"));
    EXPECT_TRUE(Shown("ButtonPlay")) << "owned from the start";
    // Nuts in plenty must not bring the buy button back, so the check is repeated after the
    // refresh.
    Game::IncNuts(1000, true);
    Frames(2);
    EXPECT_FALSE(Shown("ButtonBuy"));
}

TEST_F(CarsSceneTest, TheHintOnTheNextButtonStopsForGoodAtTheFirstPress) {
    Open();
    // Finds the button again at each call, because the object from the first run is gone after the
    // restart below.
    auto hint = [&] { return Control("ButtonNext")->GetComponent<Engine::Animator>()->Enabled(); };
    EXPECT_TRUE(hint());
    Slide("ButtonPrev", Car::Premium);
    EXPECT_TRUE(hint()) << "only the next button ends it";
    Slide("ButtonNext", Car::RedMini);
    EXPECT_FALSE(hint());
    EXPECT_EQ(Engine::Prefs::GetInt("carSceneFirstClick"), 1);
    // The old game has to go first: StartGame builds the new runner before its assignment would
    // release the old one. The data folder stays, so the saved first click is read again.
    runner.reset();
    Open();  // a later visit, same installation
    EXPECT_FALSE(hint());
}

// With one car the next car is the car already in the middle. The press must neither move it away
// nor leave the buttons waiting for a slide that has no distance to cover.
TEST_F(CarsSceneTest, ASingleCarSlidesToItselfAtOnce) {
    Open(ContentWith({{"config/Game.json", R"({"_factorNutsForStar": 5,
        "_levels": ["levels/level_01.json"],
        "_cars": [{"_type": 0, "_speed": 600, "_cost": 0, "_sound": "sounds/pop.wav"}],
        "_blocks": [{"_type": 0, "_cost": 0, "_bonus": 0}]})"}}));
    ASSERT_EQ(Selector()->Views().size(), 1u);
    Press("Cars/Canvas/ButtonNext");
    // Far shorter than the second that Slide waits: the play button and the next button must be
    // back almost at once.
    Frames(2);
    EXPECT_EQ(Game::Car(), Car::RedMini);
    EXPECT_NEAR(X(Car::RedMini), 0, 0.2);
    EXPECT_TRUE(Shown("ButtonPlay")) << "the slide ended and refreshed";
    EXPECT_TRUE(Control("ButtonNext")->GetComponent<Engine::Button>()->Interactable());
}

TEST_F(CarsSceneTest, TwoCarsStillComeFromTheSideTheButtonSays) {
    Open(ContentWith({{"config/Game.json", R"({"_factorNutsForStar": 5,
        "_levels": ["levels/level_01.json"],
        "_cars": [{"_type": 0, "_speed": 600, "_cost": 0}, {"_type": 1, "_speed": 600, "_cost": 5}],
        "_blocks": [{"_type": 0, "_cost": 0, "_bonus": 0}]})"}}));
    // With two cars the same neighbour stands on both sides, so the side must come from the button
    // pressed. Next brings Cake, RedMini, Cake, each from the left; the Prev after the loop then
    // brings RedMini from the right.
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(Slide("ButtonNext", i % 2 ? Car::RedMini : Car::Cake), 0);
        EXPECT_NEAR(X(Game::Car()), 0, 0.2) << "the slide came to rest in the middle";
    }
    EXPECT_GT(Slide("ButtonPrev", Car::RedMini), 0);
    EXPECT_EQ(Game::Car(), Car::RedMini);
}

TEST_F(CarsSceneTest, ACarWithoutATemplateIsShownCoveredAndCanStillBeBought) {
    // Capturing starts before the game does, so that messages written during loading are caught
    // too.
    Engine::Log::Capture log;
    Open(ContentWith({{"cars/select/cake.json", "{ broken"}}));
    ASSERT_NE(ViewOf(Car::Cake), nullptr) << "every car of the record is in the row";
    EXPECT_TRUE(log.Contains("Cake")) << "the missing template is named";
    Slide("ButtonNext", Car::Cake);
    EXPECT_TRUE(Shown("ButtonBuy"));
}

TEST_F(CarsSceneTest, AChosenCarOutsideTheRowFallsBackToTheFirstOwnedOne) {
    StartGame("Main");
    // 42 is no car of the row. The value goes through the saved record, so it is the next start
    // that has to cope with it.
    Game::SetCar(static_cast<Car>(42));  // saved so, as a damaged record would be
    runner.reset();
    Engine::Log::Capture log;
    Open();
    EXPECT_EQ(Game::Car(), Car::RedMini);
    // The launch already fits the record: a chosen car that is not owned gives way there.
    EXPECT_TRUE(log.Contains("not owned"));
    EXPECT_TRUE(Shown("ButtonPlay"));
}

}  // namespace

namespace {

// Starts the level scene directly, without the selector, on a record whose chosen car was never
// bought. Both the record and the car object in the level's layout must end up as RedMini;
// checking the record alone would miss a layout built from the old choice.
TEST_F(CarsSceneTest, ALevelNeverDrivesACarThatIsNotOwned) {
    StartGame("Main");
    Game::SetCar(Car::Cake);  // browsed to and left, as the selector saves it
    runner.reset();
    Engine::Log::Capture log;
    Engine::LaunchOptions::Set("level", "1");
    StartGame("Level");
    // Launch options outlive the runner, so they are cleared here to keep the level from reaching
    // later tests.
    Engine::LaunchOptions::ClearValues();
    EXPECT_EQ(Game::Car(), Car::RedMini);
    EXPECT_TRUE(log.Contains("not owned"));
    LevelConfig* layout = World().FindComponent<LevelConfig>();
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->Car(), nullptr);
    EXPECT_EQ(layout->Car()->Owner().Name(), "RedMini");
}

}  // namespace
