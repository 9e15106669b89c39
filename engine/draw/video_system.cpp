/*
 * Turns SDL events into engine input and draws each frame of the world, handing window and pixel
 * work to an SdlRenderer it owns. OnFrameStart drains the event queue through Translate into the
 * input system, and OnDraw later reads that input back while it paints. A frame goes in fixed
 * order: scene layers, screen passes, overlay components, overlay callbacks, present, then waiting
 * captures. Calls into components and callbacks go through Guarded, so an exception in one is
 * logged and the rest of the frame goes on.
 */
#include "engine/draw/video_system.hpp"

#include <SDL.h>

#include <algorithm>
#include <exception>
#include <optional>

#include "engine/diag/log.hpp"
#include "engine/draw/camera.hpp"
#include "engine/draw/drawable.hpp"
#include "engine/draw/overlay.hpp"
#include "engine/draw/sdl_renderer.hpp"
#include "engine/input/input.hpp"
#include "engine/world/world.hpp"

namespace Engine {
namespace {

// Collect clamps a drawable's layer to 0..4, so a layer of 7 is drawn with layer 4 and -1 with
// layer 0.
constexpr int kLayers = 5;

// The three ranges are mapped by offset, so Key must keep A to Z, Num0 to Num9 and F1 to F12
// consecutive and in order: SDLK_c is 2 past SDLK_a and becomes Key::A + 2.
Key KeyOf(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(int(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(int(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<Key>(int(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // the Android back button
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        default:
            return Key::Unknown;
    }
}

// The input event for an SDL event, if it is one we pass on. `scale` turns window
// coordinates into pixels; touches come normalised to the screen.
std::optional<InputEvent> Translate(const SDL_Event& e, Vec2 scale, Vec2 screen) {
    using T = InputEvent::Type;
    InputEvent out;
    switch (e.type) {
        case SDL_QUIT:
            out.type = T::Quit;
            return out;
        case SDL_WINDOWEVENT:
            if (e.window.event != SDL_WINDOWEVENT_CLOSE) return std::nullopt;
            out.type = T::Quit;
            return out;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come as touches; the mouse events SDL makes from them would count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            out.type = e.type == SDL_MOUSEBUTTONDOWN ? T::PointerDown : T::PointerUp;
            // With a scale of 2, as on a high-density display, a click at window point (100, 50)
            // becomes pixel (200, 100).
            out.position = {e.button.x * scale.x, e.button.y * scale.y};
            return out;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            out.type = T::PointerMove;
            out.position = {e.motion.x * scale.x, e.motion.y * scale.y};
            return out;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            out.type = e.type == SDL_FINGERDOWN ? T::TouchDown
                       : e.type == SDL_FINGERUP ? T::TouchUp
                                                : T::TouchMove;
            // Fractions of the screen, not window coordinates, so `scale` plays no part: x = 0.5
            // on a 1280 pixel wide screen is 640.
            out.position = {e.tfinger.x * screen.x, e.tfinger.y * screen.y};
            out.touchId = static_cast<int>(e.tfinger.fingerId);
            return out;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key gives one KeyDown, since the repeats SDL sends are dropped here.
            if (e.key.repeat) return std::nullopt;
            out.key = KeyOf(e.key.keysym.sym);
            if (out.key == Key::Unknown) return std::nullopt;
            out.type = e.type == SDL_KEYDOWN ? T::KeyDown : T::KeyUp;
            return out;
        default:
            return std::nullopt;
    }
}

// Depth-first in sibling order through active objects: drawables into their layers, overlay
// components in order.
void Collect(const Object& o, std::vector<Drawable*> (&layers)[kLayers],
             std::vector<OverlayDrawer*>& overlays) {
    // An inactive object ends the walk here, so its whole subtree is left out.
    if (!o.ActiveInHierarchy()) return;
    // A component that is both a Drawable and an OverlayDrawer counts only as a Drawable, because
    // the second cast is tried only when the first fails.
    for (const auto& c : o.Components()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* d = dynamic_cast<Drawable*>(c.get()))
            layers[std::clamp(static_cast<int>(d->Layer()), 0, kLayers - 1)].push_back(d);
        else if (auto* overlay = dynamic_cast<OverlayDrawer*>(c.get()))
            overlays.push_back(overlay);
    }
    // Children come after their parent's own components, so within one layer they are drawn over
    // it.
    for (const Object* child : o.Children()) Collect(*child, layers, overlays);
}

// `c` is null for plain callbacks, which have no owner to name; the log then shows an empty name.
template <class Fn>
void Guarded(const char* what, const Component* c, Fn fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Exception(std::string(what) + " on '" + (c ? c->Owner().Name() : "") +
                       "' failed: " + e.what());
    } catch (...) {
        Log::Exception(std::string(what) + " on '" + (c ? c->Owner().Name() : "") + "' failed");
    }
}

}  // namespace

VideoSystem::VideoSystem(VideoOptions options) : _options(std::move(options)) {
    // Mouse and touch stay apart (the input state makes one pointer of them).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A failure is only logged, and construction goes on to make the renderer.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
        Log::Error(std::string("no event queue: ") + SDL_GetError());
    _renderer = std::make_unique<SdlRenderer>(_options);
}

VideoSystem::~VideoSystem() {
    // Released by hand because members are destroyed after this body, which would leave the
    // renderer alive past the shutdown of the event subsystem.
    _renderer.reset();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool VideoSystem::HasWindow() const {
    return _renderer->HasWindow();
}

Vec2 VideoSystem::ScreenSize() const {
    return _renderer->ScreenSize();
}

Renderer& VideoSystem::GetRenderer() {
    return *_renderer;
}

bool VideoSystem::CanShow(std::string_view utf8) {
    return _renderer->CanShow(utf8);
}

// Passes and overlays draw their ids from one counter, so an id is unique across both lists and
// Remove needs no kind.
int VideoSystem::AddScreenPass(ScreenPass pass) {
    _screenPasses.push_back({_nextId, std::move(pass)});
    return _nextId++;
}

int VideoSystem::AddOverlay(OverlayCallback overlay) {
    _overlays.push_back({_nextId, std::move(overlay)});
    return _nextId++;
}

// Only empties the function and leaves the slot, so the index loops in OnDraw neither skip nor
// repeat an entry when a callback removes one. OnDraw erases the empty slots once both loops are
// done. An unknown id matches nothing.
void VideoSystem::Remove(int id) {
    for (auto& p : _screenPasses)
        if (p.id == id) p.fn = nullptr;
    for (auto& p : _overlays)
        if (p.id == id) p.fn = nullptr;
    _removed = true;
}

Image VideoSystem::CaptureScreen() {
    if (_framesDrawn == 0) return {};
    return _renderer->Capture();
}

void VideoSystem::Resize(int width, int height) {
    _renderer->Resize(width, height);
}

bool VideoSystem::Fullscreen() const {
    return _renderer->Fullscreen();
}

void VideoSystem::SetFullscreen(bool on) {
    _renderer->SetFullscreen(on);
}

Vec2 VideoSystem::WindowedSize() const {
    return _renderer->WindowedSize();
}

void VideoSystem::OnFrameStart(World& world) {
    PumpEvents(world);
}

void VideoSystem::PumpEvents(World& world) {
    InputSystem* input = world.GetSystem<InputSystem>();
    // Read once, so all events of this batch are converted with the sizes from before any resize
    // among them.
    const Vec2 scale = _renderer->WindowScale();
    const Vec2 screen = _renderer->ScreenSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The desktop's own keys for full screen: F11, or Alt with Enter.
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 ||
             ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
              (e.key.keysym.mod & KMOD_ALT)))) {
            // Handled before the check for an input system, so the toggle works without one; this
            // key press is not queued as input.
            SetFullscreen(!Fullscreen());
            continue;
        }
        // Without an input system the loop still runs on, which keeps SDL's queue drained.
        if (!input) continue;
        if (auto event = Translate(e, scale, screen)) input->State().Queue(*event);
    }
    // A resize shows in the output size once its events have been handled.
    if (input) input->State().SetScreenSize(_renderer->ScreenSize());
}

void VideoSystem::OnDraw(World& world) {
    const Camera* camera = Camera::Main(world);
    _renderer->BeginFrame(camera ? camera->Background() : _options.background);
    InputSystem* input = world.GetSystem<InputSystem>();
    if (input) {
        input->State().SetScreenSize(_renderer->ScreenSize());
        // The last press of the frame wins, and without one the position from an earlier frame
        // stays.
        for (const InputEvent& e : input->State().FrameEvents())
            if (e.type == InputEvent::Type::PointerDown || e.type == InputEvent::Type::TouchDown)
                _pressStart = e.position;
    }

    // Filled before anything is drawn, with plain pointers: a component must live until its turn,
    // and one disabled while drawing is under way is still called this frame.
    std::vector<Drawable*> layers[kLayers];
    std::vector<OverlayDrawer*> drawers;
    for (const Object* root : world.Roots()) Collect(*root, layers, drawers);
    for (auto& layer : layers)
        for (Drawable* d : layer) Guarded("Draw", d, [&] { d->Draw(*_renderer, camera); });

    // Copies: a pass may add or remove passes while it runs.
    for (std::size_t i = 0; i < _screenPasses.size(); ++i) {
        // The size is read again on each turn, so a pass added by another pass is drawn in this
        // same frame.
        if (ScreenPass pass = _screenPasses[i].fn)
            Guarded("a screen pass", nullptr, [&] { pass(*_renderer); });
    }
    Overlay overlay(*_renderer, world, camera, input ? &input->State() : nullptr, _pressStart);
    for (OverlayDrawer* d : drawers) Guarded("OnOverlay", d, [&] { d->OnOverlay(overlay); });
    for (std::size_t i = 0; i < _overlays.size(); ++i) {
        if (OverlayCallback callback = _overlays[i].fn)
            Guarded("an overlay", nullptr, [&] { callback(*_renderer, overlay); });
    }
    // Erasing waits until here because it shifts the indices both loops rely on; the order of the
    // remaining entries is kept.
    if (_removed) {
        std::erase_if(_screenPasses, [](const auto& p) { return !p.fn; });
        std::erase_if(_overlays, [](const auto& p) { return !p.fn; });
        _removed = false;
    }
    if (_captures.empty()) {
        _renderer->Present();
        ++_framesDrawn;
        return;
    }
    Image picture;
    _renderer->Present(&picture);
    ++_framesDrawn;
    // Taken first: a callback may ask again, for the frame after this one.
    auto waiting = std::move(_captures);
    // A moved-from vector has no guaranteed content, so it is cleared before callbacks add new
    // requests.
    _captures.clear();
    // The frame is already counted, so FramesDrawn includes it when read from a callback.
    for (auto& done : waiting) Guarded("a frame capture", nullptr, [&] { done(picture); });
}

void VideoSystem::CaptureNextFrame(std::function<void(const Image&)> done) {
    // An empty function is ignored; stored, it would throw when called and force a needless read
    // of the pixels.
    if (done) _captures.push_back(std::move(done));
}

}  // namespace Engine
