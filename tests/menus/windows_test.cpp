// The shared windows and buttons of the menus: the window registry hiding controls, the
// settings window's closing animation, the sound button, copies made by a button, the play
// button's delayed switch and the nuts counter's count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/scenes/switcher_scene.hpp"
#include "engine/anim/animator.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/draw/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/ui_image.hpp"
#include "menus/button_play.hpp"
#include "menus/counter_nuts.hpp"
#include "menus/menu_scene.hpp"
#include "menus/window_message.hpp"
#include "menus/window_settings.hpp"
#include "menus/windows_ui.hpp"

namespace {

// The tests here let a frame pass between a change and its check, because the registry hides or
// shows its control on the next frame rather than inside the call that opened or closed a window.
class WindowsTest : public MenusTest::MenuScene {
protected:
    // A control under the registry, on a canvas of its own.
    Engine::Object* Control() {
        Engine::Object* canvas = Canvas();
        Engine::Object* o = world->CreateObject("Control", canvas);
        o->AddComponent<Engine::RectTransform>();
        o->AddComponent<WindowsUI>();
        return o;
    }
    Engine::Object* Settings() { return Spawn("ui/window_settings.json", {}); }
    // The window closes by its animation, which then destroys it.
    void CloseAndWait(Engine::Object* window) {
        // Half a second has to outlast the hide animation. After this returns the pointer passed
        // in is dangling, so a caller that wants to check the window's end takes a Weak handle
        // beforehand.
        window->GetComponent<WindowSettings>()->Close();
        Seconds(0.5);
    }
};

TEST_F(WindowsTest, ControlsStayHiddenUntilEveryWindowHasClosed) {
    Engine::Object* control = Control();
    Frames(1);
    Engine::Object* first = Settings();
    Frames(1);
    EXPECT_FALSE(control->ActiveSelf()) << "hidden one frame after the window came";
    Engine::Object* second = Settings();
    Frames(1);
    // Taken before the close, because the raw pointer cannot tell whether its object still exists.
    Engine::Weak<Engine::Object> firstAlive = first;
    CloseAndWait(first);
    EXPECT_FALSE(firstAlive) << "the end of the closing animation destroys the window";
    // Without this frame the next check could pass merely because the registry had not yet reacted
    // to the first close.
    Frames(1);
    EXPECT_FALSE(control->ActiveSelf()) << "the second window is still open";
    CloseAndWait(second);
    Frames(1);
    EXPECT_TRUE(control->ActiveSelf());
}

TEST_F(WindowsTest, ARegistryMadeWhileAWindowIsOpenOnlyHearsLaterWindows) {
    Engine::Object* early = Settings();
    // The window opens and settles before the registry exists, so its opening reaches no listener
    // in this test.
    Frames(2);
    Engine::Object* control = Control();
    Frames(1);
    EXPECT_TRUE(control->ActiveSelf()) << "it never heard of the open window";
    Engine::Object* later = Settings();
    Frames(1);
    EXPECT_FALSE(control->ActiveSelf());
    // Closing a window the registry never counted must not lower its count: taking 1 from the 1
    // held for the later window would bring the control back too early.
    CloseAndWait(early);
    Frames(1);
    EXPECT_FALSE(control->ActiveSelf()) << "the window it knows of is still open";
    CloseAndWait(later);
    Frames(1);
    EXPECT_TRUE(control->ActiveSelf());
}

TEST_F(WindowsTest, ADisabledControlNeverComesBack) {
    Engine::Object* control = Control();
    Engine::Object* open = Settings();
    Frames(2);
    // Disabled while already hidden, so the close that follows is the one that would normally show
    // it again. The second open and close proves that the effect lasts beyond a single cycle.
    control->GetComponent<WindowsUI>()->Disable();
    CloseAndWait(open);
    Frames(1);
    EXPECT_FALSE(control->ActiveSelf());
    Engine::Object* another = Settings();
    Frames(1);
    CloseAndWait(another);
    Frames(1);
    EXPECT_FALSE(control->ActiveSelf());
}

TEST_F(WindowsTest, TheSettingsCloseButtonPlaysTheHideAnimationFirst) {
    Engine::Object* control = Control();
    Engine::Object* window = Settings();
    // Press aims at the rectangle as it stands at that moment, so the show animation is left to
    // finish first.
    Seconds(0.5);  // shown
    Engine::Weak<Engine::Object> alive = window;
    Press(world->Find("WindowSettings/Panel/ButtonClose"));
    // An assertion rather than an expectation, since the next line dereferences the window.
    ASSERT_TRUE(alive) << "the window does not vanish at once";
    EXPECT_EQ(window->GetComponent<Engine::Animator>()->CurrentState(), "Hide");
    Seconds(0.5);
    EXPECT_FALSE(alive);
    Frames(1);
    EXPECT_TRUE(control->ActiveSelf());
}

TEST_F(WindowsTest, TheSoundButtonPausesAndResumesAllSound) {
    Spawn("ui/window_settings.json", {});
    Seconds(0.5);
    Engine::Object* button = world->Find("WindowSettings/Panel/ButtonSound");
    ASSERT_NE(button, nullptr);
    auto* image = button->GetComponent<Engine::UiImage>();
    auto* audio = world->GetSystem<Engine::AudioSystem>();
    const auto on = image->GetSprite();
    // With an empty sprite here, the later check that the picture changed would prove little.
    ASSERT_TRUE(on);
    EXPECT_FALSE(audio->Paused());
    Press(button);
    EXPECT_TRUE(audio->Paused());
    EXPECT_NE(image->GetSprite(), on);
    EXPECT_GE(button->GetComponent<Engine::RectTransform>()->Size().y, 96)
        << "sized to its picture, still a big target";
    Press(button);
    EXPECT_FALSE(audio->Paused());
    EXPECT_EQ(image->GetSprite(), on);
}

TEST_F(WindowsTest, EachPressOfAnInstantiatingButtonMakesAnotherCopy) {
    Engine::Object* opener = SpawnJson("opener", R"({
        "name": "Opener", "components": [{"type": "Canvas"}], "children": [{
          "name": "Button", "components": [
            {"type": "RectTransform", "fields": {"_sizeDelta": [200, 200]}},
            {"type": "Image"}, {"type": "Button"},
            {"type": "ButtonInstantiate", "fields": {"_prefab": "ui/window_message.json"}}]}]})");
    Frames(1);
    // Counts by name among the world's roots, where the button puts its copies; the opener itself
    // has another name and is not counted.
    auto count = [&] {
        return std::count_if(world->Roots().begin(), world->Roots().end(),
                             [](const Engine::Object* o) { return o->Name() == "WindowMessage"; });
    };
    Press(opener->Children().front());
    EXPECT_EQ(count(), 1);
    world->Find("WindowMessage")->GetComponent<WindowMessage>()->Close();
    Frames(1);
    EXPECT_EQ(count(), 0) << "a message window closes at once";
    Press(opener->Children().front());
    // The open window's dim now takes the pointer; the button is still pressed through code.
    opener->Children().front()->GetComponent<Engine::Button>()->Click();
    Frames(1);
    EXPECT_EQ(count(), 2);
    // Two roots share this name now. The text is set and read back through lookups by the same
    // name, so both must resolve to the same copy.
    auto* message = world->Find("WindowMessage")->GetComponent<WindowMessage>();
    message->SetText("Hello");
    EXPECT_EQ(Shown(world->Find("WindowMessage/Panel/Text")), "Hello");
}

TEST_F(WindowsTest, ThePlayButtonAnimatesAndAsksForTheCarsHalfASecondLater) {
    // The button's _animator field refers by id to the very object that carries it, so the
    // Animator checked below is the one that ButtonPlay drives.
    Engine::Object* screen = SpawnJson("play", R"({
        "name": "Screen", "components": [{"type": "Canvas"}], "children": [{
          "name": "Play", "id": "play", "components": [
            {"type": "RectTransform", "fields": {"_sizeDelta": [300, 300]}},
            {"type": "Image"}, {"type": "Button"},
            {"type": "Animator", "fields": {"_controller": "anim/button_play.json"}},
            {"type": "ButtonPlay", "fields": {"_animator": {"ref": "play"}}}]}]})");
    Frames(1);
    MenusTest::Heard<std::string> switches(SwitcherScene::EventSwitch);
    Engine::Object* play = screen->Children().front();
    Press(play);
    EXPECT_EQ(play->GetComponent<Engine::Animator>()->CurrentState(), "Play");
    // The two waits bracket the delay: nothing after 0.4 s, one request by 0.6 s.
    Seconds(0.4);
    EXPECT_EQ(switches.Count(), 0u);
    Seconds(0.2);
    ASSERT_EQ(switches.Count(), 1u);
    EXPECT_EQ(std::get<0>(switches.Values[0]), "Cars");
    // Both presses fall within one delay. Each must keep its own pending request, giving 1 + 2 =
    // 3; a delay restarted by the second press would give 2.
    Press(play);
    Press(play);
    Seconds(0.6);
    EXPECT_EQ(switches.Count(), 3u) << "every press asks once";
}

// The flag passed with a change of nuts selects how the counter follows: true shows the new
// balance at once, false counts towards it.
class CounterTest : public MenusTest::MenuScene {
protected:
    Engine::Object* Counter() {
        Engine::Object* canvas = Canvas();
        Engine::Object* o = world->CreateObject("Counter", canvas);
        o->AddComponent<Engine::RectTransform>();
        Engine::Object* label = world->CreateObject("Number", o);
        label->AddComponent<Engine::RectTransform>();
        label->AddComponent<Engine::Text>();
        o->AddComponent<CounterNuts>();
        return o;
    }
    // What the counter shows in each of the next frames.
    std::vector<int> Watch(const Engine::Object* counter, int frames, double frame = 1.0 / 60) {
        std::vector<int> shown;
        for (int i = 0; i < frames; ++i) {
            world->RunFrame(frame);
            // A label that is not a number makes stoi throw, which fails the test.
            shown.push_back(std::stoi(Shown(counter)));
        }
        return shown;
    }
};

// The count moves by the whole difference per second but lasts only about half a second. From 100
// to 40 it shows 100 - 60 * 29/60 = 71 after 29 frames, then jumps to 40.
TEST_F(CounterTest, SpendingCountsDownAboutHalfWayThenJumps) {
    Game::IncNuts(100, true);
    Engine::Object* counter = Counter();
    Frames(1);
    ASSERT_EQ(Shown(counter), "100");
    ASSERT_TRUE(Game::TryDecNuts(60, false));
    // Forty frames are about 0.67 s, longer than the count, so the tail shows the resting balance.
    const std::vector<int> shown = Watch(counter, 40);
    // The count itself stops near 71, so the first 40 marks the jump and everything before it is
    // counting.
    auto last = std::find(shown.begin(), shown.end(), 40);
    ASSERT_NE(last, shown.end()) << "ends on the balance";
    const std::vector<int> counting(shown.begin(), last);
    ASSERT_FALSE(counting.empty());
    // Read backwards the numbers must ascend; equal neighbours are allowed, as rounding can repeat
    // a number.
    EXPECT_TRUE(std::is_sorted(counting.rbegin(), counting.rend())) << "only downwards";
    EXPECT_LE(counting.front(), 100);
    EXPECT_NEAR(counting.back(), 71, 1) << "about half the way after half a second";
    // Frames divided by 60 give seconds; the tolerance of 0.05 s is three frames.
    EXPECT_NEAR(static_cast<double>(counting.size()) / 60, CounterNuts::DurationAnimation, 0.05);
    EXPECT_TRUE(std::all_of(last, shown.end(), [](int v) { return v == 40; }));
}

TEST_F(CounterTest, AnInstantChangeJumpsAndStopsACount) {
    Game::IncNuts(100, true);
    Engine::Object* counter = Counter();
    Frames(1);
    Game::TryDecNuts(60, false);
    Frames(5);
    // The balance is already 40 although the label is still near 95, so 7 more makes 47. A count
    // left running would overwrite that on a later frame.
    Game::IncNuts(7, true);
    Frames(1);
    EXPECT_EQ(Shown(counter), "47");
    Seconds(0.6);
    EXPECT_EQ(Shown(counter), "47") << "the stopped count does not come back";
}

TEST_F(CounterTest, ASecondChangeCountsOnFromTheNumberShown) {
    Game::IncNuts(100, true);
    Engine::Object* counter = Counter();
    Frames(1);
    Game::TryDecNuts(60, false);
    // Ten frames into the count the label is near 100 - 60 * 10/60 = 90, well clear of both ends.
    Frames(10);
    const int shownThen = std::stoi(Shown(counter));
    ASSERT_LT(shownThen, 100);
    ASSERT_GT(shownThen, 40);
    Game::IncNuts(60, false);  // back to 100
    const std::vector<int> next = Watch(counter, 1);
    // Equality is allowed because the first step, about 10/60 of a nut, can round to the same
    // number. A count begun from the old target would show about 41.
    EXPECT_GE(next[0], shownThen) << "from " << shownThen << ", not from 40";
    EXPECT_LT(next[0], 100);
    Seconds(0.6);
    EXPECT_EQ(Shown(counter), "100");
}

TEST_F(CounterTest, HalfwayNumbersRoundToTheEvenNeighbour) {
    // Frames of 1/64 s keep t exact: 32 nuts more show start + 0.5 after the first frame.
    struct Case {
        // Starting from 2, the value 2.5 must show 2, where rounding halves up would give 3;
        // starting from 1, the value 1.5 must show 2, where truncation would give 1.
        int start;
        int expected;
    } cases[] = {{0, 0}, {1, 2}, {2, 2}, {3, 4}};
    for (const Case& c : cases) {
        NewWorld();
        // Spends whatever balance is left, such as the 32 nuts added by the case before, so that
        // the next line makes it exactly the start value.
        Game::TryDecNuts(static_cast<std::uint32_t>(Game::Nuts()), true);
        Game::IncNuts(static_cast<std::uint32_t>(c.start), true);
        Engine::Object* counter = Counter();
        // Lets the counter show the start value first, since a count runs from the number shown.
        Watch(counter, 1, 1.0 / 64);
        Game::IncNuts(32, false);
        EXPECT_EQ(Watch(counter, 1, 1.0 / 64)[0], c.expected) << "from " << c.start;
    }
}

}  // namespace
