/*
 * Moves two hundred line streaks across the screen. Update asks TakeTicks whether enough time has
 * passed, ramps opacity_ by the growing fadeCounter_, queues each streak's line through Draw, then
 * advances or respawns it. InvalidateDrawn marks the old rectangles before the raster draws and
 * the new ones after.
 */
#include "stage/effects/SERain.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/layers/DirtyRectList.h"
#include "graphics/pictures/ImageSurface.h"

namespace vosk {

namespace {

constexpr i32 kW = kEffectScreenWidth;
constexpr i32 kH = kEffectScreenHeight;
// Falling rain is drawn at most every 10 ticks; sideways rain scatters after a longer pause.
constexpr i32 kRainFrameTicks = 10;
constexpr i32 kScatterAfterTicks = 50;

}  // namespace

SERain::SERain(const EffectServices& services, bool sideways)
    : ScreenEffect(services), sideways_(sideways) {
    // Opacity is still 0 here, so these first streaks get alpha 0 and only later spawns show.
    for (Streak& streak : streaks_) Spawn(streak, true);
}

void SERain::Spawn(Streak& streak, bool anywhere) {
    const EffectServices& s = Services();
    streak = Streak{};
    if (sideways_) {
        streak.y = s.Random() % kH;
        streak.x = anywhere ? s.Random() % (kW + 100) - 100 : 0;
    } else {
        streak.x = s.Random() % (kW + 100) - 100;
        streak.y = anywhere ? s.Random() % kH : 0;
    }
    // Length runs 30 to 229, so length / 10 is at least 3 and the slant's modulo never divides by
    // zero.
    const i32 length = s.Random() % 200 + 30;
    const i32 slant = s.Random() % (length / 10);
    streak.dx = sideways_ ? length : slant;
    streak.dy = sideways_ ? slant : length;
    // Example: a low byte of 96 gives 128, and at opacity 128 that is 128 * 128 >> 8 = 64.
    streak.alpha = ((s.Random() & 127) + 32) * opacity_ >> 8;
}

void SERain::FadeOut() {
    if (StopRequested()) return;
    ScreenEffect::FadeOut();
    fadeCounter_ = 0;
}

std::optional<i32> SERain::TakeTicks(u32 now) {
    i64 dt = 1;
    if (lastTime_ >= 0) {
        dt = std::llabs(static_cast<i64>(now) - lastTime_);
        if (dt < Services().DrawInterval()) return std::nullopt;
        if (!sideways_ && dt < kRainFrameTicks) return std::nullopt;
    }
    // Sideways rain is held only by the drawing interval: at an interval of 0 a second update
    // in the same tick moves the streaks again.
    lastTime_ = now;
    return static_cast<i32>(std::min<i64>(dt, 1 << 20));
}

void SERain::Update(u32 now) {
    if (IsFinished()) return;
    ImageSurface* target = DrawSurface();
    if (!target) return;
    const std::optional<i32> ticks = TakeTicks(now);
    if (!ticks) return;
    const i32 dt = *ticks;
    // Opacity moves by fadeCounter_ >> 2, so the ramp speeds up: falling rain's first three
    // updates change nothing and the fourth moves it by 1.
    fadeCounter_ = std::min(fadeCounter_ + (sideways_ ? dt : 1), 1 << 24);
    toDraw_.clear();
    InvalidateDrawn(true);
    if (StopRequested())
        opacity_ = std::max(opacity_ - (fadeCounter_ >> 2), -1);
    else
        opacity_ = std::min(256, opacity_ + (fadeCounter_ >> 2));
    const i32 factor = !sideways_ || dt < 25 ? 2 : 4;
    for (Streak& streak : streaks_) {
        // Each streak is queued at its present place before it moves, so what shows is one step
        // behind.
        Draw(streak);
        if (sideways_ && dt > kScatterAfterTicks) {
            Spawn(streak, true);
            continue;
        }
        const i32 x = streak.x + factor * streak.dx;
        const i32 y = streak.y + factor * streak.dy;
        if (x < kW && y < kH) {
            streak.x = x;
            streak.y = y;
        } else {
            Spawn(streak, false);
        }
    }
    raster_.ClearAndDraw(target, toDraw_);
    InvalidateDrawn(false);
    // The floor of -1 lets a fade-out get below 1 and end the effect.
    if (StopRequested() && opacity_ < 1) Finish();
}

void SERain::InvalidateDrawn(bool forget) {
    // More rectangles than the dirty list holds turn it into the whole screen anyway; saying so
    // at once spares the list splitting a hundred overlapping streaks first.
    if (forget) drawnBefore_ = 0;
    i32 drawn = 0;
    for (const Streak& streak : streaks_) drawn += streak.drawn.bottom > 0;
    if (drawnBefore_ + drawn > DirtyRectList::kSlots) {
        Invalidate(nullptr);
    } else {
        for (const Streak& streak : streaks_)
            if (streak.drawn.bottom > 0) Invalidate(&streak.drawn);
    }
    // The old count is kept so the call after drawing weighs the old and new rectangles together
    // against the slots.
    if (forget) {
        drawnBefore_ = drawn;
        for (Streak& streak : streaks_) streak.drawn = Rect{};
    }
}

void SERain::Draw(Streak& streak) {
    const i32 x1 = streak.x + streak.dx;
    const i32 y1 = streak.y + streak.dy;
    if (streak.x < 0 || streak.y < 0 || x1 > kW || y1 > kH) return;
    // The clamp keeps alpha within the top byte, off the colour's low 24 bits.
    const u32 colour = (static_cast<u32>(std::clamp(streak.alpha, 0, 255)) << 24) | kColour;
    toDraw_.push_back(RasterLine{streak.x, streak.y, streak.dx, streak.dy, colour});
    streak.drawn = Rect{streak.x, streak.y, x1 + 2, y1 + 1};
}

}  // namespace vosk
