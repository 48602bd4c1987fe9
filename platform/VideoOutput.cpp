/*
 * Implements VideoOutput over SDL with two ways to the window: a renderer with a streaming texture
 * and an optional blended overlay texture, or a WindowFramebuffer that writes the window surface
 * directly. Create picks the way once; every later method checks Impl::framebuffer first and
 * forwards to it, else works on the renderer. An event watch set up in Create raises an atomic
 * flag on target or device resets. TakeResetNotice consumes that flag and marks the texture stale,
 * so the next EnsureTexture remakes it. A frame runs EnsureTexture, then Upload, then Present, and
 * VideoStats counts each step.
 */
#include "platform/VideoOutput.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/PlatformWindow.h"
#include "platform/WindowFramebuffer.h"

namespace vosk {

// Owns the renderer and both textures but not the window; sizes and counters live here so the
// public header stays free of SDL.
struct VideoOutput::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* overlay = nullptr;
    i32 overlayWidth = 0;
    i32 overlayHeight = 0;
    i32 textureWidth = 0;
    i32 textureHeight = 0;
    // Written by the event watch and read by TakeResetNotice, so it is atomic.
    std::atomic<bool> resetSeen{false};
    // Set by TakeResetNotice; makes EnsureTexture remake the texture even at an unchanged size.
    bool textureStale = false;
    VideoStats stats;
    // Set where the window's own pixels are written instead of a renderer's.
    std::unique_ptr<WindowFramebuffer> framebuffer;

    // The watch goes first so no event reaches a half-destroyed Impl. Textures go before the
    // renderer that made them, and the video subsystem reference taken in Create is given back
    // last.
    ~Impl() {
        SDL_DelEventWatch(&Impl::Watch, this);
        if (texture) SDL_DestroyTexture(texture);
        if (overlay) SDL_DestroyTexture(overlay);
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Runs as events enter the queue, whoever pumps them.
    static int SDLCALL Watch(void* data, SDL_Event* event) {
        // The watch only records that a reset happened; the event itself passes on unchanged.
        if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
            static_cast<Impl*>(data)->resetSeen = true;
        return 0;
    }
};

namespace {

SDL_Rect ToSdl(const Rect& r) {
    // Rect holds edges and SDL_Rect holds origin and size: {2,3,10,8} becomes x 2, y 3, w 8, h 5.
    return {r.left, r.top, r.Width(), r.Height()};
}

// Marks a window whose pixels an output writes: a window with a surface takes no renderer.
constexpr char kFramebufferMark[] = "vosk-framebuffer";

// Whether the renderer draws through OpenGL rasterised on the processor (Mesa's llvmpipe,
// softpipe, swrast): each of its presents draws and sends the whole window.
bool RasterisesInSoftware(SDL_Renderer* renderer) {
    // Only an OpenGL renderer is checked. The GL renderer string is read through a pointer looked
    // up at run time, so no GL header or link is needed.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (std::strstr(text, software)) return true;
    }
    return false;
}

// The window's own pixels in place of the renderer; false (renderer kept) when they cannot be
// written.
bool UseFramebuffer(VideoOutput::Path path, SDL_Window* window,
                    std::unique_ptr<WindowFramebuffer>* framebuffer, SDL_Renderer** renderer) {
    // Read before any early return, so a window marked by an earlier output keeps surface output
    // under kAuto even without a renderer.
    const bool marked = SDL_GetWindowData(window, kFramebufferMark) != nullptr;
    if (path == VideoOutput::Path::kRenderer) return false;
    // Under kAuto the surface is taken only for a marked window or a software-rasterising
    // renderer. With no renderer and no mark this returns false and Create fails.
    if (path == VideoOutput::Path::kAuto && !marked &&
        (!*renderer || !RasterisesInSoftware(*renderer)))
        return false;
    // The renderer is destroyed before the surface is asked for. If the surface then proves
    // unusable the renderer stays null, and Create makes a new one.
    if (*renderer) {
        SDL_DestroyRenderer(*renderer);
        *renderer = nullptr;
    }
    // The surface must be the window's memory, not a texture of another renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto made = std::make_unique<WindowFramebuffer>(window);
    if (!made->Usable()) return false;
    // The mark outlives this output, so later outputs on the same window skip making a renderer
    // and go straight to the surface.
    SDL_SetWindowData(window, kFramebufferMark, window);
    *framebuffer = std::move(made);
    return true;
}

}  // namespace

VideoOutput::VideoOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

VideoOutput::~VideoOutput() = default;

std::unique_ptr<VideoOutput> VideoOutput::Create(const PlatformWindow* platformWindow,
                                                 std::string* error, Path path) {
    SDL_Window* window = platformWindow ? platformWindow->Native() : nullptr;
    if (!window) {
        if (error) *error = "no window";
        return nullptr;
    }
    // Each Create that gets this far holds a video subsystem reference, which Impl's destructor
    // gives back even when Create fails later.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    // Presenting waits for the display's refresh where the renderer can; else it is made without.
    // A window already written directly takes no renderer again.
    if (!SDL_GetRenderer(window) && !SDL_GetWindowData(window, kFramebufferMark)) {
        impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!impl->renderer) impl->renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (UseFramebuffer(path, window, &impl->framebuffer, &impl->renderer)) {
        SDL_AddEventWatch(&Impl::Watch, impl.get());
        return std::unique_ptr<VideoOutput>(new VideoOutput(std::move(impl)));
    }
    // Reached when the surface was declined or unusable. A renderer destroyed by UseFramebuffer is
    // replaced here, but a window marked for the surface gets none and Create fails.
    if (!impl->renderer && !SDL_GetRenderer(window) && !SDL_GetWindowData(window, kFramebufferMark)) {
        impl->renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (!impl->renderer) {
        // The message tells a renderer owned by someone else apart from an SDL failure.
        if (error) *error = SDL_GetRenderer(window) ? "window has a renderer" : SDL_GetError();
        return nullptr;
    }
    SDL_AddEventWatch(&Impl::Watch, impl.get());
    return std::unique_ptr<VideoOutput>(new VideoOutput(std::move(impl)));
}

void VideoOutput::ClientSize(i32* width, i32* height) const {
    int w = 0, h = 0;
    // The surface path measures the window in pixels and the renderer path its output; a failed
    // query reports 0 by 0.
    if (impl_->framebuffer)
        SDL_GetWindowSizeInPixels(impl_->window, &w, &h);
    else if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0)
        w = h = 0;
    if (width) *width = w;
    if (height) *height = h;
}

bool VideoOutput::EnsureTexture(i32 width, i32 height, bool* fresh) {
    if (fresh) *fresh = false;
    if (width <= 0 || height <= 0) return false;
    // The framebuffer keeps its own picture. The sizes are still recorded here for Upload's bounds
    // check, and fresh follows whether the picture was remade.
    if (impl_->framebuffer) {
        bool made = false;
        impl_->framebuffer->EnsurePicture(width, height, &made);
        impl_->textureWidth = width;
        impl_->textureHeight = height;
        if (made) ++impl_->stats.textureCreations;
        if (fresh) *fresh = made;
        return true;
    }
    // Example: a 320x200 texture asked for 320x200 is kept; asked for 640x400, or after a reset
    // notice, it is destroyed and made anew, and fresh reports undefined contents.
    if (impl_->texture && !impl_->textureStale && impl_->textureWidth == width &&
        impl_->textureHeight == height)
        return true;
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    impl_->textureStale = false;
    // On failure the sizes are zeroed, so Upload refuses every rectangle until a texture exists.
    if (!impl_->texture) {
        impl_->textureWidth = impl_->textureHeight = 0;
        return false;
    }
    impl_->textureWidth = width;
    impl_->textureHeight = height;
    ++impl_->stats.textureCreations;
    if (fresh) *fresh = true;
    return true;
}

i32 VideoOutput::TextureWidth() const {
    return impl_->textureWidth;
}

i32 VideoOutput::TextureHeight() const {
    return impl_->textureHeight;
}

bool VideoOutput::Upload(const Rect& rect, const u8* pixels, i32 pitch) {
    // Right and bottom may equal the texture's size but not go past it; negative origins and empty
    // rectangles are refused.
    if ((!impl_->texture && !impl_->framebuffer) || !pixels || rect.IsEmpty() || rect.left < 0 ||
        rect.top < 0 || rect.right > impl_->textureWidth || rect.bottom > impl_->textureHeight)
        return false;
    if (impl_->framebuffer) {
        impl_->framebuffer->Upload(rect, pixels, pitch);
    } else {
        const SDL_Rect r = ToSdl(rect);
        if (SDL_UpdateTexture(impl_->texture, &r, pixels, pitch) != 0) return false;
    }
    ++impl_->stats.uploads;
    // Both sides are widened to 64 bits before multiplying, so a large rectangle cannot overflow
    // the count.
    impl_->stats.pixelsUploaded += static_cast<u64>(rect.Width()) * static_cast<u64>(rect.Height());
    return true;
}

bool VideoOutput::Present(const Rect& destination, VideoFilter filter) {
    if (impl_->framebuffer) {
        if (!impl_->framebuffer->Present(destination, filter)) return false;
        ++impl_->stats.presents;
        return true;
    }
    SDL_Renderer* renderer = impl_->renderer;
    // The picture drawn over the whole output leaves nothing to clear: only bars around a
    // smaller picture (or a black frame) need the black fill.
    i32 width = 0, height = 0;
    ClientSize(&width, &height);
    // Example: on a 1280x720 output, {0,0,1280,720} is covered and skips the clear, while
    // {160,0,1120,720} leaves side bars that need it. Without a texture every present clears.
    const bool covered = impl_->texture && destination.left <= 0 && destination.top <= 0 &&
                         destination.right >= width && destination.bottom >= height;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    if (!covered && SDL_RenderClear(renderer) != 0) return false;
    if (impl_->texture && !destination.IsEmpty()) {
        // Scale and blend modes are set on every present because the filter may change between
        // calls; with no blending the picture overwrites what the clear left.
        SDL_SetTextureScaleMode(impl_->texture, filter == VideoFilter::Linear
                                                    ? SDL_ScaleModeLinear
                                                    : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(impl_->texture, SDL_BLENDMODE_NONE);
        const SDL_Rect d = ToSdl(destination);
        if (SDL_RenderCopy(renderer, impl_->texture, nullptr, &d) != 0) return false;
        // The overlay is stretched into the same destination whatever its own size, blended by the
        // alpha set in SetOverlay.
        if (impl_->overlay && SDL_RenderCopy(renderer, impl_->overlay, nullptr, &d) != 0)
            return false;
    }
    SDL_RenderPresent(renderer);
    ++impl_->stats.presents;
    return true;
}

bool VideoOutput::PresentBlack() {
    if (impl_->framebuffer) {
        if (!impl_->framebuffer->PresentBlack()) return false;
        ++impl_->stats.presents;
        return true;
    }
    // An empty destination clears and presents without drawing the texture.
    return Present(Rect{}, VideoFilter::Point);
}

void VideoOutput::RedrawWhole() {
    // The renderer draws the whole window on every present.
    if (impl_->framebuffer) impl_->framebuffer->RedrawWhole();
}

bool VideoOutput::SetOverlay(const u8* pixels, i32 width, i32 height, i32 pitch) {
    if (impl_->framebuffer) {
        impl_->framebuffer->SetOverlay(pixels, width, height, pitch);
        return true;
    }
    // Null or empty pixels drop the overlay, and that still counts as success.
    if (!pixels || width <= 0 || height <= 0) {
        if (impl_->overlay) SDL_DestroyTexture(impl_->overlay);
        impl_->overlay = nullptr;
        return true;
    }
    // The overlay texture is remade only when its size changes; otherwise only its pixels are
    // replaced.
    if (!impl_->overlay || impl_->overlayWidth != width || impl_->overlayHeight != height) {
        if (impl_->overlay) SDL_DestroyTexture(impl_->overlay);
        impl_->overlay = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!impl_->overlay) return false;
        impl_->overlayWidth = width;
        impl_->overlayHeight = height;
        SDL_SetTextureBlendMode(impl_->overlay, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(impl_->overlay, SDL_ScaleModeLinear);
    }
    return SDL_UpdateTexture(impl_->overlay, nullptr, pixels, pitch) == 0;
}

bool VideoOutput::HasOverlay() const {
    if (impl_->framebuffer) return impl_->framebuffer->HasOverlay();
    return impl_->overlay != nullptr;
}

bool VideoOutput::ReadPixels(std::vector<u32>* pixels, i32* width, i32* height) const {
    if (impl_->framebuffer) return impl_->framebuffer->ReadPixels(pixels, width, height);
    i32 w = 0, h = 0;
    ClientSize(&w, &h);
    if (!pixels || w <= 0 || h <= 0) return false;
    // Zero-filled first so the buffer holds w*h pixels before SDL writes rows of w*4 bytes into
    // it.
    pixels->assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(),
                             w * 4) != 0)
        return false;
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

bool VideoOutput::TakeResetNotice() {
    // exchange reads and clears the flag in one step, so a reset is reported once and one arriving
    // just after is kept for the next call.
    if (!impl_->resetSeen.exchange(false)) return false;
    // The texture is only marked here; the next EnsureTexture remakes it and reports fresh.
    impl_->textureStale = true;
    ++impl_->stats.resets;
    return true;
}

void VideoOutput::NotifyReset() {
    impl_->resetSeen = true;
}

const VideoStats& VideoOutput::Stats() const {
    return impl_->stats;
}

std::string VideoOutput::RendererName() const {
    if (impl_->framebuffer) return "framebuffer";
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

std::string VideoOutput::VideoDriverName() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

}  // namespace vosk
