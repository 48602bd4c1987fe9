#pragma once
// The record that puts the composed 1024 x 640 picture into the window, once per frame:
// UpdateScreen lets the layer manager compose what changed and shows it fitted into the client
// area with black bars around it; PresentFrame shows the last picture again.
//
// Two presentation modes. Mode 1 (the default) composes the whole picture on the device layer
// (CLayerManager::d3dMix) and recovers from device loss by backing up, releasing and re-creating
// every device resource. Mode 0 ("-dd") composes only the dirty rectangles with the software
// blitters and uploads only those into the window's texture. Either way the window side is a
// VideoOutput: one streaming texture scaled by the renderer (point or linear by "stretchAA"), or,
// in mode 0 with both "stretchAcc" and "stretchAA" on and a window of another size, resampled
// in software to the window's size (the 2 x 2 average stretch).
#include <functional>
#include <memory>
#include <vector>

#include "core/Rect.h"
#include "core/Types.h"
#include "graphics/Point.h"
#include "graphics/device/d3dDevice.h"

namespace vosk {

class CLayerManager;
class DirtyRectList;
class ImageSurface;
class SceneHooks;
class SoftStretch;
class VideoOutput;
class d3dResManager;
class d3dTextureProvider;

// The settings the display reads: cursor control and blt-once at every initialisation, the two
// stretch switches at every frame.
struct DisplaySettings {
    bool cursorControl = false;
    bool bltOnce = false;
    bool stretchAcc = false;
    bool stretchAA = false;
};

inline constexpr i32 kDisplayOk = 0;
inline constexpr i32 kDisplayErrNoSurface = static_cast<i32>(0x80004003);
inline constexpr i32 kDisplayErrFailed = static_cast<i32>(0x80004005);

class DisplayDevice {
  public:
    // Composes through `layers` (the global manager by default) and keeps its device resources
    // in `resources`; both must outlive the record.
    explicit DisplayDevice(d3dResManager& resources, CLayerManager* layers = nullptr);
    ~DisplayDevice();
    DisplayDevice(const DisplayDevice&) = delete;
    DisplayDevice& operator=(const DisplayDevice&) = delete;

    // Makes the device for the window's output (not owned; it must outlive the record or the
    // next Release). `softwareOnly` is the "-dd" flag. 0 on success; an error result otherwise.
    // A second call with the same output, flag, size and depth does nothing.
    i32 InitDisplayDevice(VideoOutput* output, bool passThrough, i32 width, i32 height,
                          bool softwareOnly, i32 bitsPerPixel = 32);
    // Releases every device resource and the device; the presentation mode is kept.
    void Release();

    // The compositor and the screen image (screen-size, 32 bits) it composes into; not owned.
    // In mode 1 a screen image not yet on the device is made again there.
    void Attach(CLayerManager* layers, ImageSurface* screen);
    ImageSurface* GetScreenImage() const { return screen_; }
    CLayerManager* GetLayerManager() const { return layers_; }
    // Where the settings come from; the defaults (all off) without a source.
    void SetSettingsSource(std::function<DisplaySettings()> source);
    // Told after every software present and every black fill; not owned, null for none.
    void SetSceneHooks(SceneHooks* hooks) { hooks_ = hooks; }
    // While paused (window inactive, game paused) frames show nothing but the layers that go on
    // being shown while paused (LayerEntry::showsWhilePaused); the rest of what changed is
    // shown once the pause ends.
    void SetPaused(bool paused) { paused_ = paused; }
    // While a movie plays the viewport change does not present.
    void SetMoviePlaying(bool playing) { moviePlaying_ = playing; }
    // The device made by the next initialisation (tests: small limits, lost devices).
    void SetDeviceOptions(const d3dDeviceOptions& options) { deviceOptions_ = options; }

    // Fits the picture into the client area again; then shows it again unless a movie plays.
    void UpdateViewport();
    // Mode 1: the picture is not shown at its own size; mode 0: the window is not at the
    // picture's size.
    bool NeedsStretch() const;
    // Fills the window with black.
    i32 ClearTarget();
    // The frame: compose what changed (mode 0: the dirty rectangles; mode 1: the whole picture)
    // and show it. With fullRedraw the whole screen is composed; without present nothing is
    // shown. The dirty list is cleared and the frame counted.
    i32 UpdateScreen(bool fullRedraw, bool present);
    // A 32-bit picture of the screen's size shown over the composed one on every present until
    // it is taken away (null): menus and questions drawn over the game. Not kept: it is copied.
    bool SetOverlay(const ImageSurface* overlay);
    // Shows the last composed picture again over the whole window, the bars included.
    i32 PresentFrame(bool restoreSurfaces);
    // Mode 1: shows the screen image's render target, resetting a lost device first. Only the
    // areas are brought into the window's texture (none: the whole picture), unless the texture
    // is new.
    i32 PresentTexture(const std::vector<Rect>& areas = {});
    // Mode 1: compose (the dirty rectangles), then PresentTexture with the same areas.
    i32 ComposeAndPresent(const std::vector<Rect>& areas = {});

    bool IsInitialised() const { return initialised_; }
    bool IsReady() const { return ready_; }
    i32 GetPresentMode() const { return presentMode_; }
    bool IsDeviceUsable() const { return deviceUsable_; }
    d3dDevice* GetDevice() const { return device_.get(); }
    VideoOutput* GetOutput() const { return output_; }
    i32 GetPictureWidth() const { return width_; }
    i32 GetPictureHeight() const { return height_; }
    // Where the picture goes, in client coordinates, and its offset in the client area.
    const Rect& GetOutputRect() const { return outputRect_; }
    Point GetOutputOffset() const { return {outputRect_.left, outputRect_.top}; }
    i32 GetClientWidth() const { return clientWidth_; }
    i32 GetClientHeight() const { return clientHeight_; }
    // Frames counted by UpdateScreen.
    i32 GetFrameCount() const { return frameCount_; }
    // Game-clock milliseconds at the last present of the whole picture.
    u32 GetLastFullPresentMs() const { return lastFullPresentMs_; }
    bool GetCursorControl() const { return cursorControl_; }
    bool GetBltOnce() const { return bltOnce_; }

    // The picture of pictureWidth x pictureHeight fitted into a client area, centred: the long
    // side is shortened unless the ratios differ by less than 0.01, in which case it is filled.
    static Rect FitPicture(i32 clientWidth, i32 clientHeight, i32 pictureWidth, i32 pictureHeight);

  private:
    [[nodiscard]] bool CreateDirect3DDevice();
    void AdaptScreenImage();
    void ComputeViewport();
    void CheckResetNotice();
    void CountFrame();
    // Narrows the dirty rectangles to the areas of the layers shown while paused; true when
    // anything is left to compose.
    bool KeepOnlyAreasShownWhilePaused(DirtyRectList& dirty) const;
    void StepAnimatedPictures();
    u32 NowMs() const;
    DisplaySettings Settings() const;
    bool SoftwareStretch(const DisplaySettings& settings) const;
    // Mode 0: the texture of the right size for this frame; false when it cannot be made.
    // `fresh` tells that it holds nothing yet.
    [[nodiscard]] bool PrepareOutput(const DisplaySettings& settings, bool* fresh);
    // Mode 0: one rectangle of the screen image (or all of it) into the texture.
    void BringToOutput(const Rect& rect, const DisplaySettings& settings);
    i32 ShowOutput(const DisplaySettings& settings);
    void ResetDevice();

    d3dResManager& resources_;
    CLayerManager* layers_;
    ImageSurface* screen_ = nullptr;
    VideoOutput* output_ = nullptr;
    SceneHooks* hooks_ = nullptr;
    std::function<DisplaySettings()> settings_;
    d3dDeviceOptions deviceOptions_;
    std::unique_ptr<d3dDevice> device_;
    std::unique_ptr<d3dTextureProvider> provider_;

    bool initialised_ = false;
    bool ready_ = false;
    bool passThrough_ = true;
    i32 width_ = 0;
    i32 height_ = 0;
    i32 bitsPerPixel_ = 0;
    i32 presentMode_ = 0;
    bool deviceUsable_ = false;
    bool cursorControl_ = false;
    bool bltOnce_ = false;
    bool paused_ = false;
    bool moviePlaying_ = false;
    // The next frame composes and uploads everything (after a reset or a new texture).
    bool pendingFull_ = false;
    i32 wantedTextureWidth_ = -1;
    i32 wantedTextureHeight_ = -1;

    i32 clientWidth_ = 0;
    i32 clientHeight_ = 0;
    Rect outputRect_;
    // The window's picture in mode 0 with the software stretch: output size, 32 bits.
    std::unique_ptr<u32[]> stretched_;
    i32 stretchedWidth_ = 0;
    i32 stretchedHeight_ = 0;
    // Its samples, kept while the sizes stay.
    std::unique_ptr<SoftStretch> stretch_;

    i32 frameCount_ = 0;
    u32 lastFullPresentMs_ = 0;
};

// The display record of the process (over the global layer manager and resource registry).
DisplayDevice& GetDisplayDevice();

}  // namespace vosk
