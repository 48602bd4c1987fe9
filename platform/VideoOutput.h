#pragma once
// Puts the composed picture into a window: one streaming ARGB8888 texture that the picture (or
// parts of it) is uploaded into, drawn fitted into the window with black around it, point or
// linear scaled; or, where the renderer would rasterise in software, the window's own pixels
// (WindowFramebuffer), redrawn and shown only where uploads changed the picture. It also notices when the renderer loses its targets or its device, so the
// caller can redraw everything. SDL stays behind this header; with the dummy or offscreen video
// driver the same code runs without a display. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"

namespace vosk {

class PlatformWindow;

enum class VideoFilter { Point, Linear };

struct VideoStats {
    u64 uploads = 0;  // rectangles put into the texture
    u64 pixelsUploaded = 0;
    u64 presents = 0;
    u64 textureCreations = 0;
    u64 resets = 0;  // reset notices seen
};

class VideoOutput {
  public:
    // How the picture reaches the window: kAuto takes the renderer unless it only rasterises in
    // software, where the window's own pixels are written instead, rectangle by rectangle (a
    // present then costs what changed, not the whole window).
    enum class Path { kAuto, kRenderer, kFramebuffer };
    // A renderer (or the window's pixels) on the window (not owned; it must outlive the output).
    // Null, with the reason in `error`, when none can be had.
    static std::unique_ptr<VideoOutput> Create(const PlatformWindow* window,
                                               std::string* error = nullptr,
                                               Path path = Path::kAuto);
    ~VideoOutput();
    VideoOutput(const VideoOutput&) = delete;
    VideoOutput& operator=(const VideoOutput&) = delete;

    // The drawable size of the window's client area in pixels.
    void ClientSize(i32* width, i32* height) const;

    // Makes the texture at this size unless it has it already (and no reset made it stale).
    // True when it exists afterwards; `fresh` tells that its content is undefined now.
    [[nodiscard]] bool EnsureTexture(i32 width, i32 height, bool* fresh = nullptr);
    i32 TextureWidth() const;
    i32 TextureHeight() const;
    // Copies a rectangle of 32-bit pixels (0xAARRGGBB, bytes blue, green, red, alpha) into the
    // texture at the same place. `pixels` points at the rectangle's top-left pixel. The
    // rectangle must lie inside the texture.
    [[nodiscard]] bool Upload(const Rect& rect, const u8* pixels, i32 pitch);
    // Clears the window to black, draws the whole texture into `destination` (client
    // coordinates) and shows the result.
    bool Present(const Rect& destination, VideoFilter filter);
    // Clears the window to black and shows it.
    bool PresentBlack();
    // The window system may have spoiled what the window shows (uncovered, restored, mapped
    // again): the next present draws and shows the whole window, the bars around the picture
    // included, not only what the uploads changed.
    void RedrawWhole();
    // A picture drawn over the presented one into the same place, blended by its alpha: the
    // menus and questions drawn over the game. Null pixels take it away. Kept until replaced.
    bool SetOverlay(const u8* pixels, i32 width, i32 height, i32 pitch);
    bool HasOverlay() const;
    // The window's pixels as last presented (0xAARRGGBB rows); false when they cannot be read.
    [[nodiscard]] bool ReadPixels(std::vector<u32>* pixels, i32* width, i32* height) const;

    // True once after the renderer reported lost targets or a lost device; the texture is made
    // again on the next EnsureTexture.
    bool TakeResetNotice();
    // What the renderer's reset events do; tests call it to stand in for them.
    void NotifyReset();

    const VideoStats& Stats() const;
    // The name of the renderer in use ("software", "opengl" ...), "framebuffer" for the window's
    // own pixels.
    std::string RendererName() const;
    // The name of the video driver the window runs on ("x11", "wayland", "dummy" ...).
    static std::string VideoDriverName();

  private:
    struct Impl;
    explicit VideoOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vosk
