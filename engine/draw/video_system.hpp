// The drawing system: a window, or headless an off-screen picture of the chosen size drawn by
// the same code (so the pictures are the same). At the start of every frame it turns the
// window's events into queued input; at step 8 it draws the scene (active Drawables layer by
// layer, in hierarchy order within a layer), the screen passes (UI), the overlay, and presents.
// The last picture can be read back as RGB.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw/draw_types.hpp"
#include "engine/image/image.hpp"
#include "engine/world/world_system.hpp"

namespace Engine {

class Overlay;
class Renderer;
class SdlRenderer;

struct VideoOptions {
    bool headless = false;  // draw off-screen, with no window
    int width = 1280;       // pixels: the off-screen size, or the window's first size
    int height = 720;
    std::string title = "Nutty Roads";
    bool vsync = true;  // wait for the display when presenting (window only)
    // A window draws every frame into a screen-sized texture (4 bytes a pixel) first, so that
    // CaptureScreen can read it after presenting. Without it frames go straight to the window
    // and CaptureScreen gives nothing there (said once in the log). Off-screen frames are
    // always readable.
    bool readableFrames = true;
    Color background{0, 0, 0, 1};  // behind everything when the scene has no camera
    std::filesystem::path font;    // empty: DejaVu Sans of fonts-dejavu-core
    std::filesystem::path icon;    // the window's icon, an SVG file; empty: none
    bool fullscreen = false;       // the window starts covering the desktop
};

class VideoSystem : public WorldSystem {
public:
    using ScreenPass = std::function<void(Renderer&)>;
    using OverlayCallback = std::function<void(Renderer&, Overlay&)>;

    explicit VideoSystem(VideoOptions options = {});
    ~VideoSystem() override;
    VideoSystem(const VideoSystem&) = delete;
    VideoSystem& operator=(const VideoSystem&) = delete;

    // False when headless, and when no window could be made (then it draws off-screen).
    bool HasWindow() const;
    // Pixels; follows the window when it is resized.
    Vec2 ScreenSize() const;
    // Asks for a new screen size: a window is resized (as if by its frame), an off-screen
    // picture is made anew at that size. Both show from the next frame on.
    void Resize(int width, int height);
    // Full screen over the desktop, or a window; F11 and Alt+Enter toggle it. Always false
    // without a window.
    bool Fullscreen() const;
    void SetFullscreen(bool on);
    // The window's size in pixels when it is not full screen (the size to come back to).
    Vec2 WindowedSize() const;
    // For measuring text, or drawing from a pass; valid while the system lives.
    Renderer& GetRenderer();
    // True when the font has a glyph for every visible character of the text.
    bool CanShow(std::string_view utf8);

    // Drawn after the scene, in the order added (the UI toolkit's canvases). Returns an id.
    int AddScreenPass(ScreenPass pass);
    // Drawn last: after the OverlayDrawer components, in the order added. Returns an id.
    int AddOverlay(OverlayCallback overlay);
    // Removes a screen pass or an overlay; safe from inside one.
    void Remove(int id);

    // The picture drawn by the last frame, three bytes a pixel; empty before the first frame
    // and in a window opened without VideoOptions::readableFrames.
    // Read it at the end of the frame (an EndOfFrame routine) to get the frame just drawn.
    Image CaptureScreen();
    // Asks for the pixels of the next frame drawn, whatever VideoOptions::readableFrames says:
    // `done` is called once, right after that frame is drawn, with the picture (empty when it
    // could not be read). Several requests of one frame share its picture.
    void CaptureNextFrame(std::function<void(const Image&)> done);
    std::uint64_t FramesDrawn() const { return _framesDrawn; }

    void OnFrameStart(World& world) override;
    void OnDraw(World& world) override;

private:
    template <class Fn>
    struct Pass {
        int id;
        Fn fn;  // empty once removed
    };
    void PumpEvents(World& world);

    VideoOptions _options;
    std::unique_ptr<SdlRenderer> _renderer;
    std::vector<Pass<ScreenPass>> _screenPasses;
    std::vector<Pass<OverlayCallback>> _overlays;
    int _nextId = 1;
    bool _removed = false;
    Vec2 _pressStart;  // where the pointer went down last, screen pixels
    std::uint64_t _framesDrawn = 0;
    std::vector<std::function<void(const Image&)>> _captures;  // waiting for the next frame
};

}  // namespace Engine
