// Copies of the stage's pictures into the target and the layer surfaces: scroll windows,
// quakes, offsets and rotations.
#include <algorithm>

#include "core/Saturate.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"
#include "graphics/pictures/ScaledCopy.h"
#include "graphics/pictures/SqzPlayer.h"
#include "stage/RepeatedPicture.h"
#include "stage/StageRecord.h"

namespace vosk {
namespace {

constexpr i32 kScreenWidth = ImageSurface::kScreenWidth;
constexpr i32 kScreenHeight = ImageSurface::kScreenHeight;
constexpr u32 kOpaqueBlack = 0xFF000000u;

// x within 0 .. width - 1, counting from the right edge for negative values.
i32 WrapX(i64 x, i32 width) {
    // C++ % keeps the sign of x, so a negative remainder is moved up by one width: x = -10 with
    // width 640 gives r = -10 and the result 630. A zero width would divide by zero.
    const i64 r = x % width;
    return static_cast<i32>(r < 0 ? r + width : r);
}

// `value` kept within 0 .. limit.
i32 OnScreen(i64 value, i32 limit) {
    return static_cast<i32>(std::clamp<i64>(value, 0, limit));
}

}  // namespace

// Keeps the screen-sized window inside the picture: with a picture 200 pixels wider than the
// screen, x = 250 becomes 200 and x = -5 becomes 0. A picture narrower than the screen gives 0,
// because max runs last. When the picture is not ready, x and y are left untouched.
bool StageRecord::ClampWindow(const ImageSurface& picture, i32* x, i32* y) const {
    if (!picture.IsReady()) return false;
    *x = std::max(0, std::min(*x, picture.GetWidth() - kScreenWidth));
    *y = std::max(0, std::min(*y, picture.GetHeight() - kScreenHeight));
    return true;
}

void StageRecord::CopyWindow(ImageSurface* destination, const ImageSurface& source, i32 x, i32 y) {
    const Rect window{x, y, x + kScreenWidth, y + kScreenHeight};
    Blit(destination, &source, &window, 0, 0);
}

void StageRecord::CopyWindowWrapped(ImageSurface* destination, const ImageSurface& source, i32 x,
                                    i32 y) {
    const i32 width = source.GetWidth();
    if (width <= 0) return;
    // shown is the number of source columns right of x. When they do not fill the screen, the rest
    // is taken from column 0 and placed just after them. Example: width 1000 and x = -100 wrap to
    // 900, shown = 100, and columns 0 up to the screen width minus 100 land at destination x 100.
    x = WrapX(x, width);
    CopyWindow(destination, source, x, y);
    const i32 shown = width - x;
    if (shown >= kScreenWidth) return;
    const Rect rest{0, y, kScreenWidth - shown, y + kScreenHeight};
    Blit(destination, &source, &rest, shown, 0);
}

void StageRecord::DrawStand(const PlacedStand& stand, Point window, i32 period) {
    if (!target_ || !stand.picture) return;
    const i64 left = i64{stand.place.x} - window.x;
    const i32 top = SaturatingAdd(stand.place.y, -i64{window.y});
    // With no period the stand is drawn once. With a period it is drawn every period pixels, from
    // the copy FirstCopyInWindow gives until a copy's left edge passes the screen's right edge.
    if (period <= 0) {
        const Point at{SaturateToI32(left), top};
        AlphaBlitIfAny(target_, stand.picture.get(), &at);
        return;
    }
    for (i64 copy = FirstCopyInWindow(stand.place.x, stand.picture->GetWidth(), window.x, period);
         left + copy * period < kScreenWidth; ++copy) {
        const Point at{SaturateToI32(left + copy * period), top};
        AlphaBlitIfAny(target_, stand.picture.get(), &at);
    }
}

void StageRecord::DrawStands(Point window, i32 period) {
    for (const PlacedStand& stand : placedStands_) DrawStand(stand, window, period);
}

void StageRecord::RenderToSurface(i32 x, i32 y) {
    if (!target_ || !ClampWindow(stagePicture_, &x, &y)) return;
    CopyWindow(target_, stagePicture_, x, y);
    window_ = {x, y};
    windowWraps_ = false;
    DrawStands(window_);
    SetAnimaterBase(x, y);
}

void StageRecord::RenderQuake(i32 x, i32 y) {
    if (!target_ || !stagePicture_.IsReady()) return;
    // A quake may shift x anywhere, so x is wrapped instead of clamped. Only y is clamped, with x
    // going through a throwaway so the wrapped value is kept.
    x = WrapX(x, stagePicture_.GetWidth());
    i32 unused = 0;
    ClampWindow(stagePicture_, &unused, &y);
    CopyWindowWrapped(target_, stagePicture_, x, y);
    window_ = {x, y};
    windowWraps_ = true;
    DrawStands(window_, stagePicture_.GetWidth());
    SetAnimaterBaseRepeated(x, y, stagePicture_.GetWidth());
}

bool StageRecord::CopyStageImages(i32 x, i32 y, i32 dx, i32 dy) {
    if (!target_ || !stagePicture_.IsReady()) return false;
    const i32 width = stagePicture_.GetWidth(), height = stagePicture_.GetHeight();
    // After a wrapping scroll the picture repeats across the screen as the scroll showed it:
    // the copy that reaches the screen's left edge comes first, the others follow it.
    const i32 period = windowWraps_ ? width : 0;
    // When wrapping, left is moved back by whole widths into -width .. 0. Example: width 1000 and
    // x + dx = 300 give WrapX(-300) = 700, so left = -700, and the copies sit at -700 and 300; the
    // second is where the scroll asked.
    const i64 left = period > 0 ? -i64{WrapX(-(i64{x} + dx), width)} : i64{x} + dx;
    const i64 top = i64{y} + dy;
    const i64 right = period > 0 ? kScreenWidth : left + width, bottom = top + height;
    // Nothing of the picture reaches the screen, so nothing is drawn.
    if (left >= kScreenWidth || top >= kScreenHeight || right <= 0 || bottom <= 0) return false;
    const Rect covered{OnScreen(left, kScreenWidth), OnScreen(top, kScreenHeight),
                       OnScreen(right, kScreenWidth), OnScreen(bottom, kScreenHeight)};
    // These are the bands around the covered rectangle. The corners belong to two bands, and empty
    // bands are skipped.
    const Rect strips[4] = {{0, 0, covered.left, kScreenHeight},
                            {0, 0, kScreenWidth, covered.top},
                            {covered.right, 0, kScreenWidth, kScreenHeight},
                            {0, covered.bottom, kScreenWidth, kScreenHeight}};
    for (const Rect& strip : strips)
        if (!strip.IsEmpty()) target_->Fill(&strip, 0, 0);
    // Each copy blits only its on-screen part: -copy clipped to the width skips columns left of
    // the screen edge, and -top skips rows above it. With period 0, copy += 0 would never end, so
    // the break after one blit is what stops the loop.
    for (i64 copy = left; copy < kScreenWidth; copy += period) {
        const Rect shown{OnScreen(-copy, width), OnScreen(-top, height), width, height};
        Blit(target_, &stagePicture_, &shown, OnScreen(copy, kScreenWidth), covered.top);
        if (period <= 0) break;
    }
    // The stands' window is the negated picture origin, so a stand at picture point p lands at p +
    // (left, top).
    DrawStands({static_cast<i32>(-left), static_cast<i32>(-top)}, period);
    return true;
}

void StageRecord::ScrollExtra(ImageSurface* picture, ImageSurface* surface, i32 x, i32 y,
                              bool wrapped) {
    if (!picture || !surface) return;
    PollSqzFrame(*picture, kSqzKeepFrame);
    if (wrapped)
        CopyWindowWrapped(surface, *picture, x, y);
    else
        CopyWindow(surface, *picture, x, y);
}

void StageRecord::RenderScroll(i32 x, i32 y, bool foreground) {
    RenderScrollWindow(x, y, foreground, false);
}

void StageRecord::RenderScrollWrapped(i32 x, i32 y, bool foreground) {
    RenderScrollWindow(x, y, foreground, true);
}

void StageRecord::RenderScrollWindow(i32 x, i32 y, bool foreground, bool wrapped) {
    const ImageSurface& source = foreground ? foregroundPicture_ : backgroundPicture_;
    ImageSurface* destination = foreground ? layers_.foregroundSurface : layers_.backgroundSurface;
    if (!destination || source.GetWidth() < kScreenWidth || source.GetHeight() < kScreenHeight)
        return;
    // A wrapped window takes any x; a plain one stays inside the picture.
    i32 wx = x, wy = y;
    // A plain window is clamped in both directions. A wrapped one gets its unclamped x back but
    // keeps the clamped y. The second and third pictures, used for the background only, share the
    // same window, and scroll_ keeps the requested x and y.
    ClampWindow(source, &wx, &wy);
    if (wrapped) wx = x;
    if (!foreground) ScrollExtra(secondPicture_.get(), layers_.secondSurface, wx, wy, wrapped);
    if (wrapped)
        CopyWindowWrapped(destination, source, wx, wy);
    else
        CopyWindow(destination, source, wx, wy);
    if (!foreground) ScrollExtra(thirdPicture_.get(), layers_.thirdSurface, wx, wy, wrapped);
    scroll_ = {x, y};
    SetLayerAltPosition(scroll_, foreground ? kForegroundPartPriority : kBackgroundPartPriority);
    InvalidateLayer(foreground ? layers_.foreground : layers_.background);
    if (!foreground) {
        InvalidateLayer(layers_.second);
        InvalidateLayer(layers_.third);
    }
}

bool StageRecord::RotateLayer(Point destPivot, Point sourcePivot, double angle) {
    if (!layers_.backgroundSurface) return false;
    RotateBlit(layers_.backgroundSurface, &backgroundPicture_, destPivot, sourcePivot, 0, angle);
    if (services_.layers) services_.layers->InvalidateAll();
    return true;
}

bool StageRecord::RotateLayer2(Point destPivot, Point sourcePivot, double angle) {
    if (!target_) return false;
    RotateBlit(target_, &stagePicture_, destPivot, sourcePivot, kOpaqueBlack, angle);
    // The stands stay upright, as their parts do.
    DrawStands(window_);
    if (services_.layers) services_.layers->InvalidateAll();
    return true;
}

}  // namespace vosk
