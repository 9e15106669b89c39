// The animator: its asset format and errors, triggers and flags choosing states, clips reaching
// their end values, and end-of-clip calls reaching the components of its object.
#include "engine/anim/animator.hpp"

#include <gtest/gtest.h>

#include "engine/content_fixture.hpp"
#include "engine/diag/log.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_test_world.hpp"

namespace Engine::Testing {
namespace {

// A window in the style of the game's: closes with "Hide" and destroys itself when the closing
// animation calls OnHided.
class ClosingWindow : public Component {
public:
    int* Hided = nullptr;  // counted outside: the window may be gone when it is read
    // A test sets this to false to keep the window alive after the callback and look at its final
    // pose.
    bool Close = true;
    void OnHided() {
        ++*Hided;
        // Destroy takes effect at the end of the frame, so this component is still valid while the
        // callback returns to the animator.
        if (Close) GetWorld().Destroy(&Owner());
    }
};
// Registers the method under its name, which is how the text "OnHided" in a clip's "end" finds it
// on the animator's object.
NR_ANIMATION_CALLBACK(ClosingWindow, OnHided);

// Writes down every name it is offered, including the one it declines. Returning false tells the
// animator that the event was not handled here, which is how the test for unheard events gets its
// log line.
class Listener : public Component, public AnimationEventReceiver {
public:
    std::vector<std::string> Heard;
    bool OnAnimationEvent(std::string_view name) override {
        Heard.emplace_back(name);
        return name != "Unheard";
    }
};

// "Hide" gives no length, so it lasts until its last key at 0.5 s. A track without a path moves
// the animator's own object; the others name a child by its path from there. A colour may be
// written as hex text, which is opaque, or as a list with its alpha.
const char* kWindow = R"({
  "clips": {
    "Idle": {},
    "Hide": {
      "tracks": [
        {"property": "scale", "keys": [[0, [1, 1]], [0.5, [0, 0]]]},
        {"property": "position", "keys": [[0, [0, 0]], [0.5, [0, -300]]]},
        {"path": "Panel", "property": "alpha", "keys": [[0, 1], [0.5, 0]]},
        {"path": "Panel", "property": "color", "keys": [[0, "#ff0000"], [0.5, [0, 0, 1, 0.5]]]},
        {"path": "Panel/Glow", "property": "active", "keys": [[0, true], [0.2, false]]},
        {"path": "Panel", "property": "rotation", "keys": [[0, 0], [0.5, 90]]}
      ],
      "end": "OnHided"
    }
  },
  "states": {
    "Idle": {"clip": "Idle", "transitions": [{"to": "Hide", "trigger": "Hide"}]},
    "Hide": {"clip": "Hide"}
  }
})";

// Members are built in the order they are declared, and each one needs an earlier one: the panel
// hangs under the root and the glow under the panel. The names must stay "Panel" and "Glow",
// because the clip finds them by the path "Panel/Glow".
struct Window : UiWorld {
    RectTransform* root = Element("Window", nullptr, {0, 0}, {800, 600});
    UiImage* panel = Picture("Panel", &root->Owner(), {0, 0}, {700, 500});
    RectTransform* glow = Element("Glow", &panel->Owner(), {0, 0}, {10, 10});
    Animator* animator = root->Owner().AddComponent<Animator>();
    ClosingWindow* window = root->Owner().AddComponent<ClosingWindow>();
    int hided = 0;
    Window() {
        // The counter has to be connected before any frame runs, since OnHided writes through this
        // pointer without a check.
        window->Hided = &hided;
        std::string error;
        auto controller = AnimatorController::Parse(kWindow, &error);
        // A constructor cannot use ASSERT_TRUE, which returns from the function, so a failed parse
        // is reported and the setup goes on.
        EXPECT_TRUE(controller) << error;
        animator->SetController(controller);
    }
};

TEST(AnimatorClips, TriggerPlaysTheClipToItsExactEndAndCallsBackOnce) {
    Window ui;
    ui.window->Close = false;
    ui.Frame();
    EXPECT_EQ(ui.animator->CurrentState(), "Idle");
    ui.animator->SetTrigger("Hide");
    // The frame that takes the transition shows the clip at time 0 and does not advance it. That
    // is why the panel is exactly red here, and why the playing time is counted from the next
    // frame.
    ui.Frame();
    EXPECT_EQ(ui.animator->CurrentState(), "Hide");
    EXPECT_FALSE(ui.animator->IsTriggerSet("Hide")) << "used up by the transition";
    EXPECT_EQ(ui.panel->GetColor(), (Color{1, 0, 0, 1}));

    for (int i = 0; i < 15; ++i) ui.Frame();  // a quarter of a second
    // After 15 frames of 1/60 s the clip is at 0.25 s, halfway between its keys: scale 1 to 0
    // gives 0.5, y 0 to -300 gives -150, and rotation 0 to 90 gives 45. The "active" track does
    // not blend; it takes the value of the last key passed.
    EXPECT_NEAR(ui.root->Owner().LocalScale().x, 0.5f, 1e-4);
    EXPECT_NEAR(ui.root->AnchoredPosition().y, -150, 1e-2);
    EXPECT_NEAR(ui.panel->GetColor().b, 0.5f, 1e-4);
    EXPECT_NEAR(ui.panel->Owner().LocalRotation(), 45, 1e-2);
    EXPECT_FALSE(ui.glow->Owner().ActiveSelf()) << "the active key at 0.2 s holds";

    // 15 and 14 frames make 29, about 0.483 s. The thirtieth reaches 0.5 s and makes the end call.
    for (int i = 0; i < 14; ++i) ui.Frame();
    EXPECT_EQ(ui.hided, 0) << "29 frames: not yet at the end";
    ui.Frame();
    EXPECT_EQ(ui.hided, 1);
    // Compared exactly, not with a tolerance: at the end the pose must be the last key itself,
    // without a rounding rest.
    EXPECT_EQ(ui.root->Owner().LocalScale(), (Vec2{0, 0}));
    EXPECT_EQ(ui.root->AnchoredPosition(), (Vec2{0, -300}));
    // The alpha of 0.5 comes from the colour track, although the separate alpha track ends at 0.
    EXPECT_EQ(ui.panel->GetColor(), (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(ui.panel->Owner().LocalRotation(), 90);

    for (int i = 0; i < 60; ++i) ui.Frame();
    EXPECT_EQ(ui.hided, 1) << "once, while the last pose holds";
    EXPECT_TRUE(ui.animator->StateFinished());
    // A clip that does not loop stops counting at its length, so another second of frames still
    // leaves 0.5.
    EXPECT_EQ(ui.animator->StateTime(), 0.5f);
    // Something else moves the object: the holding pose puts it back, as a playing clip would.
    ui.root->Owner().SetLocalScale({3, 3});
    ui.Frame();
    EXPECT_EQ(ui.root->Owner().LocalScale(), (Vec2{0, 0}));
}

TEST(AnimatorClips, WindowDestroysItselfWhenItsClosingAnimationEnds) {
    Window ui;
    // A weak handle turns false once the object is destroyed, while the plain pointer in the
    // fixture would dangle. From the last frame on, only this handle and the counter may be read.
    Weak<Object> root = &ui.root->Owner();
    ui.animator->SetTrigger("Hide");
    // The trigger is set before the first frame, so the 30 frames are one for the transition and
    // 29 of playing. The window must still be there, and the next frame ends the clip.
    for (int i = 0; i < 30; ++i) ui.Frame();
    EXPECT_TRUE(root);
    ui.Frame();
    EXPECT_EQ(ui.hided, 1);
    EXPECT_FALSE(root) << "OnHided destroyed the window at the end of the frame";
}

// These clips have no tracks, so their lengths are written out and only states, times and events
// matter. With "Alt" set, both "Go" transitions of Idle match, and the one listed first is
// expected to win; the flagged one therefore has to stay above the plain one. The "any" entry
// applies whatever state is current.
const char* kStates = R"({
  "clips": {
    "Still": {"length": 1},
    "Loop": {"length": 0.5, "loop": true, "events": [{"time": 0.1, "call": "Tick"}]},
    "Once": {"length": 0.25, "end": "Done"}
  },
  "states": {
    "Idle": {"clip": "Still", "transitions": [
      {"to": "Show2", "trigger": "Go", "flags": {"Alt": true}},
      {"to": "Show", "trigger": "Go"}
    ]},
    "Show": {"clip": "Once", "transitions": [{"to": "Idle", "atEnd": true}]},
    "Show2": {"clip": "Loop"},
    "Current": {"clip": "Loop", "transitions": [{"to": "Idle", "flags": {"Current": false}}]}
  },
  "any": [{"to": "Current", "flags": {"Current": true}}],
  "default": "Idle"
})";

// The listener sits on the same object as the animator, because events are offered to the
// components of that object. It is declared second since it reaches the object through the
// animator.
struct Machine : UiWorld {
    Animator* animator = Element("a", nullptr, {0, 0}, {1, 1})->Owner().AddComponent<Animator>();
    Listener* listener = animator->Owner().AddComponent<Listener>();
    Machine() {
        std::string error;
        animator->SetController(AnimatorController::Parse(kStates, &error));
        // A good asset must leave the error text empty; a failure prints the parser's message.
        EXPECT_EQ(error, "");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

TEST(AnimatorStates, TheFirstDrawnFrameAlreadyShowsTheDefaultStatesStartingPose) {
    const char* popIn = R"({
      "clips": {"Show": {"tracks": [{"path": "Panel", "property": "scale",
                                     "keys": [[0, [0.2, 0.2]], [0.25, [1, 1]]]}]}},
      "states": {"Show": {"clip": "Show"}}
    })";
    std::string error;
    auto controller = AnimatorController::Parse(popIn, &error);
    ASSERT_TRUE(controller) << error;
    // The starting pose can be applied at two moments: when an awake animator is given its
    // controller, or when an inactive object wakes up. Both must happen before the first update,
    // or the panel would flash at full size for one frame.
    for (bool madeInactive : {false, true}) {
        SCOPED_TRACE(madeInactive ? "woken later" : "given its controller while awake");
        UiWorld ui;
        RectTransform* root = ui.Element("Window", nullptr, {0, 0}, {800, 600});
        RectTransform* panel = ui.Element("Panel", &root->Owner(), {0, 0}, {700, 500});
        // Switched off before the animator is added, so the controller arrives while the object
        // sleeps. The panel then keeps its scale of 1 until the object is activated.
        if (madeInactive) root->Owner().SetActive(false);
        auto* animator = root->Owner().AddComponent<Animator>();
        animator->SetController(controller);
        EXPECT_EQ(panel->Owner().LocalScale(), madeInactive ? Vec2(1, 1) : Vec2(0.2f, 0.2f));
        root->Owner().SetActive(true);
        EXPECT_EQ(panel->Owner().LocalScale(), (Vec2{0.2f, 0.2f})) << "before any update";
        ui.Frame();
        EXPECT_EQ(animator->CurrentState(), "Show");
        EXPECT_EQ(panel->Owner().LocalScale(), (Vec2{0.2f, 0.2f})) << "the clip starts here";
        // The second frame is the first to advance the clip: 1/60 s of 0.25 s brings the scale
        // from 0.2 to about 0.25.
        ui.Frame();
        EXPECT_GT(panel->Owner().LocalScale().x, 0.2f);
    }
}

TEST(AnimatorStates, FlagsChooseBetweenTransitionsOfTheSameTrigger) {
    Machine ui;
    ui.animator->SetTrigger("Go");
    ui.Frame();
    EXPECT_EQ(ui.animator->CurrentState(), "Show");
    ui.Frames(16);  // 0.25 s played, then back to Idle at the next frame
    // "Done" is the end call of the clip "Once". Show then goes back to Idle through "atEnd", with
    // no trigger set.
    EXPECT_EQ(ui.listener->Heard, (std::vector<std::string>{"Done"}));
    ui.Frame();
    EXPECT_EQ(ui.animator->CurrentState(), "Idle");

    // The same trigger from the same state now leads elsewhere, because the flag makes the first
    // transition match too.
    ui.animator->SetBool("Alt", true);
    ui.animator->SetTrigger("Go");
    ui.Frame();
    EXPECT_EQ(ui.animator->CurrentState(), "Show2");
}

TEST(AnimatorStates, FlagTransitionsFollowTheFlagWithoutRestarting) {
    Machine ui;
    // The "any" transition goes on matching in every frame while the flag is true. It must be
    // ignored once its target is already the current state, or the loop would start over each
    // frame and never reach its event at 0.1 s.
    ui.animator->SetBool("Current", true);
    ui.Frame();
    EXPECT_EQ(ui.animator->CurrentState(), "Current");
    ui.Frames(75);  // 1.25 s of a 0.5 s loop with an event at 0.1 s of every cycle
    EXPECT_EQ(ui.animator->CurrentState(), "Current") << "entered once, not every frame";
    // 75 frames are two and a half cycles, so the event falls at 0.1, 0.6 and 1.1 s. The time
    // within the third cycle is then 1.25 - 1.0 = 0.25.
    EXPECT_EQ(ui.listener->Heard, (std::vector<std::string>{"Tick", "Tick", "Tick"}));
    EXPECT_NEAR(ui.animator->StateTime(), 0.25f, 1e-3);
    ui.animator->SetBool("Current", false);
    ui.Frame();
    EXPECT_EQ(ui.animator->CurrentState(), "Idle");
}

TEST(AnimatorStates, ScaledTimeStopsWithTheClockUnscaledGoesOn) {
    Machine ui;
    Animator* unscaled = ui.Element("b", nullptr, {0, 0}, {1, 1})->Owner().AddComponent<Animator>();
    unscaled->SetController(AnimatorController::Parse(kStates));
    unscaled->SetUnscaledTime(true);
    // Both animators enter Idle at time 0 in this frame, before the clock is stopped, so what they
    // show later comes only from the 30 frames after it. Those make 0.5 s, well inside the
    // one-second clip "Still".
    ui.Frame();
    ui.Scene.GetTime().TimeScale = 0;
    ui.Frames(30);
    EXPECT_EQ(ui.animator->StateTime(), 0);
    EXPECT_NEAR(unscaled->StateTime(), 0.5f, 1e-3);
}

TEST(AnimatorStates, ReEnabledAnimatorStartsOverKeepingItsFlags) {
    Machine ui;
    ui.animator->SetBool("Alt", true);
    ui.animator->SetTrigger("Go");
    ui.Frame();
    ASSERT_EQ(ui.animator->CurrentState(), "Show2");
    // Disabling drops the current state but not the flags. Had "Alt" been lost, the second "Go"
    // would lead to Show instead of Show2.
    ui.animator->SetEnabled(false);
    ui.animator->SetEnabled(true);
    ui.animator->SetTrigger("Go");
    ui.Frame();
    EXPECT_EQ(ui.animator->CurrentState(), "Show2") << "from Idle again, Alt still set";
    EXPECT_TRUE(ui.animator->GetBool("Alt"));
}

TEST(AnimatorEvents, UnheardEventsAndUnknownParametersAreLoggedOnce) {
    Machine ui;
    Log::Capture log;
    ui.animator->SetTrigger("Gone");
    ui.animator->SetTrigger("Gone");
    EXPECT_EQ(log.Count("no transition using 'Gone'"), 1);
    // The receiver declines this name and no callback is registered for it.
    auto controller = AnimatorController::Parse(
        R"({"clips": {"C": {"end": "Unheard"}}, "states": {"S": {"clip": "C"}}})");
    // Clip "C" has neither length nor tracks, so it ends as soon as it starts: once for the only
    // state, which is entered by itself, and once more for Play.
    ui.animator->SetController(controller);
    ui.Frame();
    ui.animator->Play("S");
    // The two counts differ on purpose: the receiver is asked both times, but the complaint about
    // the same name is logged once.
    EXPECT_EQ(log.Count("animation event 'Unheard' on 'a' found no receiver"), 1);
    EXPECT_EQ(ui.listener->Heard.size(), 2u);
}

struct BadAsset {
    const char* json;
    const char* error;
};

TEST(AnimatorAsset, FaultsAreNamedWithTheirPlace) {
    // Broken JSON is reported by line and column, a wrong value by its path in the document.
    // Indices in a path count from 0, so "keys/1/0" is the time of the second key, here 0.2 after
    // 0.5.
    const BadAsset cases[] = {
        {"{", "line 1, column 2: syntax error"},
        {R"({"clips": {"A": {"tracks": [{"property": "size", "keys": [[0, 1]]}]}}})",
         "/clips/A/tracks/0/property: unknown property \"size\""},
        {R"({"clips": {"A": {"tracks": [{"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]}}})",
         "/clips/A/tracks/0/keys/1/0: keys must come in rising time"},
        {R"({"clips": {"A": {"tracks": [{"property": "scale", "keys": [[0, 2]]}]}}})",
         "/clips/A/tracks/0/keys/0/1: expected a point [x, y]"},
        {R"({"clips": {"A": {"tracks": [{"property": "color", "keys": [[0, "#12"]]}]}}})",
         "/clips/A/tracks/0/keys/0/1: expected a colour"},
        {R"({"clips": {"A": {"tracks": [{"property": "active", "keys": []}]}}})",
         "/clips/A/tracks/0/keys: expected a list of [time, value] keys"},
        {R"({"clips": {"A": {"length": 1, "events": [{"time": 2, "call": "X"}]}}})",
         "/clips/A/events: event \"X\" lies outside the clip"},
        {R"({"states": {"S": {"clip": "Missing"}}})", "/states/S/clip: unknown clip \"Missing\""},
        {R"({"states": {"S": {"transitions": [{"to": "T", "trigger": "x"}]}}})",
         "/states/S/transitions/0/to: unknown state \"T\""},
        {R"({"states": {"S": {"transitions": [{"to": "S"}]}}})",
         "/states/S/transitions/0: a transition needs a trigger, flags or \"atEnd\""},
        {R"({"states": {"S": {}}, "any": [{"to": "S", "flags": {"F": 1}}]})",
         "/any/0/flags/F: expected true or false"},
        {R"({"states": {"S": {}}, "default": "T"})", "/default: unknown state \"T\""},
    };
    for (const BadAsset& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        // A single fault rejects the whole asset: the result is null, never a controller with the
        // good parts.
        EXPECT_EQ(AnimatorController::Parse(c.json, &error), nullptr);
        // Only a part of the message has to match, so the parser may add words around the place
        // and the reason.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

class AnimationFiles : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        // Controllers are cached by path, and these tests write their own files. Clearing before
        // each test keeps out an asset loaded earlier under the same path, and clearing afterwards
        // leaves none of these behind.
        AnimatorController::ClearCache();
    }
    void TearDown() override {
        AnimatorController::ClearCache();
        ContentFixture::TearDown();
    }
};

TEST_F(AnimationFiles, AnimatorNamesItsAssetInItsFieldsAndSharesIt) {
    Write("anim/window.json", kWindow);
    Write("anim/broken.json", R"({"states": {"S": {"clip": "Nope"}}})");
    Window ui;
    Animator* second = ui.root->Owner().AddComponent<Animator>();
    // Both animators take the path through their fields, as a data file would give it, and then
    // load it by name.
    for (Animator* a : {ui.animator, second}) {
        FieldList fields;
        a->Fields(fields);
        FieldReader reader(FieldReader::Mode::Strict);
        ASSERT_TRUE(ReadFields(fields, Json{{"_controller", "anim/window.json"}}, reader));
        a->SetController("anim/window.json");
    }
    // Equal here means the same controller object, not two with equal contents, so the second load
    // must have come from the cache.
    EXPECT_EQ(ui.animator->Controller(), second->Controller()) << "read once, shared";
    EXPECT_EQ(ui.animator->Controller()->States().size(), 2u);

    // The capture starts after the good loads, so it holds only what the two failing ones report.
    Log::Capture log;
    second->SetController("anim/broken.json");
    second->SetController("anim/missing.json");
    EXPECT_TRUE(log.Contains("animation asset anim/broken.json is broken at /states/S/clip"));
    EXPECT_TRUE(log.Contains("animation asset anim/missing.json is missing"));
    // After a failed load the animator holds a controller without states, neither null nor the
    // window asset it had before. Code that reads Controller() can go on, and triggers and frames
    // simply find nothing to play.
    ASSERT_NE(second->Controller(), nullptr);
    EXPECT_TRUE(second->Controller()->States().empty());
    second->SetTrigger("Hide");
    ui.Frame();
    EXPECT_EQ(second->CurrentState(), "") << "an empty controller animates nothing";
}

}  // namespace
}  // namespace Engine::Testing
