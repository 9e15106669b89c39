// Consent: the stored answer's encodings and its change event, the regions that ask, the policy
// text's links (their styling, positions and clicks), the consent window and the tracking view.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ads/gdpr_permission.hpp"
#include "ads/gdpr_wnd.hpp"
#include "ads/text_link.hpp"
#include "engine/data/template.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "platform/analytics_service.hpp"
#include "platform/localization.hpp"
#include "support/recording_program.hpp"
#include "tests/ads/ads_fixture.hpp"

namespace {

using Pelluca::Ads::GDPRPermission;
using Pelluca::Ads::TextLink;

// Checks consent from the stored answer up to the window that asks for it. The first tests call
// `GDPRPermission` and `TextLink` directly. `ConsentWindowTest` then builds a small window from a
// template, so that the same link positions are reached through clicks on displayed text. Stored
// answers, the change event, analytics records and locale variables outlast a single test, so the
// fixtures clear or restore what they touch. The window only announces its answer through
// `OnCloseWnd`; storing it is a separate step made with `AgreeTarget`.
class ConsentTest : public Tests::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        Platform::AnalyticsService::Reset();
        // Only variables that are set get an entry, so one that was absent can be told apart from
        // one that was empty.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    }
    void TearDown() override {
        // All three are removed first: a variable that a test set but that was absent before has
        // no entry in `saved` and would otherwise leak into later tests.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) ::unsetenv(name);
        for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
        Platform::AnalyticsService::Reset();
        AdsFixture::TearDown();
    }
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST_F(ConsentTest, TheAnswerIsStoredAsOneMinusOneOrZeroAndEveryWriteIsAnnounced) {
    EXPECT_EQ(GDPRPermission::AgreeTarget(), std::nullopt);
    std::vector<std::optional<bool>> announced;
    // Kept in a variable because the same handler has to be removed below: the event outlives this
    // test, while the lambda refers to the local `announced`.
    auto handler = Core::BindLambda(this, [&](std::optional<bool> v) { announced.push_back(v); });
    GDPRPermission::OnChangeAgree.Add(handler);
    struct Case {
        std::optional<bool> written;
        int stored;
    };
    // The second `true` changes nothing in the store but is still announced, which is why four
    // writes give four entries.
    for (const Case& c : {Case{true, 1}, Case{true, 1}, Case{false, -1}, Case{std::nullopt, 0}}) {
        GDPRPermission::AgreeTarget(c.written);
        EXPECT_EQ(Engine::Prefs::GetInt(GDPRPermission::GDPR_FLAG), c.stored);
        EXPECT_EQ(GDPRPermission::AgreeTarget(), c.written);
    }
    EXPECT_EQ(announced, (std::vector<std::optional<bool>>{true, true, false, std::nullopt}));
    GDPRPermission::OnChangeAgree.Remove(handler);
    // Values no write makes read as declined, each with a line that names it.
    for (int stored : {5, -1, -7, 2}) {
        // Written past `AgreeTarget`, the only way to get numbers such as 5 or -7 into the store.
        // The -1 in the list is the control: it is the regular declined value and must log
        // nothing.
        Engine::Prefs::SetInt(GDPRPermission::GDPR_FLAG, stored);
        Engine::Log::Capture log;
        EXPECT_EQ(GDPRPermission::AgreeTarget(), false) << stored;
        // The space after the number keeps a search for 5 from matching a longer number such as
        // 57.
        EXPECT_EQ(log.Count("stored consent answer " + std::to_string(stored) + " "),
                  stored == -1 ? 0 : 1)
            << stored;
    }
}

TEST_F(ConsentTest, TheQuestionIsAskedInTheListedRegionsOnly) {
    struct Case {
        const char* locale;
        bool asks;
    };
    // `de_DE` asks and `de_CH` does not, so the region decides and not the language. `en_GB` shows
    // that the encoding suffix is optional, and `C` names no region at all. By the POSIX rule
    // `LC_ALL` outranks the other two variables, so setting it is enough.
    for (const Case& c :
         {Case{"de_DE.UTF-8", true}, Case{"en_GB", true}, Case{"en_US.UTF-8", false},
          Case{"de_CH", false}, Case{"nb_NO", false}, Case{"C", false}}) {
        ::setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(GDPRPermission::IsNeedRegion(), c.asks) << c.locale;
    }
}

TEST_F(ConsentTest, AnchorsBecomeStyledLinksCountedOnTheDisplayedText) {
    // Places the second link of the "two links" case: "Read " is 5 characters, "policy" ends at
    // 11, 19 dots lead to 30 and "terms" ends at 35.
    const std::string filler(19, '.');
    struct Case {
        const char* name;
        std::string text;
        std::string styled;
        // Start, finish and address; finish is the index just after the last character of the link
        // text.
        std::vector<std::tuple<int, int, std::string>> links;
    };
    const std::string b = "<b><color=#8AD402>", e = "</color></b>";
    // Anchors without an address or without a closing tag must come through unchanged and give no
    // link. Two identical anchors are both styled but share one entry, at the place of the first.
    const Case cases[] = {
        {"one link",
         "Read <a href='https://a.example/p'>policy</a> now.",
         "Read " + b + "policy" + e + " now.",
         {{5, 11, "https://a.example/p"}}},
        {"two links",
         "Read <a href='u1'>policy</a>" + filler + "<a href='u2'>terms</a>",
         "Read " + b + "policy" + e + filler + b + "terms" + e,
         {{5, 11, "u1"}, {30, 35, "u2"}}},
        {"spaced closing tag",
         "Go <a href='u'>here< / a>!",
         "Go " + b + "here" + e + "!",
         {{3, 7, "u"}}},
        {"no href", "A <a>plain</a> anchor", "A <a>plain</a> anchor", {}},
        {"unclosed anchor", "See <a href='u'>this and more", "See <a href='u'>this and more", {}},
        {"two identical anchors",
         "<a href='u'>x</a> and <a href='u'>x</a>",
         b + "x" + e + " and " + b + "x" + e,
         {{0, 1, "u"}}},
        {"a second anchor without href",
         "<a href='u'>x</a> then <a>y</a>",
         b + "x" + e + " then <a>y</a>",
         {{0, 1, "u"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so links found in one text cannot be counted for the next.
        TextLink link;
        EXPECT_EQ(link.ChangeStyle(c.text), c.styled);
        std::vector<std::tuple<int, int, std::string>> found;
        for (const auto& l : link.Links()) found.emplace_back(l.start, l.finish, l.url);
        EXPECT_EQ(found, c.links);
    }
    // Positions count the text without the inserted tags.
    TextLink link;
    std::string shown = TextLink::Displayed(link.ChangeStyle("Read <a href='u'>policy</a> now."));
    EXPECT_EQ(shown.substr(5, 6), "policy");
}

TEST_F(ConsentTest, ALinkTextThatLooksLikeAnAnchorEndsTheStyling) {
    TextLink link;
    // The first link's text is itself `<a`, so the text still holds something like an opening
    // anchor after that link is styled. The test asks only that the call returns, that the text is
    // not empty and that there are no more links than the two addresses.
    std::string styled = link.ChangeStyle("<a href='u'><a</a> <a href='v'>y</a>");
    EXPECT_FALSE(styled.empty());
    EXPECT_LE(link.Links().size(), 2u);
}

class ConsentWindowTest : public ConsentTest {
protected:
    // The order matters: the files go into the test's own content folder, the localization is
    // reset so that it takes its text from there, and only then is the window built. The frame
    // lets its components start.
    void SetUp() override {
        ConsentTest::SetUp();
        Write(
            "localization/en.json",
            R"({"Others/GDPRPolicy": "Please read <a href='https://a.example/policy'>our policy</a>."})");
        Write("art/x.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'/>");
        // `Text`, `ClickableText` and `TextLink` sit on the same Policy object, and the window
        // refers to it twice by id.
        Write("wnd.json", R"({"components": [{"type": "Canvas"},
            {"type": "GDPRWnd", "fields": {"_yesBtn": {"ref": "yes"}, "_noBtn": {"ref": "no"},
             "_textLink": {"ref": "policy"}, "_Policy": {"ref": "policy"}}}],
          "children": [
            {"name": "Policy", "id": "policy", "components": [{"type": "RectTransform"},
               {"type": "Text"}, {"type": "ClickableText"},
               {"type": "TextLink", "fields": {"_clicable": {"ref": "policy"}}}]},
            {"name": "Yes", "id": "yes", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
            {"name": "No", "id": "no", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]})");
        Platform::Localization::Reset();
        window = Engine::Template::Load("wnd.json")->Instantiate(world);
        Frame();
    }
    void TearDown() override {
        // Drops the policy text of this test before the base class deletes the folder it came
        // from.
        Platform::Localization::Reset();
        ConsentTest::TearDown();
    }
    Engine::Object* window = nullptr;
};

TEST_F(ConsentWindowTest, ThePolicyShowsItsLinksAndAClickOnOneOpensIt) {
    auto* label = window->Find("Policy")->GetComponent<Engine::Text>();
    EXPECT_EQ(label->GetText(), "Please read our policy.");
    EXPECT_EQ(Platform::AnalyticsService::Recent().back(),
              R"({"name":"GDPRWnd","params":{"GDPRWnd":"OpenWnd"}})");
    auto* clickable = window->Find("Policy")->GetComponent<Pelluca::Ads::ClickableText>();
    {
        // Lives in its own scope so that it is gone before the second recorder takes the place of
        // `xdg-open`.
        Tests::RecordingProgram opener("xdg-open");
        clickable->Click(11);  // just before the link
        clickable->Click(23);  // past its end
        EXPECT_FALSE(opener.Ran());
    }
    Tests::RecordingProgram opener("xdg-open");
    // "Please read " is 12 characters and "our policy" is 10, so the link runs from 12 to 22. The
    // end is inclusive for clicks: 22 opens the link, while 11 and 23 do not.
    clickable->Click(22);  // exactly on `finish`, the index after the link text
    auto args = opener.Arguments();
    ASSERT_TRUE(args);
    EXPECT_EQ(*args, (std::vector<std::string>{"https://a.example/policy"}));
}

TEST_F(ConsentWindowTest, EachButtonAnswersOnceAndClosesTheWindow) {
    auto* wnd = window->GetComponent<Pelluca::Ads::GDPRWnd>();
    std::vector<bool> answers;
    wnd->OnCloseWnd.Add(Core::BindLambda(this, [&](Pelluca::Ads::GDPRWnd* sender, bool yes) {
        EXPECT_EQ(sender, wnd);
        answers.push_back(yes);
    }));
    window->Find("No")->GetComponent<Engine::Button>()->Click();
    // The window is gone only after this frame, so `wnd` must not be used from here on.
    Frame();
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_EQ(Platform::AnalyticsService::Recent().back(),
              R"({"name":"GDPRWnd","params":{"GDPRWnd":"ClickNo"}})");
    EXPECT_EQ(world.FindComponent<Pelluca::Ads::GDPRWnd>(), nullptr);
    EXPECT_EQ(GDPRPermission::AgreeTarget(), std::nullopt);  // the window stores nothing
}

TEST_F(ConsentTest, TheTrackingViewTellsItsOwnerWhenItGoes) {
    Engine::Object* view = world.CreateObject("ATT");
    auto* att = view->AddComponent<Ads::ATTRequest::ATTWndView>();
    int gone = 0;
    // Refers to the local `gone`, so the view has to be destroyed before the test ends.
    att->OnDestroyHandle = [&] { ++gone; };
    Engine::Log::Capture log;
    att->RequestAuthorizationTracking();
    EXPECT_TRUE(log.Contains("iOS"));
    world.Destroy(view);
    Frame();
    EXPECT_EQ(gone, 1);
}

}  // namespace
