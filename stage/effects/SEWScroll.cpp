#include "stage/effects/SEWScroll.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "core/TextToolkit.h"
#include "graphics/pictures/AlphaBlit.h"

namespace vosk {

namespace {

constexpr i32 kW = kEffectScreenWidth;
constexpr i32 kH = kEffectScreenHeight;

}  // namespace

SEWScroll::SEWScroll(const EffectServices& services, const std::string& text, i32 period, i32 speed)
    : ScreenEffect(services), period_(period), speed_(speed) {
    const size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    const i32 start = colon == std::string::npos ? 0 : ScanDecimalOr(text.substr(colon + 1), 0);
    LoadPicture(name);
    amplitude_ = std::abs((picture_.GetHeight() - kH) / 2);
    startX_ = start >= 0 && start < picture_.GetWidth() ? start : 0;
    lastX_ = startX_;
    if (period_ == 0 || speed_ == 0)
        services.Log("Window scroll: a period or speed of 0 holds that motion still.");
}

void SEWScroll::LoadPicture(const std::string& name) {
    bool loaded = false;
    if (name.empty()) {
        const ImageSurface* stage = Services().stagePicture ? Services().stagePicture() : nullptr;
        loaded = picture_.CopyFrom(stage);
    } else if (Services().loadBackground) {
        loaded = Services().loadBackground(&picture_, name) && picture_.IsReady();
    }
    if (loaded && picture_.GetBitsPerPixel() == 32) return;
    if (!name.empty()) Services().Log("Window scroll picture \"" + name + "\" is missing.");
    (void)picture_.Create(kW, kH, 32);
    picture_.ResetFill();
}

i64 SEWScroll::OffsetX() const {
    // The wrap keeps the numbers small; without a usable one (speed 0, or faster than ten
    // picture widths a tick) the product is wrapped by the picture width instead.
    const i64 width = picture_.GetWidth();
    if (speed_ == 0 || width == 0) return startX_;
    const i64 wrap = width * 10 / speed_;
    const i64 ticks = wrap != 0 ? elapsed_ % wrap : elapsed_;
    return startX_ + (ticks * speed_ / 10) % width;
}

i32 SEWScroll::OffsetY() const {
    if (period_ == 0) return amplitude_;
    const double phase = static_cast<double>(elapsed_ % period_) / period_;
    return static_cast<i32>(amplitude_ + amplitude_ * std::sin(2 * std::numbers::pi * phase));
}

void SEWScroll::Update(u32 now) {
    ImageSurface* target = DrawSurface();
    if (!target || static_cast<i64>(now) == lastClock_) return;
    const i64 step = lastClock_ < 0 ? 1 : std::llabs(static_cast<i64>(now) - lastClock_);
    // The first step counts whatever the interval: held to it, its single tick would never
    // reach an interval above 1.
    if (lastClock_ >= 0 && step < Services().DrawInterval()) return;
    elapsed_ += step;
    lastClock_ = now;
    const i64 x = OffsetX();
    const i32 y = OffsetY();
    // A window that has not moved is not drawn again; until its first move the stage shows.
    if (x == lastX_ && y == lastY_) return;
    lastX_ = static_cast<i32>(x);
    lastY_ = y;
    Draw(target, x, y);
    Invalidate(nullptr);
}

void SEWScroll::Draw(ImageSurface* target, i64 x, i32 y) {
    const i32 width = picture_.GetWidth();
    const i32 height = picture_.GetHeight();
    if (width <= 0) return;
    const i32 sx = static_cast<i32>(((x % width) + width) % width);
    const i32 w = std::min(kW, width - sx);
    if (y + kH > height) y = height - kH;
    y = std::max(y, 0);
    const Rect first{sx, y, sx + w, y + kH};
    Blit(target, &picture_, &first, 0, 0);
    if (w < kW) {
        // The window wraps round the picture's left edge.
        const Rect rest{0, y, kW - w, y + kH};
        Blit(target, &picture_, &rest, w, 0);
    }
}

}  // namespace vosk
