/*
 * Switches the game window between window, full-screen, desktop full-screen and maximised modes
 * through a DisplayBackend, and maps points between window and game coordinates through the
 * RenderDevice's viewport. Attach must come before any switch, since every switch fails without a
 * backend. current_ starts at kNone, so the first switch stores the window's rectangle. That
 * rectangle is kept while moving between the two full-screen modes and is used again on the way
 * back to a window. Failures go to the reporter, which by default is a message box, and the static
 * helpers pick a full-screen mode and keep stored window rectangles on a display.
 */
#include "shell/DisplayMode.h"

#include <algorithm>
#include <limits>

#include "core/DebugLog.h"
#include "core/MessageBox.h"
#include "platform/TextCodec.h"
#include "shell/WindowSizing.h"

namespace vosk {

namespace {

// The picture's size in game coordinates: a full-screen mode must be at least this large, and
// window points map onto this range.
constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 640;

// "No supported graphics mode exists, so the display cannot change to full-screen mode."
constexpr char kNoModeText[] =
    "\xE3\x82\xB5\xE3\x83\x9D\xE3\x83\xBC\xE3\x83\x88\xE3\x81\x99\xE3\x82\x8B\xE3\x82\xB0\xE3"
    "\x83\xA9\xE3\x83\x95\xE3\x82\xA3\xE3\x83\x83\xE3\x82\xAF\xE3\x83\xA2\xE3\x83\xBC\xE3\x83"
    "\x89\xE3\x81\x8C\xE5\xAD\x98\xE5\x9C\xA8\xE3\x81\x97\xE3\x81\xAA\xE3\x81\x84\xE3\x81\x9F"
    "\xE3\x82\x81\xE3\x80\x81\xE3\x83\x95\xE3\x83\xAB\xE3\x82\xB9\xE3\x82\xAF\xE3\x83\xAA\xE3"
    "\x83\xBC\xE3\x83\xB3\xE3\x83\xA2\xE3\x83\xBC\xE3\x83\x89\xE3\x81\xAB\xE5\xA4\x89\xE6\x9B"
    "\xB4\xE3\x81\x99\xE3\x82\x8B\xE3\x81\x93\xE3\x81\xA8\xE3\x81\xAF\xE3\x81\xA7\xE3\x81\x8D"
    "\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93";

// Adds in 64 bits and clamps to the i32 range, so 2147483000 + 1000 gives 2147483647 instead of
// wrapping to a negative value.
i32 SaturatingSum(i32 a, i32 b) {
    return static_cast<i32>(std::clamp<i64>(i64{a} + b, std::numeric_limits<i32>::min(),
                                            std::numeric_limits<i32>::max()));
}

void ShowModeBox(const std::string& cp932Text) {
    ShowMessageBox(cp932Text, "orvane", kMbIconExclamation | kMbTopmost);
}

std::string Cp932(const char* utf8) {
    std::string out;
    // When the text cannot be converted, the UTF-8 bytes themselves are shown.
    return Utf8ToCp932(utf8, out) ? out : std::string(utf8);
}

// One game coordinate from a window coordinate inside a fitted picture of `size` pixels.
int ToGame(int value, int offset, int size, int full) {
    // Points before the picture give -1 and points past it give full, so outside points stay
    // distinguishable. Inside, with offset 50, size 2048 and full 1024, value 100 gives 50 * 1024
    // / 2048 = 25.
    if (value < offset) return -1;
    if (value >= offset + size) return full;
    return static_cast<int>(static_cast<double>(value - offset) * full / size);
}

}  // namespace

// Failure texts go to a message box until SetReporter replaces it.
DisplayMode::DisplayMode() : reporter_(ShowModeBox) {}

DisplayMode::~DisplayMode() {
    // Only with a backend attached; without one SetDisplayMode refuses anyway.
    if (backend_) SetDisplayMode(kWindow);
}

void DisplayMode::Attach(DisplayBackend* backend, RenderDevice* device) {
    backend_ = backend;
    device_ = device;
}

void DisplayMode::Report(const std::string& text) const {
    if (reporter_) reporter_(text);
}

int DisplayMode::FindBestMode(const std::vector<DisplayModeInfo>& modes, int width, int height,
                              int bits) {
    int best = -1;
    u64 bestExcess = std::numeric_limits<u64>::max();
    i32 bestRate = 0;
    // In 64 bits so the products cannot overflow. For the 1024x640 picture this is 655360, so a
    // 1024x768 mode has 131072 pixels of excess and a 1280x800 mode 368640, and 1024x768 wins.
    const u64 wanted = static_cast<u64>(width) * static_cast<u64>(height);
    for (size_t i = 0; i < modes.size(); ++i) {
        const DisplayModeInfo& m = modes[i];
        // A mode of another depth, or one smaller on either side, never qualifies.
        if (m.bitsPerPixel != bits || m.width < width || m.height < height) continue;
        const u64 excess = static_cast<u64>(m.width) * static_cast<u64>(m.height) - wanted;
        // The least extra area decides, the lower rate only between modes of the same area. A
        // mode that had to beat the best so far in rate and in area at once would make the
        // answer depend on the order the display lists its modes: with 1024x768 at 60 Hz
        // listed before 75 Hz, the 60 Hz mode would come first and 75 Hz never beat it, but
        // listed the other way round 75 Hz would stand and 60 Hz (same area, so not lower)
        // could not replace it.
        const bool better =
            best < 0 || excess < bestExcess || (excess == bestExcess && m.refreshRate < bestRate);
        if (!better) continue;
        best = static_cast<int>(i);
        bestExcess = excess;
        bestRate = m.refreshRate;
    }
    return best;
}

Rect DisplayMode::RectOfPlacement(i32 x, i32 y, i32 width, i32 height) {
    return {x, y, SaturatingSum(x, width), SaturatingSum(y, height)};
}

// Sizes in 64 bits: a rectangle from a settings file may span more than the int range.
Rect DisplayMode::KeepOnDisplays(const Rect& rect, const std::vector<Rect>& displays) {
    // A rectangle that touches any display is returned unchanged, and so is any rectangle when the
    // list of displays is empty.
    if (displays.empty() || DisplayHolding(rect, displays) >= 0) return rect;
    const Rect& d = displays.front();
    const i64 displayWidth = i64{d.right} - d.left;
    const i64 displayHeight = i64{d.bottom} - d.top;
    // The size is clamped to the first display, and a negative width or height becomes 0.
    const i64 w = std::clamp<i64>(i64{rect.right} - rect.left, 0, displayWidth);
    const i64 h = std::clamp<i64>(i64{rect.bottom} - rect.top, 0, displayHeight);
    // Centred on that display: display {0,0,1920,1080} and an 800x600 rectangle lying off every
    // display give {560,240,1360,840}.
    const i64 left = d.left + (displayWidth - w) / 2;
    const i64 top = d.top + (displayHeight - h) / 2;
    return {static_cast<i32>(left), static_cast<i32>(top), static_cast<i32>(left + w),
            static_cast<i32>(top + h)};
}

int DisplayMode::DisplayHolding(const Rect& rect, const std::vector<Rect>& displays) {
    for (size_t i = 0; i < displays.size(); ++i) {
        if (rect.Intersects(displays[i])) return static_cast<int>(i);
    }
    return -1;
}

int DisplayMode::GetDisplayMode() const {
    // The windowed states are asked of the window, since the user can maximise or restore it
    // without going through this class.
    if ((current_ == kWindow || current_ == kMaximised) && backend_) {
        return backend_->IsMaximised() ? kMaximised : kWindow;
    }
    return current_;
}

bool DisplayMode::SetDisplayMode(int mode) {
    if (!backend_ || mode < kWindow || mode > kMaximised) return false;
    // The first switch stores the window's present rectangle as the one to come back to.
    if (current_ == kNone) windowRect_ = backend_->OuterRect();
    // A window the user maximised counts as maximised. Asking for a window then restores it, and
    // asking for maximised changes nothing.
    if (current_ == kWindow && backend_->IsMaximised()) current_ = kMaximised;
    if (mode == current_) return true;
    // With no displays reported, nothing is switched.
    if (backend_->Displays().empty()) return false;
    int recorded = mode;
    bool ok = true;
    switch (mode) {
        case kWindow:
            ok = SwitchToWindow();
            break;
        case kFullScreen:
            ok = SwitchToFullScreen();
            break;
        case kFullScreenWindow:
            ok = SwitchToFullScreenWindow();
            break;
        case kMaximised:
            // Full screen is left first, so that it is the window that gets maximised.
            if (current_ == kFullScreen || current_ == kFullScreenWindow) SwitchToWindow();
            backend_->Maximise();
            // A maximised window is told from a normal one by asking the window.
            recorded = kWindow;
            break;
    }
    // A failed switch leaves current_ and previous_ as they were.
    if (!ok) return false;
    // The viewport follows every successful switch, which keeps the point mapping right for the
    // new size.
    if (device_) device_->UpdateViewport();
    previous_ = current_;
    current_ = recorded;
    return true;
}

bool DisplayMode::SwitchToWindow() {
    const int from = current_;
    if (from == kFullScreen || from == kFullScreenWindow) {
        std::string error;
        // A failure to leave full screen is only logged: the switch goes on, and this method
        // always returns true.
        if (!backend_->LeaveFullScreen(&error)) WriteDebugLog("%s\n", error.c_str());
    }
    if (from == kFullScreenWindow || from == kMaximised) backend_->Restore();
    // From a maximised window the restored rectangle is taken, so the window comes back at its
    // size from before it was maximised.
    if (from == kMaximised) windowRect_ = backend_->RestoredRect();
    current_ = kWindow;
    // Whatever size the window had before, or the window system reported on the way, the window
    // comes back at the picture's shape within the work area.
    windowRect_ = FitOntoWorkArea(*backend_, windowRect_);
    backend_->SetOuterRect(windowRect_);
    backend_->Show();
    // After full screen or maximised, a device that does not present through itself is rebuilt;
    // the result of the rebuild is not checked.
    if ((from == kFullScreen || from == kFullScreenWindow || from == kMaximised) && device_ &&
        !device_->PresentsThroughDevice()) {
        (void)device_->Rebuild();
    }
    return true;
}

bool DisplayMode::SwitchToFullScreen() {
    const std::vector<DisplayModeInfo> modes = backend_->Modes(backend_->DisplayIndex());
    int number = -1;
    // Depths are tried from 32 down. The first depth with any fitting mode is taken, even when a
    // lower depth has a closer size.
    for (const int bits : {32, 24, 16}) {
        number = FindBestMode(modes, kPictureWidth, kPictureHeight, bits);
        if (number >= 0) {
            fullScreenBits_ = bits;
            break;
        }
    }
    if (number < 0) {
        Report(Cp932(kNoModeText));
        return false;
    }
    chosen_ = modes[static_cast<size_t>(number)];
    // The window rectangle is stored only when coming from a windowed state. From desktop full
    // screen, the rectangle stored on entering it is kept.
    if (current_ != kFullScreenWindow) windowRect_ = backend_->RestoredRect();
    std::string error;
    if (!backend_->EnterFullScreenMode(chosen_, &error)) {
        // The failed attempt is undone. Its own error is dropped so that the report names the
        // first one.
        std::string ignored;
        backend_->LeaveFullScreen(&ignored);
        Report("The display could not be switched to " + std::to_string(chosen_.width) + "x" +
               std::to_string(chosen_.height) + ": " + error);
        return false;
    }
    return true;
}

bool DisplayMode::SwitchToFullScreenWindow() {
    // A maximised window is restored before going full screen.
    if (current_ == kMaximised) backend_->Restore();
    // The same rule as in SwitchToFullScreen: when coming from the other full-screen mode, the
    // stored rectangle stays.
    if (current_ != kFullScreen) windowRect_ = backend_->RestoredRect();
    std::string error;
    if (!backend_->EnterDesktopFullScreen(&error)) {
        Report("The window could not be shown full screen: " + error);
        return false;
    }
    return true;
}

PictureViewport DisplayMode::Viewport() const {
    return device_ ? device_->Viewport() : PictureViewport{};
}

bool DisplayMode::IsStretched() const {
    return device_ && device_->NeedsStretch();
}

bool DisplayMode::ClientToGame(int* x, int* y) const {
    if (!IsStretched()) return false;
    const PictureViewport v = Viewport();
    // An empty viewport would divide by zero in ToGame.
    if (v.width <= 0 || v.height <= 0) return false;
    *x = ToGame(*x, v.offsetX, v.width, kPictureWidth) + v.offsetX;
    *y = ToGame(*y, v.offsetY, v.height, kPictureHeight) + v.offsetY;
    return true;
}

bool DisplayMode::ClientToGamePoint(i64* packed) const {
    // x comes from the low 16 bits and y from the next 16, both signed, so 0x0000FFFF gives x = -1
    // and y = 0.
    int x = static_cast<i16>(static_cast<u16>(*packed & 0xFFFF));
    int y = static_cast<i16>(static_cast<u16>((*packed >> 16) & 0xFFFF));
    if (!ClientToGame(&x, &y)) return false;
    *packed = static_cast<i64>((static_cast<u32>(static_cast<u16>(y)) << 16) | static_cast<u16>(x));
    return true;
}

bool DisplayMode::GamePointToClient(int* x, int* y) const {
    if (!IsStretched()) return false;
    // Only multiplication is done here, so an empty viewport maps every point to the offset.
    const PictureViewport v = Viewport();
    *x = static_cast<int>(static_cast<double>(*x) * v.width / kPictureWidth) + v.offsetX;
    *y = static_cast<int>(static_cast<double>(*y) * v.height / kPictureHeight) + v.offsetY;
    return true;
}

bool DisplayMode::GameRectToClient(Rect* rect) const {
    if (!IsStretched()) return false;
    // Each corner is mapped as a point, so the rectangle scales with the picture.
    GamePointToClient(&rect->left, &rect->top);
    GamePointToClient(&rect->right, &rect->bottom);
    return true;
}

}  // namespace vosk
