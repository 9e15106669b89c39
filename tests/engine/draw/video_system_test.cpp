// The video system around the scene: SDL events become queued input, the screen passes and the
// overlay draw over the scene in their order, capture reads the frame just drawn, and the
// camera maps world and screen both ways.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "draw_fixture.hpp"
#include "engine/diag/log.hpp"
#include "engine/draw/overlay.hpp"
#include "engine/draw/renderer.hpp"

namespace Engine {
namespace {

using T = InputEvent::Type;

// Every field left unset is zero, since the event starts as `{}`. Motion and button events sit in
// different members of SDL's union, so the type decides which one is filled; for a motion the
// `button` argument is ignored. `which` names the device: SDL_TOUCH_MOUSEID there marks a mouse
// event that SDL made from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    return e;
}

// The position is in SDL's finger range of 0 to 1 across the window, not in pixels; turning it
// into pixels is left to the video system under test.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A nonzero `repeat` marks a key-down that comes from holding the key. The modifiers stay at zero
// here, so a test that needs Alt sets `keysym.mod` on the returned event.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event Plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// The defaults stand for what an event of that type does not carry. Because the test compares all
// four fields, it also checks that a key has no position and a mouse event has touch id 0.
InputEvent Ev(T type, Vec2 position = {}, int touchId = 0, Key key = Key::Unknown) {
    InputEvent e;
    e.type = type;
    e.position = position;
    e.touchId = touchId;
    e.key = key;
    return e;
}

using VideoEvents = DrawFixture;

TEST_F(VideoEvents, SdlEventsBecomeTheFramesInput) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> sdl;
        std::vector<InputEvent> expected;
    };
    // Finger positions scale with the screen: (0.5, 0.25) times 200x100 gives (100, 25), and (1,
    // 1) gives (200, 100). In the key case seven events go in and five come out: the repeated A
    // and Caps Lock are left out, while Return arrives as Enter. The quit case has to stay last,
    // because the check after the loop reads the state it leaves.
    const Case cases[] = {
        {"mouse",
         {Mouse(SDL_MOUSEBUTTONDOWN, 30, 40), Mouse(SDL_MOUSEMOTION, 35, 45),
          Mouse(SDL_MOUSEBUTTONUP, 36, 46)},
         {Ev(T::PointerDown, {30, 40}), Ev(T::PointerMove, {35, 45}), Ev(T::PointerUp, {36, 46})}},
        {"other buttons and mouse events made from touches are dropped",
         {Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT),
          Mouse(SDL_MOUSEBUTTONDOWN, 2, 2, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          Mouse(SDL_MOUSEMOTION, 3, 3, 0, SDL_TOUCH_MOUSEID)},
         {}},
        {"fingers, normalised to the 200x100 screen",
         {Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f),
          Finger(SDL_FINGERUP, 7, 1, 1)},
         {Ev(T::TouchDown, {100, 25}, 7), Ev(T::TouchMove, {150, 50}, 7),
          Ev(T::TouchUp, {200, 100}, 7)}},
        {"keys, without repeats or keys we do not know",
         {KeyEvent(SDL_KEYDOWN, SDLK_a), KeyEvent(SDL_KEYDOWN, SDLK_a, 1),
          KeyEvent(SDL_KEYDOWN, SDLK_F12), KeyEvent(SDL_KEYUP, SDLK_RETURN),
          KeyEvent(SDL_KEYDOWN, SDLK_LEFT), KeyEvent(SDL_KEYDOWN, SDLK_7),
          KeyEvent(SDL_KEYDOWN, SDLK_CAPSLOCK)},
         {Ev(T::KeyDown, {}, 0, Key::A), Ev(T::KeyDown, {}, 0, Key::F12),
          Ev(T::KeyUp, {}, 0, Key::Enter), Ev(T::KeyDown, {}, 0, Key::Left),
          Ev(T::KeyDown, {}, 0, Key::Num7)}},
        {"quit", {Plain(SDL_QUIT)}, {Ev(T::Quit)}},
    };
    // The cases share one world and take one frame each, so an event left over from the case
    // before would show up as a wrong count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening a window or an earlier case can leave events in SDL's queue, and they would be
        // counted with this case's own.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The loop copies each event because SDL_PushEvent takes a pointer to a non-const one. It
        // returns 1 when the event was queued, 0 when a filter dropped it and a negative number on
        // failure.
        for (SDL_Event e : c.sdl) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        world->RunFrame(1.0 / 60);
        const auto& got = input->State().FrameEvents();
        // A fatal check, since the loop below uses the same index in both lists and would run past
        // the shorter one.
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.expected[i].type) << i;
            EXPECT_EQ(got[i].position, c.expected[i].position) << i;
            EXPECT_EQ(got[i].touchId, c.expected[i].touchId) << i;
            EXPECT_EQ(got[i].key, c.expected[i].key) << i;
        }
    }
    EXPECT_TRUE(input->State().QuitRequested());
    EXPECT_EQ(input->State().ScreenSize(), (Vec2{kWidth, kHeight}));
}

// Moves its object right by a unit every frame and captures each frame at its end.
class Mover : public Component {
public:
    // Only a reference is kept, so the video system has to outlive this component.
    explicit Mover(VideoSystem& video) : _video(video) {}
    // One image per frame, in order: frame n is at index n - 1.
    std::vector<Image> captures;

protected:
    void OnStart() override { StartRoutine(CaptureEveryFrame()); }
    // The move happens in the update, so the sprite has already shifted by one unit when the same
    // frame is drawn and captured.
    void OnUpdate() override { Owner().SetLocalPosition(Owner().LocalPosition() + Vec2{1, 0}); }

private:
    Routine CaptureEveryFrame() {
        // The loop has no end of its own. Each round waits before it captures, so the first image
        // is taken at the end of the first frame and not when the routine starts.
        for (;;) {
            co_await EndOfFrame{};
            captures.push_back(_video.CaptureScreen());
        }
    }
    VideoSystem& _video;
};

TEST_F(VideoEvents, CaptureAtTheEndOfAFrameShowsThatFrame) {
    EXPECT_TRUE(video->CaptureScreen().Empty());  // nothing drawn yet
    // The camera shows 5 units over 100 pixels, so a unit is 20 pixels and this sprite is 20x20.
    // It starts centred at x = 100 - 3 * 20 = 40.
    SpriteRenderer* s = AddSprite("art/test/quadrants.svg", {-3, 0}, {1, 1});
    auto* mover = s->Owner().AddComponent<Mover>(*video);
    for (int i = 0; i < 3; ++i) world->RunFrame(1.0 / 60);
    ASSERT_EQ(mover->captures.size(), 3u);
    // Frame n shows the sprite at x = -3 + n units: its red corner at pixel 40 + 20 n - 6.
    for (int n = 1; n <= 3; ++n) {
        const Image& image = mover->captures[n - 1];
        ASSERT_EQ(image.rgb.size(), std::size_t(kWidth) * kHeight * 3);
        EXPECT_PRED2(Near, PixelAt(image, 40 + 20 * n - 6, 44), kRed) << "frame " << n;
        // The place where the frame before had its red corner must be background again. In frame 1
        // red is at x 54 and x 34 is black; a capture that lagged by a frame would have them the
        // other way round.
        EXPECT_EQ(PixelAt(image, 40 + 20 * (n - 1) - 6, 44), kBlack) << "frame " << n;
    }
}

TEST(VideoWindow, F11AndAltEnterToggleFullScreenAndTheWindowedSizeIsKept) {
    World world;
    VideoOptions options;
    options.width = 640;
    options.height = 400;
    options.vsync = false;
    // The world takes over the system through the unique_ptr, and the pointer kept here is
    // borrowed: it is good only while `world` lives.
    auto* video =
        static_cast<VideoSystem*>(world.AddSystem(std::make_unique<VideoSystem>(options)));
    if (!video->HasWindow()) GTEST_SKIP() << "this video driver opens no window";
    // Sends one key-down with the given modifiers and runs a frame, because the event is handled
    // only when a frame takes it from the queue. No key-up follows, so the toggling must not
    // depend on one.
    auto press = [&](SDL_Keycode key, Uint16 mod) {
        SDL_Event e = KeyEvent(SDL_KEYDOWN, key);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        world.RunFrame(1.0 / 60);
    };
    EXPECT_FALSE(video->Fullscreen());
    press(SDLK_F11, KMOD_NONE);
    EXPECT_TRUE(video->Fullscreen());
    // While the window fills the screen, its current size is no longer 640x400, so the size to
    // restore has to be remembered apart from it.
    EXPECT_EQ(video->WindowedSize(), Vec2(640, 400)) << "the size to come back to";
    press(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(video->Fullscreen());
    // The control for the Alt+Enter press above: the same key without the modifier must leave the
    // window as it is.
    press(SDLK_RETURN, KMOD_NONE);
    EXPECT_FALSE(video->Fullscreen()) << "Enter alone is the game's";
    press(SDLK_F11, KMOD_NONE);
    EXPECT_TRUE(video->Fullscreen());
}

TEST(VideoWindow, FramesAreReadBackOnlyFromAWindowThatKeepsThem) {
    for (bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "kept" : "not kept");
        // The cache is static and so outlives a single world; it is emptied before each new world
        // opens its own window.
        Sprite::ClearCache();
        World world;
        VideoOptions options;
        options.width = 200;
        options.height = 100;
        options.vsync = false;
        options.readableFrames = readable;
        auto* video =
            static_cast<VideoSystem*>(world.AddSystem(std::make_unique<VideoSystem>(options)));
        if (!video->HasWindow()) GTEST_SKIP() << "this video driver opens no window";
        // No sprite is needed: the camera's background fills the frame, so every pixel of a good
        // capture is blue.
        auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();
        camera->SetOrthographicSize(2.5f);
        camera->SetBackground({0, 0, 1, 1});
        // Started after the window is open, so the checks count only what the frames and captures
        // log.
        Log::Capture log;
        world.RunFrame(1.0 / 60);
        // Two frames and two captures per window: a readable one must deliver both times, and one
        // that is not readable must refuse both times but complain once.
        const Image first = video->CaptureScreen();
        world.RunFrame(1.0 / 60);
        const Image second = video->CaptureScreen();
        if (readable) {
            ASSERT_FALSE(first.Empty());
            EXPECT_EQ(PixelAt(first, 100, 50), kBlue);
            EXPECT_EQ(PixelAt(second, 10, 90), kBlue);
            // The text after `<<` is evaluated only when the check fails, which is when there is a
            // line for `front()` to return.
            EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
        } else {
            EXPECT_TRUE(first.Empty());
            EXPECT_TRUE(second.Empty());
            // One line for two refused captures: a game that asks every frame would otherwise
            // flood the log.
            EXPECT_EQ(log.Count("not kept for reading back"), 1);
        }
    }
}

TEST(VideoWindow, TheNextFrameCanBeAskedForEvenFromAWindowThatKeepsNoFrames) {
    Sprite::ClearCache();
    World world;
    VideoOptions options;
    options.width = 200;
    options.height = 100;
    options.vsync = false;
    options.readableFrames = false;
    auto* video =
        static_cast<VideoSystem*>(world.AddSystem(std::make_unique<VideoSystem>(options)));
    if (!video->HasWindow()) GTEST_SKIP() << "this video driver opens no window";
    auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();
    camera->SetOrthographicSize(2.5f);
    camera->SetBackground({0, 1, 0, 1});
    // A frame is already finished when the request is made, so the test can tell a request for the
    // next frame from one answered at once with the last.
    world.RunFrame(1.0 / 60);
    // The callbacks below write to these two by reference, so the frame that runs them must come
    // while both are in scope.
    std::vector<Image> pictures;
    int calls = 0;
    video->CaptureNextFrame([&](const Image& picture) {
        ++calls;
        pictures.push_back(picture);
    });
    // A second request for the same frame must not replace the first: both callbacks get their
    // picture, which makes two in `pictures`, while `calls` counts the first callback alone.
    video->CaptureNextFrame([&](const Image& picture) { pictures.push_back(picture); });
    EXPECT_EQ(calls, 0);  // not before that frame is drawn
    world.RunFrame(1.0 / 60);
    // Red from here on: a callback served a frame late would receive a red picture, and one served
    // again would raise the counts.
    camera->SetBackground({1, 0, 0, 1});
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(calls, 1);  // once, not for every later frame
    ASSERT_EQ(pictures.size(), 2u);
    for (const Image& picture : pictures) {
        ASSERT_EQ(picture.width, 200);
        ASSERT_EQ(picture.height, 100);
        EXPECT_EQ(PixelAt(picture, 0, 0), kGreen);
        // With the check of (0, 0) this covers opposite corners, so a picture that is shifted or
        // cut short would be noticed.
        EXPECT_EQ(PixelAt(picture, 199, 99), kGreen);
    }
}

// Fills the whole screen in the overlay pass.
class Curtain : public OverlayDrawer {
public:
    Color color;
    void OnOverlay(Overlay& overlay) override {
        const Vec2 size = overlay.ScreenSize();
        // The box has the full width and half the height. On the 200x100 screen it ends at y 50,
        // so the scene and the pass stay visible below it.
        overlay.Box({0, 0, size.x, size.y / 2}, color);
    }
};

TEST_F(VideoEvents, PassesAndOverlaysDrawOverTheSceneInTheirOrder) {
    AddSprite("art/test/quadrants.svg", {0, 0}, {5, 5});  // covers the middle 100x100
    std::vector<std::string> order;
    // The returned id is what `Remove` takes later. Both `order` and the renderer calls are used
    // inside the frame, so the callback records when it ran as well as leaving its mark on the
    // picture.
    const int pass = video->AddScreenPass([&](Renderer& r) {
        order.push_back("pass");
        r.FillRect({95, 0, 10, 100}, {0, 1, 0, 1});  // a green stripe down the middle
    });
    auto* curtain = world->CreateObject("Curtain")->AddComponent<Curtain>();
    curtain->color = {0, 0, 1, 1};  // blue over the top half
    // Declared ahead of the call because a later overlay captures it by reference and reads the id
    // when it is drawn.
    int overlay = 0;
    overlay = video->AddOverlay([&](Renderer& r, Overlay& o) {
        order.push_back("overlay");
        EXPECT_EQ(o.GetCamera(), camera);
        r.FillRect({0, 0, 20, 20}, {1, 1, 1, 1});  // a white corner over the curtain
    });

    Image image = Frame();
    // The curtain does not write to `order`; its place between the pass and the overlay is shown
    // by the pixels below.
    EXPECT_EQ(order, (std::vector<std::string>{"pass", "overlay"}));
    // The sprite covers x 50 to 150, the stripe x 95 to 105, the curtain y 0 to 50 and the white
    // corner 20x20 pixels. Each sample lies where the layer it names should be on top: (100, 20)
    // is in sprite, stripe and curtain, and so has to be blue.
    EXPECT_PRED2(Near, PixelAt(image, 70, 80), kBlue);    // the scene's blue quadrant
    EXPECT_PRED2(Near, PixelAt(image, 130, 80), kWhite);  // and its white one
    EXPECT_PRED2(Near, PixelAt(image, 100, 80), kGreen);  // the pass over the scene
    EXPECT_PRED2(Near, PixelAt(image, 100, 20), kBlue);   // the curtain over the pass
    EXPECT_PRED2(Near, PixelAt(image, 10, 10), kWhite);   // the overlay over the curtain

    // Removed from inside itself: drawn this frame, gone from the next.
    video->Remove(pass);
    // This overlay comes after `overlay` in the order, so in the next frame `overlay` still draws
    // once and is then removed while the overlays are being gone through. In the frame after that,
    // the same id is removed a second time, which must do no harm.
    video->AddOverlay([&](Renderer&, Overlay&) { video->Remove(overlay); });
    order.clear();
    Frame();
    image = Frame();
    // Two frames were drawn since the clear, yet there is one entry: the overlay ran in the first
    // only, and the removed pass in neither.
    EXPECT_EQ(order, (std::vector<std::string>{"overlay"}));
    // With the stripe gone, the sprite's white right half shows at x 100; with the white corner
    // gone, the curtain shows at (10, 10).
    EXPECT_PRED2(Near, PixelAt(image, 100, 80), kWhite);
    EXPECT_PRED2(Near, PixelAt(image, 10, 10), kBlue);
}

TEST_F(VideoEvents, AnOverlayButtonFiresWhenAPressEndsWhereItBegan) {
    const Rect button{10, 10, 40, 30};
    // Gets one entry for each frame drawn, since the overlay asks the button once per frame.
    std::vector<bool> fired;
    video->AddOverlay([&](Renderer&, Overlay& o) { fired.push_back(o.Button(button)); });
    // Queues the events, runs a single frame and returns what the button answered in it. The
    // overlay must have been drawn by then, because `back()` needs at least one entry.
    auto frameWith = [&](std::vector<SDL_Event> events) {
        for (SDL_Event e : events) SDL_PushEvent(&e);
        world->RunFrame(1.0 / 60);
        return fired.back();
    };
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_FALSE(frameWith({Mouse(SDL_MOUSEBUTTONDOWN, 20, 20)}));
    EXPECT_FALSE(frameWith({}));
    // The release is at another point than the press but in the same rectangle, and that is
    // enough. The held frame before it and the idle frame after it give false, so a click is
    // reported for one frame.
    EXPECT_TRUE(frameWith({Mouse(SDL_MOUSEBUTTONUP, 30, 25)}));
    EXPECT_FALSE(frameWith({}));
    // A press begun outside, or let go outside, is no click.
    EXPECT_FALSE(frameWith({Mouse(SDL_MOUSEBUTTONDOWN, 100, 80)}));
    // Ends the press begun at (100, 80) over the button. The next two lines do the reverse,
    // pressing on the button and letting go outside it.
    EXPECT_FALSE(frameWith({Mouse(SDL_MOUSEBUTTONUP, 20, 20)}));
    EXPECT_FALSE(frameWith({Mouse(SDL_MOUSEBUTTONDOWN, 20, 20)}));
    EXPECT_FALSE(frameWith({Mouse(SDL_MOUSEBUTTONUP, 100, 80)}));
    // A tap within one frame counts, and so does a finger.
    EXPECT_TRUE(frameWith({Mouse(SDL_MOUSEBUTTONDOWN, 20, 20), Mouse(SDL_MOUSEBUTTONUP, 21, 21)}));
    // The finger is at (0.1 * 200, 0.2 * 100) = (20, 20), inside the button, and both its events
    // arrive in the same frame.
    EXPECT_TRUE(
        frameWith({Finger(SDL_FINGERDOWN, 3, 0.1f, 0.2f), Finger(SDL_FINGERUP, 3, 0.1f, 0.2f)}));
}

class Throwing : public Drawable {
public:
    void Draw(Renderer&, const Camera*) override { throw std::runtime_error("no paint"); }
};

TEST_F(VideoEvents, ADrawableThatThrowsIsLoggedAndTheRestIsDrawn) {
    world->CreateObject("Broken")->AddComponent<Throwing>();
    AddSprite("art/test/quadrants.svg", {0, 0}, {2, 2});
    Log::Capture log;
    Image image = Frame();
    EXPECT_TRUE(log.Contains("Draw on 'Broken' failed: no paint"));
    // The sprite is 2 units or 40 pixels wide around (100, 50), from (80, 30) to (120, 70), so
    // (90, 40) is in its red upper left quadrant. Red there shows that the exception did not end
    // the frame's drawing.
    EXPECT_PRED2(Near, PixelAt(image, 90, 40), kRed);
}

TEST_F(VideoEvents, CameraMapsWorldAndScreenBothWays) {
    struct Case {
        Vec2 cameraAt;
        float halfHeight;
        Vec2 world;
        Vec2 screen;
    };
    world->RunFrame(1.0 / 60);  // from the first frame on, the camera sees the 200x100 screen
    // Half the screen height is 50 pixels, so a unit is 50 / `halfHeight` pixels. In the last case
    // that is 50: the point is half a unit left of and above the camera, which gives (100 - 25, 50
    // - 25) = (75, 25).
    const Case cases[] = {
        {{0, 0}, 2.5f, {0, 0}, {100, 50}},
        {{0, 0}, 2.5f, {1, 1}, {120, 30}},  // y goes up in the world, down on screen
        {{0, 0}, 5.0f, {-10, -5}, {0, 100}},
        {{3, -2}, 2.5f, {3, -2}, {100, 50}},
        {{3, -2}, 1.0f, {2.5f, -1.5f}, {75, 25}},
    };
    for (const auto& c : cases) {
        // All cases use the one camera, and the check after the loop relies on what the last case
        // leaves: x = 3 and half height 1. A 400 pixel screen at 50 pixels per unit is 8 units
        // wide, so its left edge is at 3 - 4 = -1.
        camera->Owner().SetLocalPosition(c.cameraAt);
        camera->SetOrthographicSize(c.halfHeight);
        const Vec2 screen = camera->WorldToScreen(c.world);
        EXPECT_NEAR(screen.x, c.screen.x, 1e-4);
        EXPECT_NEAR(screen.y, c.screen.y, 1e-4);
        // Maps back the point just computed, not the one in the table, so the two functions must
        // be inverses of each other.
        const Vec2 back = camera->ScreenToWorld(screen);
        EXPECT_NEAR(back.x, c.world.x, 1e-4);
        EXPECT_NEAR(back.y, c.world.y, 1e-4);
    }
    // A wider screen shows more world sideways, the same height.
    EXPECT_NEAR(camera->ScreenToWorld({0, 0}, {400, 100}).x, 3 - 4.0f, 1e-4);
}

TEST_F(VideoEvents, TheMainCameraIsTheFirstActiveOne) {
    Object* later = world->CreateObject("Later");
    auto* second = later->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    // Switching off the object is enough to pass its camera over, though the component itself is
    // still enabled.
    camera->Owner().SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    camera->Owner().SetActive(true);
    // Both cameras are active now, so the order of the objects decides, and that is their order in
    // the hierarchy and not that of creation.
    later->SetAsFirstSibling();
    EXPECT_EQ(Camera::Main(*world), second);
    // The object stays active and first; a disabled component alone must also be passed over.
    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(*world), camera);
}

}  // namespace
}  // namespace Engine
