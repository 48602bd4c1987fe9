#include "platform/VideoOutput.h"

#include <SDL.h>

#include <atomic>

#include "platform/PlatformWindow.h"

namespace vosk {

struct VideoOutput::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_Texture* overlay = nullptr;
    i32 overlayWidth = 0;
    i32 overlayHeight = 0;
    i32 textureWidth = 0;
    i32 textureHeight = 0;
    std::atomic<bool> resetSeen{false};
    bool textureStale = false;
    VideoStats stats;

    ~Impl() {
        SDL_DelEventWatch(&Impl::Watch, this);
        if (texture) SDL_DestroyTexture(texture);
        if (overlay) SDL_DestroyTexture(overlay);
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Runs as events enter the queue, whoever pumps them.
    static int SDLCALL Watch(void* data, SDL_Event* event) {
        if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET)
            static_cast<Impl*>(data)->resetSeen = true;
        return 0;
    }
};

namespace {

SDL_Rect ToSdl(const Rect& r) {
    return {r.left, r.top, r.Width(), r.Height()};
}

}  // namespace

VideoOutput::VideoOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

VideoOutput::~VideoOutput() = default;

std::unique_ptr<VideoOutput> VideoOutput::Create(const PlatformWindow* platformWindow,
                                                 std::string* error) {
    SDL_Window* window = platformWindow ? platformWindow->Native() : nullptr;
    if (!window) {
        if (error) *error = "no window";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->window = window;
    // Presenting waits for the display's refresh where the renderer can; else it is made without.
    if (!SDL_GetRenderer(window)) {
        impl->renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (!impl->renderer) impl->renderer = SDL_CreateRenderer(window, -1, 0);
    }
    if (!impl->renderer) {
        if (error) *error = SDL_GetRenderer(window) ? "window has a renderer" : SDL_GetError();
        return nullptr;
    }
    SDL_AddEventWatch(&Impl::Watch, impl.get());
    return std::unique_ptr<VideoOutput>(new VideoOutput(std::move(impl)));
}

void VideoOutput::ClientSize(i32* width, i32* height) const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(impl_->renderer, &w, &h) != 0) w = h = 0;
    if (width) *width = w;
    if (height) *height = h;
}

bool VideoOutput::EnsureTexture(i32 width, i32 height, bool* fresh) {
    if (fresh) *fresh = false;
    if (width <= 0 || height <= 0) return false;
    if (impl_->texture && !impl_->textureStale && impl_->textureWidth == width &&
        impl_->textureHeight == height)
        return true;
    if (impl_->texture) SDL_DestroyTexture(impl_->texture);
    impl_->texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, width, height);
    impl_->textureStale = false;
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
    if (!impl_->texture || !pixels || rect.IsEmpty() || rect.left < 0 || rect.top < 0 ||
        rect.right > impl_->textureWidth || rect.bottom > impl_->textureHeight)
        return false;
    const SDL_Rect r = ToSdl(rect);
    if (SDL_UpdateTexture(impl_->texture, &r, pixels, pitch) != 0) return false;
    ++impl_->stats.uploads;
    impl_->stats.pixelsUploaded += static_cast<u64>(rect.Width()) * static_cast<u64>(rect.Height());
    return true;
}

bool VideoOutput::Present(const Rect& destination, VideoFilter filter) {
    SDL_Renderer* renderer = impl_->renderer;
    // The picture drawn over the whole output leaves nothing to clear: only bars around a
    // smaller picture (or a black frame) need the black fill.
    i32 width = 0, height = 0;
    ClientSize(&width, &height);
    const bool covered = impl_->texture && destination.left <= 0 && destination.top <= 0 &&
                         destination.right >= width && destination.bottom >= height;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    if (!covered && SDL_RenderClear(renderer) != 0) return false;
    if (impl_->texture && !destination.IsEmpty()) {
        SDL_SetTextureScaleMode(impl_->texture, filter == VideoFilter::Linear
                                                    ? SDL_ScaleModeLinear
                                                    : SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(impl_->texture, SDL_BLENDMODE_NONE);
        const SDL_Rect d = ToSdl(destination);
        if (SDL_RenderCopy(renderer, impl_->texture, nullptr, &d) != 0) return false;
        if (impl_->overlay && SDL_RenderCopy(renderer, impl_->overlay, nullptr, &d) != 0)
            return false;
    }
    SDL_RenderPresent(renderer);
    ++impl_->stats.presents;
    return true;
}

bool VideoOutput::PresentBlack() {
    return Present(Rect{}, VideoFilter::Point);
}

bool VideoOutput::SetOverlay(const u8* pixels, i32 width, i32 height, i32 pitch) {
    if (!pixels || width <= 0 || height <= 0) {
        if (impl_->overlay) SDL_DestroyTexture(impl_->overlay);
        impl_->overlay = nullptr;
        return true;
    }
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
    return impl_->overlay != nullptr;
}

bool VideoOutput::ReadPixels(std::vector<u32>* pixels, i32* width, i32* height) const {
    i32 w = 0, h = 0;
    ClientSize(&w, &h);
    if (!pixels || w <= 0 || h <= 0) return false;
    pixels->assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(),
                             w * 4) != 0)
        return false;
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

bool VideoOutput::TakeResetNotice() {
    if (!impl_->resetSeen.exchange(false)) return false;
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
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return {};
    return info.name;
}

}  // namespace vosk
