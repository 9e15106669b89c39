/*
 * Checks the widgets that show the promotion, with no server involved. The tests write the
 * controller's static members themselves, as a cached picture or a processed feed would leave
 * them, then run frames or call OnLoadBanner and look at what the widgets picked up. The banner
 * gets later pictures through that callback, while the more-games button watches IsLoaded from
 * frame to frame. The statics are shared, so the fixture resets them before and after each of its
 * tests. The two geometry tests do without them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/draw/sprite.hpp"
#include "engine/image/image.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/world/world.hpp"
#include "platform/analytics_service.hpp"
#include "promo/banner_controller.hpp"
#include "promo/check_over_banner.hpp"
#include "promo/more_games_button.hpp"
#include "promo/more_games_controller.hpp"
#include "support/recording_program.hpp"

namespace {

using MoreGames::BannerController;
using MoreGames::MoreGamesController;

// Opaque white pixels, four bytes each, so 300 x 50 takes 60000. The cast comes first so that the
// product is computed in size_t rather than int. Tests compare the returned pointers, so two calls
// count as two different pictures.
std::shared_ptr<const Engine::Sprite> Picture(int w, int h) {
    Engine::ImageRgba image;
    image.width = w;
    image.height = h;
    image.rgba.assign(std::size_t(w) * h * 4, 255);
    return Engine::Sprite::FromPixels("test picture", image);
}

// With the height kept, 400 x 100 shrinks by 50 / 100 to 200 x 50 and is centred: x = 10 + (300 -
// 200) / 2 = 60. With the width kept, 300 x 100 stays 300 wide and comes out 100 high, taller than
// the place. A 600 x 100 picture has the place's own 6:1 shape, so both modes agree.
TEST(BannerFit, KeepsTheWidthOrTheHeightOfThePlace) {
    struct Case {
        bool dependOnWidth;
        float tw, th;
        BannerController::Box expected;
    };
    const BannerController::Box place{10, 0, 300, 50};
    for (const Case c :
         {Case{false, 600, 100, {10, 0, 300, 50}}, Case{false, 400, 100, {60, 0, 200, 50}},
          Case{true, 600, 100, {10, 0, 300, 50}}, Case{true, 300, 100, {10, 0, 300, 100}}}) {
        const auto r = BannerController::Fit(place, c.tw, c.th, c.dependOnWidth);
        EXPECT_FLOAT_EQ(r.x, c.expected.x);
        EXPECT_FLOAT_EQ(r.w, c.expected.w);
        EXPECT_FLOAT_EQ(r.h, c.expected.h);
    }
}

class PromoViews : public testing::Test {
protected:
    void SetUp() override {
        MoreGamesController::Reset();
        // The value is copied into a string because a later setenv may invalidate the pointer from
        // getenv. An empty optional records that the variable was not set at all, which TearDown
        // restores with unsetenv.
        const char* language = std::getenv("LANGUAGE");
        if (language) _language = language;
        world = std::make_unique<Engine::World>();
    }
    void TearDown() override {
        world.reset();
        MoreGamesController::Reset();
        if (_language)
            ::setenv("LANGUAGE", _language->c_str(), 1);
        else
            ::unsetenv("LANGUAGE");
    }

    // Builds a place whose child carries the image and the button, and puts the controller on the
    // place itself. The world owns the result, so the pointer is good only as long as that world.
    BannerController* MakeBanner(const Engine::Json& fields = Engine::Json::object()) {
        Engine::Object* place = world->CreateObject("Banner");
        place->AddComponent<Engine::RectTransform>();
        Engine::Object* child = world->CreateObject("Picture", place);
        child->AddComponent<Engine::RectTransform>();
        auto* image = child->AddComponent<Engine::UiImage>();
        child->AddComponent<Engine::Button>();
        // The component is added and its fields are read inside one batch, so the given values are
        // in place before the batch ends.
        world->BeginBatch();
        auto* banner = place->AddComponent<BannerController>();
        Engine::FieldList list;
        banner->Fields(list);
        Engine::FieldReader reader(Engine::FieldReader::Mode::Lenient);
        EXPECT_TRUE(Engine::ReadFields(list, fields, reader)) << reader.Error();
        world->EndBatch();
        (void)image;
        return banner;
    }

    std::unique_ptr<Engine::World> world;

private:
    std::optional<std::string> _language;
};

TEST_F(PromoViews, WithoutAPromotionTheBannerShowsTheDefaultOfTheLanguage) {
    const Engine::Json fields = {{"defaultSpriet", "art/ui/lock.svg"},
                                 {"defaultEngSprite", "art/ui/play.svg"},
                                 {"_defaultUrlAndroid", "https://example.org/default"}};
    for (const auto& [language, picture] :
         {std::pair{"ru_RU.UTF-8", "art/ui/lock.svg"}, std::pair{"uk", "art/ui/lock.svg"},
          std::pair{"en_GB.UTF-8", "art/ui/play.svg"}, std::pair{"de", "art/ui/play.svg"}}) {
        SCOPED_TRACE(language);
        ::setenv("LANGUAGE", language, 1);
        // A new world after each change of LANGUAGE, so the banner is built under the language it
        // is checked for. Russian and Ukrainian get defaultSpriet, English and German
        // defaultEngSprite.
        world = std::make_unique<Engine::World>();
        BannerController* banner = MakeBanner(fields);
        world->RunFrame(1.0 / 60);
        ASSERT_NE(banner->Texture(), nullptr);
        EXPECT_EQ(banner->Texture()->Path(), picture);
        EXPECT_EQ(banner->Url(), "https://example.org/default");
    }
}

TEST_F(PromoViews, ACachedPictureWithoutAnAddressGivesTheDefaultsButTheFeedsBannerIsTakenAsItIs) {
    auto cached = Picture(300, 50);
    MoreGamesController::ourBanner = cached;
    MoreGamesController::ourBanerUrl = "";
    BannerController* banner = MakeBanner({{"_defaultUrlAndroid", "https://example.org/default"}});
    world->RunFrame(1.0 / 60);
    // A cached picture counts only together with an address; without one, picture and address both
    // come from the defaults.
    EXPECT_NE(banner->Texture(), cached);
    EXPECT_EQ(banner->Url(), "https://example.org/default");
    auto fresh = Picture(600, 100);
    MoreGamesController::ourBanerUrl = "";
    // The callback reaches the banner directly, with no frame in between. Here an empty address is
    // no reason to refuse the picture, and it replaces the default one.
    MoreGamesController::OnLoadBanner(fresh);
    EXPECT_EQ(banner->Texture(), fresh);
    EXPECT_EQ(banner->Url(), "");
    MoreGamesController::ourBanerUrl = "https://example.org/new";
    MoreGamesController::OnLoadBanner(fresh);
    EXPECT_EQ(banner->Url(), "https://example.org/new");
}

TEST_F(PromoViews, TheMoreGamesButtonOpensTheDefaultUntilTheFeedThenThePromotedApp) {
    Engine::Object* object = world->CreateObject("MoreGames");
    object->AddComponent<Engine::RectTransform>();
    auto* icon = object->AddComponent<Engine::UiImage>();
    object->AddComponent<Engine::Button>();
    auto* button = object->AddComponent<MoreGames::MoreGamesButton>();
    Engine::Json fields = {{"defaltAndroid", "https://example.org/default"}};
    Engine::FieldList list;
    button->Fields(list);
    Engine::FieldReader reader(Engine::FieldReader::Mode::Lenient);
    ASSERT_TRUE(Engine::ReadFields(list, fields, reader));
    world->RunFrame(1.0 / 60);
    {
        Tests::RecordingProgram opener("xdg-open");
        button->onClick();
        ASSERT_TRUE(opener.Arguments().has_value());
        EXPECT_EQ(*opener.Arguments(), std::vector<std::string>{"https://example.org/default"});
    }
    auto promoted = Picture(64, 64);
    MoreGamesController::Sprite = promoted;
    MoreGamesController::URL = "https://example.org/app";
    world->RunFrame(1.0 / 60);
    EXPECT_EQ(icon->OverrideSprite(), nullptr);  // not before the feed is processed
    // Frames have already run by now, so the change that follows shows that the button goes on
    // looking at IsLoaded after its start.
    MoreGamesController::IsLoaded = true;
    world->RunFrame(1.0 / 60);
    EXPECT_EQ(icon->OverrideSprite(), promoted);
    EXPECT_EQ(button->Url(), "https://example.org/app");
}

// With no default address the button stays out of sight until a feed brings an address.
TEST_F(PromoViews, TheMoreGamesButtonWithNothingToOpenIsNotShown) {
    Engine::Object* object = world->CreateObject("MoreGames");
    object->AddComponent<Engine::RectTransform>();
    auto* icon = object->AddComponent<Engine::UiImage>();
    auto* press = object->AddComponent<Engine::Button>();
    auto* button = object->AddComponent<MoreGames::MoreGamesButton>();
    // No fields are read in this test, so the button has no default address to open.
    world->RunFrame(1.0 / 60);
    EXPECT_FALSE(icon->Enabled());
    EXPECT_FALSE(press->Enabled());
    MoreGamesController::Sprite = Picture(64, 64);
    MoreGamesController::URL = "https://example.org/app";
    MoreGamesController::IsLoaded = true;
    world->RunFrame(1.0 / 60);
    EXPECT_TRUE(icon->Enabled());
    EXPECT_TRUE(press->Enabled());
    EXPECT_EQ(button->Url(), "https://example.org/app");
}

// A window reaches the banner when its top edge is above the banner's bottom edge, wherever the
// two sit across the screen; a window whose top meets the banner's bottom exactly does not.
TEST(CheckOverBanner, ComparesTheWindowsTopWithTheBannersBottom) {
    Engine::World world;
    Engine::Object* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    // Both anchors are the same point, so the size delta is the full size. With the pivot at the
    // top centre, the position places the middle of the top edge.
    auto place = [&](const char* name, Engine::Vec2 topAnchor, Engine::Vec2 position,
                     Engine::Vec2 size) {
        Engine::Object* o = world.CreateObject(name, canvas);
        auto* rect = o->AddComponent<Engine::RectTransform>();
        rect->SetAnchors(topAnchor, topAnchor);
        rect->SetPivot({0.5f, 1});
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return rect;
    };
    // 112 units high, hung from the top centre.
    Engine::RectTransform* banner = place("Banner", {0.5f, 1}, {0, 0}, {728, 112});
    struct Case {
        const char* what;
        Engine::Vec2 anchor;
        float top;  // units below the screen's top
        bool overlaps;
    };
    for (const Case c : {Case{"below the banner", {0.5f, 1}, 200, false},
                         Case{"touching its bottom", {0.5f, 1}, 112, false},
                         Case{"reaching into it", {0.5f, 1}, 100, true},
                         Case{"as high as the screen", {0.5f, 1}, 0, true},
                         Case{"at the side, as high", {0.05f, 1}, 50, true},
                         Case{"at the side, lower", {0.05f, 1}, 300, false}}) {
        // Up is positive, so a distance below the top is negated. The banner's bottom lies 112
        // down: a top at 100 overlaps, one at 112 does not. The side anchor moves the window only
        // across the screen, so 50 still overlaps there and 300 does not.
        Engine::RectTransform* window = place("Window", c.anchor, {0, -c.top}, {300, 400});
        EXPECT_EQ(MoreGames::CheckOverBanner::Overlaps(*window, *banner), c.overlaps) << c.what;
        world.DestroyImmediately(&window->Owner());
    }
}

}  // namespace
