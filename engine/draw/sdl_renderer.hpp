// The Renderer over SDL2: a resizable window with an accelerated renderer (software when none
// is available), or headless the software renderer onto a surface. A window whose frames are
// to be read back draws each into a target texture first, so that the picture can be read
// after presenting; both modes draw through the same calls. Internal to the drawing layer.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/draw/draw_calls.hpp"
#include "engine/draw/renderer.hpp"
#include "engine/draw/video_system.hpp"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace Engine {

class FillStrips;
class TextDrawer;
class TextureCache;
struct DrawCall;

class SdlRenderer : public Renderer {
public:
    explicit SdlRenderer(const VideoOptions& options);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    bool HasWindow() const { return _window != nullptr; }
    // Window coordinates (mouse events) to pixels; differs from 1 on high-density screens.
    Vec2 WindowScale() const;

    Vec2 ScreenSize() const override;
    void DrawSprite(const Sprite& sprite, Rect dest, float degrees, Vec2 pivot, Color tint,
                    bool grey, bool flipX) override;
    void FillRect(Rect dest, Color color) override;
    void DrawText(std::string_view utf8, Rect box, float pixelSize, Color color,
                  TextAlign align) override;
    Vec2 MeasureText(std::string_view utf8, float pixelSize, float wrapWidth) override;
    void SetClip(std::optional<Rect> clip) override;
    bool CanShow(std::string_view utf8);

    // A new size: the window is asked to take it (the output follows at the next frame); the
    // off-screen picture is made anew at once, and with it every texture.
    void Resize(int width, int height);
    SDL_Window* Window() const { return _window; }
    SDL_Renderer* Sdl() const { return _sdl; }
    // Notes every clear, fill and copy of the frames drawn from now on in `log` (null: stop).
    // The textures noted belong to the renderer and stay valid while they are drawn, or for as
    // long as it is asked to keep them for a replay.
    void RecordCalls(std::vector<DrawCall>* log);
    // While on, the textures the renderer lets go stay valid, so calls noted earlier can be
    // made again; off, those it kept go.
    void KeepTexturesForReplay(bool keep);
    bool Fullscreen() const;
    void SetFullscreen(bool on);
    Vec2 WindowedSize() const;

    // Follows the window's size and clears to `clear` (when the first thing drawn does not
    // cover the whole screen anyway).
    void BeginFrame(Color clear);
    // Presents the frame. When `capture` is given, the frame's pixels are read into it first,
    // from the back buffer, which works for every window, readable frames or not.
    void Present(Image* capture = nullptr);
    Image Capture();

private:
    void OpenWindow(const VideoOptions& options);
    void OpenOffscreen();
    // The textures' owners for the present SDL renderer: pictures (at their raster scale only
    // where stretching is free), lines of text, see-through fills (software renderers).
    void MakeTextureOwners();
    // Destroys them and every texture they let go, before the SDL renderer goes.
    void DropTextureOwners();
    void SetIcon(const std::filesystem::path& svg);
    void SyncTarget();
    bool ReadPixels(Image& image);
    void Clear();  // the frame's clear, if still to be made

    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;  // headless picture
    SDL_Renderer* _sdl = nullptr;
    SDL_Texture* _target = nullptr;  // readable window frames, when the renderer has targets
    bool _readable = true;           // VideoOptions::readableFrames
    bool _saidUnreadable = false;
    int _width = 0, _height = 0;  // pixels
    std::unique_ptr<TextureCache> _textures;
    std::unique_ptr<TextDrawer> _text;
    std::unique_ptr<FillStrips> _strips;  // software renderers: see-through fills
    bool _ttf = false;
    std::filesystem::path _font;
    std::vector<DrawCall>* _calls = nullptr;
    TextureBin _bin;
    Vec2 _windowed;  // the window's size before it went full screen
    bool _clearPending = false;
    Color _clearColor;
    bool _clipped = false;
};

}  // namespace Engine
