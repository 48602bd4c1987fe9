/*
 * Drives the screen output. It composes either on a Direct3D device (mode 1) or into the screen
 * image in memory (mode 0), then carries the composed pixels into the video output's texture and
 * presents them letterboxed in the window. UpdateScreen runs once per frame: it handles renderer
 * reset notices, steps animated pictures, narrows the layer manager's dirty list while paused,
 * composes, uploads the dirty areas and clears the list. pendingFull_ is the shared flag that a
 * new texture, a recreated picture, a pause or a device loss sets to force a later whole upload.
 */
#include "graphics/layers/DisplayDevice.h"

#include <algorithm>
#include <cmath>

#include "core/DebugLog.h"
#include "graphics/GraphicsClock.h"
#include "graphics/device/d3dResManager.h"
#include "graphics/device/d3dSurface.h"
#include "graphics/device/d3dTextureProvider.h"
#include "graphics/device/d3dVertex.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/SceneHooks.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pixels/SoftStretch.h"
#include "platform/VideoOutput.h"

namespace vosk {
namespace {

// Widens by `by` pixels on every side and clips to 0..width and 0..height; with by 0 it only
// clips. Example: (2,3,10,10) grown by 4 within 8 by 640 gives (0,0,8,14).
Rect Grow(const Rect& r, i32 by, i32 width, i32 height) {
    return {std::max(r.left - by, 0), std::max(r.top - by, 0), std::min(r.right + by, width),
            std::min(r.bottom + by, height)};
}

}  // namespace

DisplayDevice::DisplayDevice(d3dResManager& resources, CLayerManager* layers)
    : resources_(resources), layers_(layers ? layers : &vosk::GetLayerManager()) {}

DisplayDevice::~DisplayDevice() {
    Release();
}

// Letterboxes the picture in the client area. Example: client 1280 by 720 with picture 1024 by 640
// gives ratios 0.5625 and 0.625; the client is relatively wider, so w = 720*1024/640 = 1152 and x
// = 64, giving (64,0,1216,720). Any non-positive size gives an empty rectangle.
Rect DisplayDevice::FitPicture(i32 clientWidth, i32 clientHeight, i32 pictureWidth,
                               i32 pictureHeight) {
    if (clientWidth <= 0 || clientHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return {};
    i32 w = clientWidth, h = clientHeight;
    const double client = static_cast<double>(clientHeight) / clientWidth;
    const double picture = static_cast<double>(pictureHeight) / pictureWidth;
    // Ratios closer than 0.01 fill the whole client area, with no bars.
    if (std::fabs(client - picture) >= 0.01) {
        if (client <= picture)
            w = static_cast<i32>(static_cast<i64>(clientHeight) * pictureWidth / pictureHeight);
        else
            h = static_cast<i32>(static_cast<i64>(clientWidth) * pictureHeight / pictureWidth);
    }
    const i32 x = (clientWidth - w) / 2, y = (clientHeight - h) / 2;
    return {x, y, x + w, y + h};
}

void DisplayDevice::SetSettingsSource(std::function<DisplaySettings()> source) {
    settings_ = std::move(source);
}

DisplaySettings DisplayDevice::Settings() const {
    return settings_ ? settings_() : DisplaySettings{};
}

u32 DisplayDevice::NowMs() const {
    const GraphicsClock& clock = GetGraphicsClock();
    // Truncated to u32, so the milliseconds wrap after 2^32 of them.
    return static_cast<u32>(static_cast<double>(clock.Ticks()) * clock.MsPerTick());
}

void DisplayDevice::CountFrame() {
    ++frameCount_;
    AdvanceScreenFrame();
}

i32 DisplayDevice::InitDisplayDevice(VideoOutput* output, bool passThrough, i32 width, i32 height,
                                     bool softwareOnly, i32 bitsPerPixel) {
    // softwareOnly is not compared, so asking for software only with otherwise equal parameters
    // keeps the current mode.
    if (initialised_ && output == output_ && passThrough == passThrough_ && width == width_ &&
        height == height_ && bitsPerPixel == bitsPerPixel_)
        return kDisplayOk;
    Release();
    const DisplaySettings settings = Settings();
    cursorControl_ = settings.cursorControl;
    bltOnce_ = settings.bltOnce;
    output_ = output;
    passThrough_ = passThrough;
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    // The parameters stay recorded on this failure, but initialised_ stays false, so a later call
    // with the same values goes through again.
    if (!output || width <= 0 || height <= 0) return kDisplayErrNoSurface;

    if (!softwareOnly && CreateDirect3DDevice()) {
        presentMode_ = kPresentDevice;
        // Installed as the surfaces' texture provider; Release removes it only while it is still
        // the installed one.
        provider_ = std::make_unique<d3dTextureProvider>(*device_, resources_);
        SetSurfaceTextureProvider(provider_.get());
        GetScreenQuad().SetDevice(device_.get());
        deviceUsable_ = true;
    } else {
        presentMode_ = kPresentSoftware;
    }
    layers_->SetPresentMode(presentMode_, device_.get());
    AdaptScreenImage();
    ready_ = initialised_ = true;
    // Makes the first UpdateScreen after this compose and upload the whole picture.
    pendingFull_ = true;
    ComputeViewport();
    return kDisplayOk;
}

bool DisplayDevice::CreateDirect3DDevice() {
    d3dDeviceOptions options = deviceOptions_;
    options.backBufferWidth = width_;
    options.backBufferHeight = height_;
    device_ = std::make_unique<d3dDevice>(options);
    const d3dCaps& caps = device_->GetDeviceCaps();
    // A negative wanted size means twice the picture: 1024 by 640 needs textures of at least 2048
    // by 1280. Two blend stages serve the screen and multiply layer modes, and StretchRect copies
    // tiles out of render targets.
    const i32 wantW = wantedTextureWidth_ < 0 ? 2 * width_ : wantedTextureWidth_;
    const i32 wantH = wantedTextureHeight_ < 0 ? 2 * height_ : wantedTextureHeight_;
    if (caps.maxTextureWidth < wantW || caps.maxTextureHeight < wantH ||
        caps.maxTextureBlendStages < 2 || !caps.canStretchRectFromTextures) {
        device_.reset();
        return false;
    }
    return true;
}

void DisplayDevice::Release() {
    if (provider_ && GetSurfaceTextureProvider() == provider_.get())
        SetSurfaceTextureProvider(nullptr);
    provider_.reset();
    resources_.Clear();
    if (device_) GetScreenQuad().SetDevice(nullptr);
    // The mode is kept, but the layer manager loses the device pointer before the device itself is
    // destroyed.
    if (layers_) layers_->SetPresentMode(presentMode_, nullptr);
    device_.reset();
    stretched_.reset();
    stretch_.reset();
    stretchedWidth_ = stretchedHeight_ = 0;
    deviceUsable_ = false;
    ready_ = initialised_ = false;
}

void DisplayDevice::Attach(CLayerManager* layers, ImageSurface* screen) {
    if (layers && layers != layers_) {
        // The old manager is left in mode 0 without a device, so it no longer draws on this one.
        layers_->SetPresentMode(kPresentSoftware, nullptr);
        layers_ = layers;
        layers_->SetPresentMode(presentMode_, device_.get());
    }
    // Another picture holds nothing composed yet.
    if (screen != screen_) pendingFull_ = true;
    screen_ = screen;
    if (initialised_) AdaptScreenImage();
}

// Composition needs the screen image where the mode draws: on this device in mode 1, in memory
// in mode 0. A picture in the wrong place is made again.
void DisplayDevice::AdaptScreenImage() {
    if (!screen_ || !screen_->IsReady() || screen_->GetBitsPerPixel() != 32) return;
    const auto* texture = dynamic_cast<const d3dSurface*>(screen_->CurrentTexture());
    const bool right = presentMode_ == kPresentDevice
                           ? texture && texture->Device() == device_.get()
                           : !screen_->UsesTextures();
    if (right) return;
    (void)screen_->Create(screen_->GetWidth(), screen_->GetHeight(), 32);
    pendingFull_ = true;
}

void DisplayDevice::ComputeViewport() {
    if (!output_) return;
    i32 cw = 0, ch = 0;
    output_->ClientSize(&cw, &ch);
    // A zero size, as for a minimised window, keeps the last viewport.
    if (cw <= 0 || ch <= 0) return;
    clientWidth_ = cw;
    clientHeight_ = ch;
    outputRect_ = FitPicture(cw, ch, width_, height_);
}

void DisplayDevice::UpdateViewport() {
    if (!ready_) return;
    ComputeViewport();
    // No present happens while a movie plays.
    if (!moviePlaying_) PresentFrame(false);
}

bool DisplayDevice::NeedsStretch() const {
    // Mode 1 compares the letterboxed rectangle with the picture; mode 0 compares the whole client
    // area.
    if (presentMode_ == kPresentDevice)
        return outputRect_.Width() != width_ || outputRect_.Height() != height_;
    return clientWidth_ != width_ || clientHeight_ != height_;
}

i32 DisplayDevice::ClearTarget() {
    if (!output_) return kDisplayErrNoSurface;
    const bool shown = output_->PresentBlack();
    if (hooks_) hooks_->OnPresent();
    return shown ? kDisplayOk : kDisplayErrFailed;
}

// Reset notices of the renderer: the window's texture is made again, so every pixel has to be
// uploaded again; in mode 1 the device goes through its reset as after a loss.
void DisplayDevice::CheckResetNotice() {
    // TakeResetNotice consumes the notice, so each reset is handled once.
    if (!output_ || !output_->TakeResetNotice()) return;
    pendingFull_ = true;
    if (presentMode_ == kPresentDevice && device_) {
        device_->LoseDevice();
        deviceUsable_ = false;
    }
}

// Once per counted frame, before composing: an animated picture whose next frame is due flips to
// it, and only its own layer is composed again.
void DisplayDevice::StepAnimatedPictures() {
    if (layers_) (void)layers_->UpdateSqzLayers();
}

i32 DisplayDevice::UpdateScreen(bool fullRedraw, bool present) {
    DirtyRectList* dirty = layers_ ? layers_->GetDirtyList() : nullptr;
    if (presentMode_ == kPresentDevice) {
        i32 result = kDisplayOk;
        CheckResetNotice();
        StepAnimatedPictures();
        // The full mark waits until the device is ready and not paused; until then pendingFull_
        // stays set.
        if (pendingFull_ && dirty && ready_ && !paused_) {
            dirty->MarkFullScreenDirty();
            pendingFull_ = false;
        }
        bool show = layers_ && layers_->IsChanged();
        if (paused_) {
            // A change met while paused is shown once the pause ends, not lost with the list.
            if (show) pendingFull_ = true;
            // Only the parts of the dirty areas that lie in areas shown while paused are composed
            // and shown.
            show = dirty && KeepOnlyAreasShownWhilePaused(*dirty);
        }
        // A full-screen list yields no valid rectangles, and PresentTexture then uploads the whole
        // picture.
        if (show) result = ComposeAndPresent(dirty ? dirty->ValidRects() : std::vector<Rect>{});
        if (dirty) dirty->Clear();
        if (layers_) layers_->SetChanged(false);
        // Mode 1 counts a frame on every call, shown or not; mode 0 returns early below without
        // counting.
        CountFrame();
        return result;
    }

    if (!ready_ || !dirty) return kDisplayOk;
    // While paused with nothing to show, the dirty list is kept as it is rather than cleared.
    if (paused_ && layers_->AreasShownWhilePaused().empty()) return kDisplayOk;
    CheckResetNotice();
    StepAnimatedPictures();
    const DisplaySettings settings = Settings();
    bool fresh = false;
    const bool haveOutput = PrepareOutput(settings, &fresh);
    // A new output texture or buffer holds nothing, so everything is redrawn.
    if (pendingFull_ || fresh) {
        fullRedraw = true;
        pendingFull_ = false;
    }
    if (fullRedraw) dirty->MarkFullScreenDirty();
    if (paused_) {
        if (layers_->IsChanged()) pendingFull_ = true;
        // Cleared so that a paused frame does not reset lastFullPresentMs_.
        fullRedraw = false;
        KeepOnlyAreasShownWhilePaused(*dirty);
    }
    bool anything = false;
    if (layers_->IsChanged() && screen_ && screen_->IsReady()) {
        const bool drew = layers_->ComposeFrame(screen_, true, false, true);
        // A new texture holds nothing yet: the screen image has the whole last picture.
        if (dirty->IsFullScreen() || fresh) {
            if (haveOutput) BringToOutput({0, 0, width_, height_}, settings);
            anything = true;
        } else if (drew) {
            for (i32 i = 0; i < dirty->Count(); ++i) {
                // Slots switched off by the list are skipped.
                if (!dirty->IsValid(i)) continue;
                if (haveOutput) BringToOutput(dirty->At(i), settings);
                anything = true;
            }
        }
    }
    i32 result = kDisplayOk;
    // Presented only when something was uploaded and an output exists.
    if (present && anything && haveOutput) result = ShowOutput(settings);
    dirty->Clear();
    layers_->SetChanged(false);
    if (fullRedraw) lastFullPresentMs_ = NowMs();
    CountFrame();
    return result;
}

bool DisplayDevice::SoftwareStretch(const DisplaySettings& settings) const {
    const i32 w = outputRect_.Width(), h = outputRect_.Height();
    // Both settings must be on, and the letterboxed size must differ from the picture's.
    return settings.stretchAcc && settings.stretchAA && w > 0 && h > 0 &&
           (w != width_ || h != height_);
}

bool DisplayDevice::PrepareOutput(const DisplaySettings& settings, bool* fresh) {
    *fresh = false;
    if (!output_) return false;
    // Without software stretching, the texture has the picture's size and the stretch buffer is
    // dropped.
    if (!SoftwareStretch(settings)) {
        stretched_.reset();
        stretchedWidth_ = stretchedHeight_ = 0;
        return output_->EnsureTexture(width_, height_, fresh);
    }
    const i32 w = outputRect_.Width(), h = outputRect_.Height();
    // The buffer is reallocated only when the letterboxed size changes; a new buffer counts as
    // fresh.
    if (w != stretchedWidth_ || h != stretchedHeight_ || !stretched_) {
        stretched_ = std::make_unique<u32[]>(static_cast<size_t>(w) * static_cast<size_t>(h));
        stretchedWidth_ = w;
        stretchedHeight_ = h;
        *fresh = true;
    }
    bool made = false;
    if (!output_->EnsureTexture(w, h, &made)) return false;
    *fresh = *fresh || made;
    return true;
}

void DisplayDevice::BringToOutput(const Rect& rect, const DisplaySettings& settings) {
    // Clipped to the picture; at 4 bytes per pixel, top*pitch + 4*left is the rectangle's first
    // pixel.
    const Rect r = Grow(rect, 0, width_, height_);
    if (r.IsEmpty() || !screen_) return;
    const u8* pixels = screen_->PixelAddress(0, 0);
    const i32 pitch = screen_->GetPitch();
    if (!pixels) return;
    if (!stretched_ || !SoftwareStretch(settings)) {
        (void)output_->Upload(r, pixels + static_cast<size_t>(r.top) * pitch + 4 * r.left, pitch);
        return;
    }
    // Every rectangle, grown by the reach of the samples, is stretched into the window's
    // picture before it is shown: nothing stale stays on screen.
    const Rect grown = Grow(r, 4, width_, height_);
    const Rect area = StretchedArea(grown, width_, height_, stretchedWidth_, stretchedHeight_);
    if (area.IsEmpty()) return;
    u8* target = reinterpret_cast<u8*>(stretched_.get());
    const i32 targetPitch = stretchedWidth_ * 4;
    // The stretcher is rebuilt only when the source or target size changes.
    if (!stretch_ || !stretch_->Stretches(width_, height_, stretchedWidth_, stretchedHeight_))
        stretch_ =
            std::make_unique<SoftStretch>(width_, height_, stretchedWidth_, stretchedHeight_);
    stretch_->Run(pixels, pitch, target, targetPitch, area);
    (void)output_->Upload(
        area, target + static_cast<size_t>(area.top) * targetPitch + 4 * area.left, targetPitch);
}

i32 DisplayDevice::ShowOutput(const DisplaySettings& settings) {
    // With software stretching the texture already has the output size, so scaled is false and the
    // filter is point; otherwise linear also needs stretchAA.
    const bool scaled = outputRect_.Width() != output_->TextureWidth() ||
                        outputRect_.Height() != output_->TextureHeight();
    const VideoFilter filter =
        scaled && settings.stretchAA ? VideoFilter::Linear : VideoFilter::Point;
    const bool shown = output_->Present(outputRect_, filter);
    if (hooks_) hooks_->OnPresent();
    return shown ? kDisplayOk : kDisplayErrFailed;
}

bool DisplayDevice::SetOverlay(const ImageSurface* overlay) {
    if (!output_) return false;
    // Anything but a ready 32-bit picture removes the overlay.
    if (!overlay || !overlay->IsReady() || overlay->GetBitsPerPixel() != 32)
        return output_->SetOverlay(nullptr, 0, 0, 0);
    return output_->SetOverlay(overlay->PixelAddress(0, 0), overlay->GetWidth(),
                               overlay->GetHeight(), overlay->GetPitch());
}

i32 DisplayDevice::PresentFrame(bool /*restoreSurfaces*/) {
    if (!ready_) return kDisplayOk;
    // Paints, restores, moves and mode switches come here: the window system may have left
    // anything in the window meanwhile (a frame's title bar in the bars, once restored from
    // the task bar), so every pixel is shown again.
    output_->RedrawWhole();
    if (presentMode_ == kPresentDevice) return PresentTexture();
    CheckResetNotice();
    const DisplaySettings settings = Settings();
    bool fresh = false;
    if (!PrepareOutput(settings, &fresh)) return kDisplayErrFailed;
    // Only a new texture or a pending full upload sends the picture up again; otherwise the
    // texture's last contents are shown. pendingFull_ stays set for the next UpdateScreen.
    if (fresh || pendingFull_) BringToOutput({0, 0, width_, height_}, settings);
    const i32 result = ShowOutput(settings);
    lastFullPresentMs_ = NowMs();
    return result;
}

// Turns the list into the intersections of its changed areas with each area shown while paused.
// These are added through AddDirtyRect, so they are split like any addition. Example: changed
// (0,0,100,100) and shown (50,50,200,80) keep (50,50,100,80). Returns true when anything is left.
bool DisplayDevice::KeepOnlyAreasShownWhilePaused(DirtyRectList& dirty) const {
    const Rect whole{0, 0, width_, height_};
    const std::vector<Rect> changed =
        dirty.IsFullScreen() ? std::vector<Rect>{whole} : dirty.ValidRects();
    dirty.Clear();
    for (const Rect& shown : layers_->AreasShownWhilePaused()) {
        for (const Rect& area : changed) {
            const Rect kept = area.Intersection(shown);
            if (!kept.IsEmpty()) dirty.AddDirtyRect(kept);
        }
    }
    return dirty.IsFullScreen() || !dirty.ValidRects().empty();
}

i32 DisplayDevice::ComposeAndPresent(const std::vector<Rect>& areas) {
    if (!ready_) return kDisplayOk;
    // Composes every time, whatever areas are passed.
    layers_->ComposeFrame(screen_, true, false, true);
    return PresentTexture(areas);
}

void DisplayDevice::ResetDevice() {
    // Resources are backed up and released before Reset and recreated only if the reset succeeds;
    // otherwise they stay released until a later attempt.
    resources_.BackupAll();
    resources_.ReleaseAll();
    if (device_->Reset() == kD3dOk) resources_.CreateAll();
}

i32 DisplayDevice::PresentTexture(const std::vector<Rect>& areas) {
    if (!ready_ || !device_ || !output_) return kDisplayOk;
    auto* texture = screen_ ? dynamic_cast<d3dSurface*>(screen_->CurrentTexture()) : nullptr;
    if (!texture) return kDisplayErrNoSurface;
    (void)texture->EnsureRenderTarget();
    if (texture->IsLocked()) texture->Unlock();
    // After a loss, the cooperative level decides: not reset yet means reset now, any other error
    // is returned, and success marks the device usable with a full upload pending.
    if (!deviceUsable_) {
        const d3dResult level = device_->TestCooperativeLevel();
        if (level == kD3dErrDeviceNotReset) {
            ResetDevice();
            pendingFull_ = true;
            // A reset attempt ends this frame: its level code is returned and nothing is shown.
            return level;
        }
        if (level != kD3dOk) return level;
        deviceUsable_ = true;
        pendingFull_ = true;
    }
    if (texture->GetSyncState() == d3dSurface::kSystemNewer) texture->Sync();
    const d3dTexture* picture = texture->RenderTarget();
    if (!picture) return kDisplayErrNoSurface;
    const d3dResult presented = device_->Present();
    // A device lost here is handled on a later call through TestCooperativeLevel above.
    if (presented == kD3dErrDeviceLost) {
        deviceUsable_ = false;
        pendingFull_ = true;
        return presented;
    }
    bool fresh = false;
    if (!output_->EnsureTexture(width_, height_, &fresh)) return kDisplayErrFailed;
    // Whole is the smaller of the picture and the render target, so uploads read within both.
    const Rect whole{0, 0, std::min(width_, picture->Width()), std::min(height_, picture->Height())};
    // Only what was composed again goes up: the window's texture still holds the rest.
    for (const Rect& area : areas.empty() || fresh ? std::vector<Rect>{whole} : areas) {
        // Each area is clipped to that whole; an empty list or a new output texture uploads
        // everything.
        const Rect r = Grow(area, 0, whole.right, whole.bottom);
        if (r.IsEmpty()) continue;
        (void)output_->Upload(r, picture->Bytes() + static_cast<size_t>(r.top) * picture->Pitch() +
                                     4 * static_cast<size_t>(r.left),
                              picture->Pitch());
    }
    const DisplaySettings settings = Settings();
    // Magnified when either side is larger than the picture; the device's linear filter cap for
    // that direction decides whether linear filtering is possible.
    const bool magnified = outputRect_.Width() > width_ || outputRect_.Height() > height_;
    const d3dCaps& caps = device_->GetDeviceCaps();
    const bool canFilter = magnified ? caps.linearMagFilter : caps.linearMinFilter;
    const bool linear = NeedsStretch() && settings.stretchAA && canFilter;
    const bool shown =
        output_->Present(outputRect_, linear ? VideoFilter::Linear : VideoFilter::Point);
    lastFullPresentMs_ = NowMs();
    return shown ? kDisplayOk : kDisplayErrFailed;
}

DisplayDevice& GetDisplayDevice() {
    // Created on the first call and never deleted, so its destructor does not run for it.
    static DisplayDevice* const device = new DisplayDevice(GetD3dResManager());
    return *device;
}

}  // namespace vosk
