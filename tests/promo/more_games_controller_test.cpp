/*
 * Drives the promotion's controller through whole launches against a local HTTPS server and checks
 * what it publishes, keeps on disk and logs. Each test writes a feed, starts a run, then reads the
 * controller's static members, the files in the data folder and the requests the server noted. A
 * run begins by resetting those statics and reopening the preferences, so whatever a second run
 * shows without a usable feed came from the cache. A feed has to be written before the run that
 * asks for it.
 */
#include "promo/more_games_controller.hpp"

#include "engine/diag/log.hpp"
#include "engine/kvstore/prefs.hpp"
#include "promo_fixture.hpp"

namespace {

using MoreGames::MoreGameSave;
using MoreGames::MoreGamesController;
using nlohmann::json;

// Supplies a feed with all three pictures and their addresses. The pictures are 64, 300 and 96
// wide, so a width alone tells which one a test is looking at.
class PromoFeed : public Tests::PromoFixture {
protected:
    // The argument is the address under actionUrl, not a picture. The cached more-games file is
    // named from that address, so another address stands for another app.
    json FullFeed(const std::string& image = "https://example.org/app1") {
        return {{"plist",
                 {{"ImageInterstitialFrequency", 3},
                  {"ImageText", "Space Kittens"},
                  {"image", Png(64, 64)},
                  {"actionUrl", image},
                  {"imageSmall", Png(300, 50, 10, 200, 10)},
                  {"actionUrlSmall", "https://example.org/small"},
                  {"imageInterstitial", Png(96, 64, 10, 10, 200)},
                  {"actionUrlInterstitial", "https://example.org/inter"}}}};
    }
    std::string Stored(const std::string& key) const { return Engine::Prefs::GetString(key); }
};

TEST_F(PromoFeed, AFeedPublishesItsPicturesAndCachesThemForTheNextRun) {
    Feed(FullFeed());
    Engine::Log::Capture log;
    Run();
    EXPECT_TRUE(MoreGamesController::IsLoaded);
    EXPECT_EQ(MoreGamesController::Sprite->NativeSize().x, 64);
    EXPECT_EQ(MoreGamesController::URL, "https://example.org/app1");
    EXPECT_EQ(MoreGamesController::ourBanner->NativeSize().x, 300);
    EXPECT_EQ(MoreGamesController::ourBanerUrl, "https://example.org/small");
    EXPECT_EQ(MoreGamesController::ourInterstitial->NativeSize().x, 96);
    EXPECT_EQ(MoreGamesController::ourinterstitialUrl, "https://example.org/inter");
    EXPECT_TRUE(log.Contains("StartLoad"));
    EXPECT_TRUE(log.Contains("interstDelay :3"));
    EXPECT_TRUE(MoreGameSave::IsExist(MoreGameSave::keyBanner));
    EXPECT_TRUE(MoreGameSave::IsExist(MoreGameSave::keyInterstitial));
    EXPECT_TRUE(
        std::filesystem::exists(File(MoreGameSave::MoreGameFile("https://example.org/app1"))));
    EXPECT_EQ(MoreGameSave::MoregameImgQueue().Data().LastUrl().nameApp, "Space Kittens");

    // The next run shows the cached banner and interstitial before any feed: this one says no.
    Feed({{"raw", "no"}});
    // The callback goes in after NewWorld, which resets the controller, and before the first
    // frame. The count of one below shows that the cached banner is published while frames run.
    NewWorld();
    int published = 0;
    MoreGamesController::OnLoadBanner = [&](std::shared_ptr<const Engine::Sprite> p) {
        ++published;
        EXPECT_EQ(p->NativeSize().x, 300);
        // The address must already be set when the callback runs, since the callback is given only
        // the picture.
        EXPECT_EQ(MoreGamesController::ourBanerUrl, "https://example.org/small");
    };
    RunUntilFinished();
    EXPECT_EQ(published, 1);
    EXPECT_EQ(MoreGamesController::ourInterstitial->NativeSize().x, 96);
    EXPECT_FALSE(MoreGamesController::IsLoaded);
    // The request names what is cached, each value percent-encoded.
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[1].find("smallBanner=https%3A%2F%2Fexample.org%2Fsmall&Interstitial="
                               "https%3A%2F%2Fexample.org%2Finter&image=https%3A%2F%2Fexample.org"
                               "%2Fapp1"),
              std::string::npos)
        << requests[1];
    EXPECT_EQ(requests[0].rfind("/promoBanner/?game=games.nuttyroads.NuttyRoads&os=android&type="
                                "multiple&lang=",
                                0),
              0u)
        << requests[0];
    // Nothing was cached when the first run asked, so the three values are empty, but their names
    // are still sent.
    EXPECT_NE(requests[0].find("&smallBanner=&Interstitial=&image="), std::string::npos);
}

// The feed's number has two units: below 60 it counts minutes, from 60 on seconds. So 3 gives 3 *
// 60 = 180 and 59 gives 3540, while 60 stays 60, a far shorter wait than 59. Zero is 0 in either
// unit.
TEST_F(PromoFeed, TheFrequencyBelowSixtyIsMinutes) {
    struct Case {
        std::int64_t value;
        float seconds;
    };
    for (const Case c : {Case{3, 180}, Case{59, 3540}, Case{60, 60}, Case{0, 0}, Case{600, 600}})
        EXPECT_EQ(MoreGamesController::InterstitialDelay(c.value), c.seconds) << c.value;
}

TEST_F(PromoFeed, TheQueueKeepsTheLastThreeImagesNewestFirst) {
    // Looks the list up anew at each call, because Run resets MoreGameSave and a reference taken
    // earlier may no longer name the current list.
    auto apps = []() -> auto& {
        return MoreGameSave::MoregameImgQueue().Data().apps;
    };
    for (int i = 1; i <= 4; ++i) {
        Feed(FullFeed("https://example.org/app" + std::to_string(i)));
        Run();
    }
    EXPECT_EQ(apps()[0].url, "https://example.org/app4");
    EXPECT_EQ(apps()[1].url, "https://example.org/app3");
    EXPECT_EQ(apps()[2].url, "https://example.org/app2");
    // The fourth address pushes app1 out of the list of three, and its cached file goes with it.
    EXPECT_FALSE(
        std::filesystem::exists(File(MoreGameSave::MoreGameFile("https://example.org/app1"))));
    for (int i = 2; i <= 4; ++i)
        EXPECT_TRUE(std::filesystem::exists(
            File(MoreGameSave::MoreGameFile("https://example.org/app" + std::to_string(i)))));

    // The newest again: its file is written again, the list is not saved again.
    int changes = 0;
    MoreGames::MoreGamesQueue::OnAddNewImg = [&](const auto&) { ++changes; };
    Feed(FullFeed("https://example.org/app4"));
    Run();
    EXPECT_EQ(changes, 0);
    // The second again: it becomes the newest, nothing leaves.
    Feed(FullFeed("https://example.org/app3"));
    Run();
    // The static callback holds a reference to the local counter, so it must be cleared before the
    // test returns.
    MoreGames::MoreGamesQueue::OnAddNewImg = nullptr;
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(apps()[0].url, "https://example.org/app3");
    EXPECT_EQ(apps()[1].url, "https://example.org/app4");
    EXPECT_EQ(apps()[2].url, "https://example.org/app2");
    EXPECT_TRUE(
        std::filesystem::exists(File(MoreGameSave::MoreGameFile("https://example.org/app2"))));
}

TEST_F(PromoFeed, ABannerWithoutItsAddressShowsThisRunOnly) {
    Feed(FullFeed());
    Run();
    // This feed has a picture but no actionUrlSmall. The picture is shown, yet without an address
    // it does not replace the cached one.
    Feed({{"plist", {{"imageSmall", Png(200, 40, 1, 2, 3)}}}});
    Run();
    EXPECT_EQ(MoreGamesController::ourBanner->NativeSize().x, 200);
    EXPECT_EQ(MoreGamesController::ourBanerUrl, "https://example.org/small");  // kept
    // With no banner in this feed the cache decides: a width of 300, not 200, shows that the
    // previous picture was not written to it.
    Feed({{"raw", ""}});
    Run();
    EXPECT_EQ(MoreGamesController::ourBanner->NativeSize().x, 300);  // the cached one again
}

TEST_F(PromoFeed, ACachedFileDeletedByHandIsForgottenAtStart) {
    Feed(FullFeed());
    Run();
    // Only the file goes. Its entry in the preferences stays behind, and the next start has to
    // notice the missing file and delete the entry.
    std::filesystem::remove(File(MoreGameSave::keyBanner));
    Feed({{"raw", "no"}});
    Run();
    EXPECT_FALSE(MoreGamesController::ourBanner);
    EXPECT_FALSE(Engine::Prefs::HasKey(MoreGameSave::keyBanner));
    EXPECT_NE(Requests().back().find("smallBanner=&Interstitial=https"), std::string::npos);
}

TEST_F(PromoFeed, GarbledAndTinyCachedPicturesAreDropped) {
    Feed(FullFeed());
    Run();
    // The file still exists, so looking for it is not enough; only decoding shows that it is
    // unusable.
    Tests::WriteFile(File(MoreGameSave::keyBanner), "not a picture at all");
    Feed({{"raw", "no"}});
    Engine::Log::Capture log;
    Run();
    EXPECT_FALSE(MoreGamesController::ourBanner);
    EXPECT_FALSE(MoreGameSave::IsExist(MoreGameSave::keyBanner));
    EXPECT_TRUE(MoreGamesController::ourInterstitial);
    EXPECT_TRUE(log.Contains("mg_topBanner"));
}

TEST_F(PromoFeed, TheRequestWaitsForANetworkInStepsOfAMinute) {
    Feed(FullFeed());
    Platform::Reachability::SetAnswer(false);
    Engine::Log::Capture log;
    NewWorld();
    // Time here is the world's: 270 frames of a third of a second make the 90 seconds without
    // really waiting for them.
    for (int i = 0; i < 3 * 90; ++i) world->RunFrame(1.0 / 3);  // ninety seconds, no network
    EXPECT_FALSE(log.Contains("asking for the feed"));
    EXPECT_FALSE(MoreGamesController::FeedFinished());
    Platform::Reachability::SetAnswer(true);
    int frames = 0;
    // The loop gives up after 183 frames, 61 seconds of world time, so a request that never comes
    // fails the check below instead of hanging the test.
    while (!log.Contains("asking for the feed") && frames < 3 * 61) {
        world->RunFrame(1.0 / 3);
        ++frames;
    }
    EXPECT_TRUE(log.Contains("asking for the feed"));
    EXPECT_LE(frames, 3 * 60 + 1);  // within a minute of the network coming
    RunUntilFinished();
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_TRUE(MoreGamesController::IsLoaded);
}

// Each fault ends the feed with a log line; the run keeps the cached pictures and the cache its
// files.
TEST_F(PromoFeed, AFaultyFeedChangesNothing) {
    // 100000 x 100000 in its header, no pixels.
    const std::string hugeHeader = "iVBORw0KGgoAAAANSUhEUgABhqAAAYagCAIAAAAJWPrCAAAAAElFTkSuQmCC";
    const json root_array = {{"raw",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">"
                              "<array><string>x</string></array></plist>"}};
    struct Case {
        const char* name;
        json feed;
        std::string ca;  // the authority the client trusts, when not ours
        const char* line;
    };
    // The cases fail at different layers: connection, certificate, status, property list, Base64
    // or picture. The silent server is given up after the fixture's two-second timeout, well
    // inside the ten seconds Run allows. As RGBA the oversized picture would take 100000 * 100000
    // * 4 bytes, or 40 GB.
    const std::vector<Case> cases{
        {"not a property list", {{"raw", "<html>hello</html>"}}, "", "not a property list"},
        {"a root that is an array", root_array, "", "root is not a dictionary"},
        {"truncated", {{"plist", FullFeed()["plist"]}, {"truncate", 300}}, "", "feed failed"},
        {"a server error", {{"status", 500}}, "", "status 500"},
        {"no answer", {{"hang", true}}, "", "feed failed"},
        {"a reset connection", {{"reset", true}}, "", "feed failed"},
        {"an untrusted certificate", FullFeed("https://example.org/other"), "other-ca.pem",
         "feed failed"},
        {"invalid Base64",
         {{"plist", {{"imageSmall", {{"base64", "@@@@"}}}}}},
         "",
         "not valid Base64"},
        {"a picture too large",
         {{"plist", {{"image", {{"base64", hugeHeader}}}, {"actionUrl", "https://example.org/x"}}}},
         "",
         "not a picture"},
        {"not a picture", {{"plist", {{"image", {{"base64", "aGVsbG8="}}}}}}, "", "not a picture"},
    };
    Feed(FullFeed());
    Run();
    const std::string banner = Tests::ReadFile(File(MoreGameSave::keyBanner));
    // A copy, since the runs below reset the object that the list belongs to.
    const auto queue = MoreGameSave::MoregameImgQueue().Data().apps;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feed(c.feed);
        auto settings = MoreGamesController::Settings();
        if (!c.ca.empty()) settings.caFile = (server / c.ca).string();
        const auto saved = MoreGamesController::Settings();
        MoreGamesController::SetSettings(settings);
        Engine::Log::Capture log;
        Run();
        // Put back before the next case, whose Settings call would otherwise start from the other
        // authority.
        MoreGamesController::SetSettings(saved);
        EXPECT_FALSE(MoreGamesController::IsLoaded);
        EXPECT_TRUE(log.Contains(c.line)) << (log.Lines().empty() ? "" : log.Lines().back());
        EXPECT_EQ(MoreGamesController::ourBanner->NativeSize().x, 300);
        EXPECT_EQ(Tests::ReadFile(File(MoreGameSave::keyBanner)), banner);
        EXPECT_EQ(MoreGameSave::MoregameImgQueue().Data().apps, queue);
    }
}

TEST_F(PromoFeed, KeysOfTheWrongKindAreTakenAsAbsent) {
    // A string where a number belongs, and numbers where a picture and a text belong. The feed as
    // a whole is still accepted; the bad keys just leave no delay line and no banner.
    Feed({{"plist",
           {{"ImageInterstitialFrequency", "often"}, {"imageSmall", 5}, {"ImageText", 7}}}});
    Engine::Log::Capture log;
    Run();
    EXPECT_TRUE(MoreGamesController::IsLoaded);
    EXPECT_FALSE(log.Contains("interstDelay"));
    EXPECT_FALSE(MoreGamesController::ourBanner);
}

TEST_F(PromoFeed, NoServerSetMeansNoRequest) {
    // Even with no server the feed step has to finish, because Run fails if FeedFinished is not
    // true within ten seconds.
    MoreGamesController::SetSettings({});
    Feed(FullFeed());
    Run();
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(MoreGamesController::IsLoaded);
}

TEST_F(PromoFeed, ADataFolderThatCannotBeWrittenKeepsTheProgress) {
    Engine::Prefs::SetInt("Progress", 42);
    // Saved before NewWorld, which closes the preferences and opens them again from disk.
    Engine::Prefs::Save();
    Feed(FullFeed());
    NewWorld();
    // A file where the data folder's files would go: every cache write fails.
    Engine::SetDataFolder(folder / "not-a-folder");
    Tests::WriteFile(folder / "not-a-folder", "x");
    Engine::Log::Capture log;
    RunUntilFinished();
    Engine::SetDataFolder(data);
    EXPECT_FALSE(MoreGamesController::IsLoaded);  // the more-games image could not be kept
    EXPECT_TRUE(log.Contains("cannot cache"));
    EXPECT_EQ(Engine::Prefs::GetInt("Progress"), 42);
}

TEST(PromoHash, IsStableAndSigned) {
    // An empty text leaves FNV-1a at its 32-bit offset basis, 2166136261. Read as signed that is
    // 2166136261 - 4294967296 = -2128831035.
    EXPECT_EQ(MoreGameSave::Hash(""), std::to_string(static_cast<std::int32_t>(2166136261u)));
    EXPECT_EQ(MoreGameSave::Hash("https://example.org/app1"),
              MoreGameSave::Hash("https://example.org/app1"));
    EXPECT_NE(MoreGameSave::Hash("https://example.org/app1"),
              MoreGameSave::Hash("https://example.org/app2"));
    // 0xE40C292C is 3826002220; less 4294967296 it gives -468965076.
    EXPECT_EQ(MoreGameSave::Hash("a"), "-468965076");  // FNV-1a of "a": 0xE40C292C
}

}  // namespace
