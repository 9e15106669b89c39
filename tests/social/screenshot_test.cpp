/*
 * Presses the screenshot button in a headless world and checks the files, the stored number, the
 * log and the message to the player that follow. A press only asks for a picture: the permission
 * must allow it, and the next frame is what gets captured and written as a numbered PNG in the
 * pictures folder. The number for the next picture is kept in Prefs, so it lasts longer than the
 * world and the button. Tests therefore run at least one frame after OnClick before they look for
 * a file.
 */
#include <SDL.h>
#include <SDL_image.h>

#include "ads/ads_controller.hpp"
#include "ads/order_ads.hpp"
#include "core/utils/first_run_data.hpp"
#include "core/utils/string_ext.hpp"
#include "engine/data/template.hpp"
#include "engine/diag/log.hpp"
#include "engine/image/image.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/world/utc_clock.hpp"
#include "platform/toast.hpp"
#include "promo/banner_controller.hpp"
#include "social/button_save_screenshot.hpp"
#include "social_fixture.hpp"
#include "support/full_disk.hpp"

namespace {

using Platform::Permissions;

class Screenshot : public Tests::SocialFixture {
protected:
    // The base comes first because AddButton creates its object in the world that the base opens.
    void SetUp() override {
        SocialFixture::SetUp();
        AddButton();
    }

    // A test that calls OpenWorld again must call this again too, since the old world takes its
    // button with it and leaves the pointer dangling. Name supplies both the folder and the start
    // of the file name that Picture expects.
    void AddButton() {
        Engine::Object* object = world->CreateObject("ButtonScreenshot");
        object->AddComponent<Engine::Button>();
        button = object->AddComponent<ButtonSaveScreenshot>();
        button->Name = "NuttyRoads";
    }

    // A press, then the frame whose picture it saves.
    void Press() {
        button->OnClick();
        Frames(1);
    }

    // Picture(0) is NuttyRoads/NuttyRoads0.png below the pictures folder.
    std::filesystem::path Picture(int n) const {
        return pictures / "NuttyRoads" / ("NuttyRoads" + std::to_string(n) + ".png");
    }

    // The stored value is the number the next picture will try, not the last one used; -1 stands
    // for nothing stored, as real numbers begin at 0.
    int StoredIndex() const { return Engine::Prefs::GetInt("IndexScreenshot", -1); }

    ButtonSaveScreenshot* button = nullptr;
};

TEST_F(Screenshot, TheFirstSaveIsPictureZeroInAFolderMadeForItAndTheNextNumberIsStored) {
    ASSERT_FALSE(std::filesystem::exists(pictures));
    Engine::Log::Capture log;
    Press();
    EXPECT_TRUE(std::filesystem::is_regular_file(Picture(0)));
    EXPECT_EQ(StoredIndex(), 1);
    EXPECT_TRUE(log.Contains("Screenshot (" + Picture(0).string() + ") saved!"));
    // The text is matched exactly as the game logs it, spelling included.
    EXPECT_TRUE(log.Contains("ScreeShot to Android start."));
    EXPECT_TRUE(log.Contains("media scanner"));
    EXPECT_EQ(Platform::Toast::Shown(*world), Core::StringExt::Locale("messageDoScreen"));
    EXPECT_EQ(Permissions::Requests(), 0);
}

TEST_F(Screenshot, TheSavedPictureIsTheFrameAsAnotherDecoderReadsIt) {
    Frames(2);
    Press();
    // No frame runs between the press and this capture, so both read the same drawn picture.
    const Engine::Image frame = video->CaptureScreen();  // the frame the press saved
    ASSERT_FALSE(frame.Empty());
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    SDL_Surface* loaded = IMG_Load(Picture(0).c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGB24 puts three bytes per pixel in the same order as Engine::Image, so the two can be
    // compared byte by byte. The result is a separate surface, which is why the loaded one can be
    // freed before the check for null.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(rgb->w, frame.width);
    ASSERT_EQ(rgb->h, frame.height);
    // Differences are counted rather than asserted one at a time: a 160 by 90 frame has 43,200
    // bytes, and a wrong picture should give one failure, not thousands.
    int differing = 0;
    for (int y = 0; y < rgb->h; ++y) {
        // SDL may pad its rows, so they are stepped by pitch, while the engine's rows are packed:
        // row 2 of a frame 160 wide begins at byte 2 * 160 * 3 = 960.
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
        for (int x = 0; x < rgb->w * 3; ++x)
            if (row[x] != frame.rgb[(std::size_t(y) * frame.width) * 3 + x]) ++differing;
    }
    SDL_FreeSurface(rgb);
    EXPECT_EQ(differing, 0);
}

// Each press counts by itself even when one frame serves both: the numbers 0 and 1 are used and 2
// is stored.
TEST_F(Screenshot, TwoPressesInOneFrameSaveTwoPicturesWithConsecutiveNumbers) {
    button->OnClick();
    button->OnClick();
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(Picture(0)));
    EXPECT_TRUE(std::filesystem::exists(Picture(1)));
    EXPECT_EQ(StoredIndex(), 2);
}

TEST_F(Screenshot, TheNumberRunsOnAcrossLaunches) {
    Press();
    // Closing the store and opening it on the same folder makes the number come back from disk, as
    // it would in a new process. The first press stored 1, so the second saves picture 1 and
    // stores 2.
    Engine::Prefs::Close();
    ASSERT_TRUE(Engine::Prefs::Open(data));
    OpenWorld();
    AddButton();
    Press();
    EXPECT_TRUE(std::filesystem::exists(Picture(1)));
    EXPECT_EQ(StoredIndex(), 2);
}

// Nothing is stored yet, so the button tries 0, finds it taken and moves on to 1. The stored
// number follows the one really used and becomes 2.
TEST_F(Screenshot, AnExistingPictureIsNeverReplaced) {
    std::filesystem::create_directories(Picture(0).parent_path());
    Tests::WriteFile(Picture(0), "the player's own picture");
    Press();
    EXPECT_EQ(Tests::ReadFile(Picture(0)), "the player's own picture");
    EXPECT_TRUE(std::filesystem::exists(Picture(1)));
    EXPECT_EQ(StoredIndex(), 2);
}

// 2,000,000,000 still fits in 32 bits, so it is turned down by a limit and not by overflow. The 7
// shows that a plausible number is kept: picture 7 is saved and 8 is stored.
TEST_F(Screenshot, AStoredNumberWeCannotHaveWrittenStartsAgainAtZero) {
    struct Case {
        std::int32_t stored;
        int saved;
    };
    for (const Case c : {Case{-5, 0}, Case{2'000'000'000, 0}, Case{7, 7}}) {
        SCOPED_TRACE(c.stored);
        // Without this the picture 0 of the first round would still be there and push the second
        // round on to number 1.
        std::filesystem::remove_all(pictures);
        Engine::Prefs::SetInt("IndexScreenshot", c.stored);
        Press();
        EXPECT_TRUE(std::filesystem::exists(Picture(c.saved)));
        EXPECT_EQ(StoredIndex(), c.saved + 1);
    }
}

TEST_F(Screenshot, APicturesFolderThatCannotBeMadeIsToldAndNothingIsWritten) {
    std::filesystem::create_directories(pictures.parent_path());
    // A plain file at this path makes creating the folder fail for every user, root included,
    // which removing write permission would not.
    Tests::WriteFile(pictures, "a file where the folder should be");
    Engine::Log::Capture log;
    Press();
    EXPECT_TRUE(log.Contains("screenshot not saved"));
    EXPECT_EQ(Platform::Toast::Shown(*world), Core::StringExt::Locale("messageNotSavedScreen"));
}

TEST_F(Screenshot, AFullDiskLeavesNoFileUnderTheFinalNameAndNoTemporaryFile) {
    Engine::Log::Capture log;
    {
        // The limit covers both the press and the frame that writes the picture, and is lifted
        // before the checks below.
        Tests::FullDisk full;
        button->OnClick();
        // The store's own writes are small; the picture is not.
        Frames(1);
    }
    EXPECT_TRUE(log.Contains("screenshot not saved"));
    // is_empty throws for a path that does not exist, so the folder is asserted first. An empty
    // folder rules out the final name and any temporary name at once.
    ASSERT_TRUE(std::filesystem::exists(Picture(0).parent_path()));
    EXPECT_TRUE(std::filesystem::is_empty(Picture(0).parent_path()));
}

TEST_F(Screenshot, ThePermissionsAnswerDecidesWhetherTheCaptureIsSaved) {
    struct Case {
        Permissions::Answer answer;
        bool saved;
        const char* line;
    };
    for (const Case c :
         {Case{Permissions::Answer::GrantedOnRequest, true, "Permission OnAllow!"},
          Case{Permissions::Answer::Denied, false, "Permission OnDeny!"},
          Case{Permissions::Answer::DeniedForever, false, "Permission OnDenyAndNeverAskAgain!"}}) {
        SCOPED_TRACE(c.line);
        std::filesystem::remove_all(pictures);
        // Reset also takes the request count back to zero, so each round expects exactly one
        // request.
        Permissions::Reset();
        Permissions::SetAnswer(c.answer);
        Engine::Log::Capture log;
        Press();
        EXPECT_EQ(Permissions::Requests(), 1);
        // A refusal must come before any folder is made, so the folder itself is checked and not
        // just the picture.
        EXPECT_EQ(std::filesystem::exists(pictures / "NuttyRoads"), c.saved);
        EXPECT_TRUE(log.Contains(c.line));
    }
}

// The refused press uses up no number, so the first picture saved is still number 0.
TEST_F(Screenshot, AfterThePlayerAllowsTheNextPressSaves) {
    Permissions::SetAnswer(Permissions::Answer::Denied);
    Press();
    EXPECT_FALSE(std::filesystem::exists(pictures));
    Permissions::SetAnswer(Permissions::Answer::Granted);  // allowed in the system's settings
    Press();
    EXPECT_TRUE(std::filesystem::exists(Picture(0)));
}

TEST_F(Screenshot, AButtonGoneBeforeTheFrameSavesNothing) {
    button->OnClick();
    // The press is still waiting for its frame when its owner goes. The button pointer must not be
    // used after this.
    world->Destroy(&button->Owner());
    Frames(2);
    EXPECT_FALSE(std::filesystem::exists(pictures));
}

// At 60 frames a second the message is still there after one second. With the frame inside Press,
// 136 frames or about 2.3 seconds have passed by the second check.
TEST_F(Screenshot, TheMessageGoesAfterAboutTwoSeconds) {
    Press();
    Frames(60);
    EXPECT_FALSE(Platform::Toast::Shown(*world).empty());
    Frames(75);
    EXPECT_TRUE(Platform::Toast::Shown(*world).empty());
}

// The house banner, a red strip across the top of the screen, is in the frame before and after
// the press but not in the saved picture.
TEST_F(Screenshot, TheBannerIsLeftOutOfThePictureAndComesBackAfterIt) {
    Engine::Prefs::SetString(Core::FirstRunData::firstRunData,
                             Core::FirstRunData::Text(std::chrono::floor<std::chrono::minutes>(
                                 Engine::UtcClock::Now() - std::chrono::hours(24 * 30))));
    Pelluca::Ads::OrderAds::Save({"Our"});
    Pelluca::Ads::AdsController::Init();
    Engine::Object* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    auto place = Engine::Template::Load("ui/banner_place.json");
    ASSERT_TRUE(place);
    auto* banner = place->Instantiate(*world, canvas)->GetComponent<MoreGames::BannerController>();
    ASSERT_NE(banner, nullptr);
    Engine::ImageRgba red;
    red.width = 64;
    red.height = 10;
    for (int i = 0; i < red.width * red.height; ++i)
        red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
    Frames(1);
    banner->Ini(Engine::Sprite::FromPixels("red banner", red), "https://example.org/");
    Pelluca::Ads::AdsController::ShowBanner();
    ASSERT_TRUE(banner->isShow());
    // Red pixels in the top rows, where the banner sits.
    auto redAtTop = [](const Engine::Image& picture) {
        int n = 0;
        for (int y = 0; y < 4 && y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const std::uint8_t* p = &picture.rgb[(std::size_t(y) * picture.width + x) * 3];
                // The limits leave room for blending at the edges, while the camera's light blue
                // background has far too little red to count.
                n += p[0] > 200 && p[1] < 60 && p[2] < 60;
            }
        return n;
    };
    Frames(1);
    // Without this check, finding no red in the saved picture would prove nothing, as the banner
    // might never have been drawn.
    ASSERT_GT(redAtTop(video->CaptureScreen()), 0) << "the banner is drawn before the press";
    Press();
    std::optional<Engine::Image> saved = Engine::DecodeImageFile(Picture(0));
    ASSERT_TRUE(saved);
    EXPECT_EQ(redAtTop(*saved), 0);
    // The banner is only left out of the capture; its own state stays shown throughout.
    EXPECT_TRUE(banner->isShow());
    // The message about the saved picture covers the whole of this small screen while it lasts.
    Frames(140);
    // The 140 frames last about 2.3 seconds, longer than the message. If it still covered the
    // screen, the count below would fail for a reason that has nothing to do with the banner.
    ASSERT_TRUE(Platform::Toast::Shown(*world).empty());
    EXPECT_GT(redAtTop(video->CaptureScreen()), 0);
}

}  // namespace
