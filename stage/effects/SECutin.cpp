/*
 * Slides a cut-in picture through its phases. Update takes a step only once kStepTicks ticks have
 * passed. SlideIn, the hold countdown and SlideOut each move x_ by a velocity that Advance
 * multiplies by speedFactor_ at every step. DrawColumns copies the part of the picture that
 * belongs on screen into the band that starts at top_, and SlideOut clears the strip the picture
 * has left since prevX_. A fade-out request cuts the hold short.
 */
#include "stage/effects/SECutin.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/pictures/AlphaBlit.h"

namespace vosk {

namespace {

constexpr i32 kW = kEffectScreenWidth;
constexpr i32 kH = kEffectScreenHeight;

// Swaps the text after the last dot for ".wav": "cutin.png" gives "cutin.wav", and a name with no
// dot just gains it.
std::string SoundNameOf(const std::string& picture) {
    const size_t dot = picture.rfind('.');
    return (dot == std::string::npos ? picture : picture.substr(0, dot)) + ".wav";
}

// A slide step: the velocity truncated, held to what the screen can use.
i32 Moved(i32 x, double velocity) {
    const double next =
        static_cast<double>(x) + std::trunc(std::clamp(velocity, -4.0 * kW, 4.0 * kW));
    return static_cast<i32>(std::clamp(next, -8.0 * kW, 8.0 * kW));
}

}  // namespace

SECutin::SECutin(const EffectServices& services, const std::string& name, i32 count, i32 speed)
    : ScreenEffect(services), fromLeft_(speed >= 0) {
    if (services.markSeen) services.markSeen(name);
    // Without a picture the effect ends here, leaving picture_ as a cleared screen-sized picture.
    if (!services.loadBackground || !services.loadBackground(&picture_, name) ||
        !picture_.IsReady()) {
        services.Log("Cut-in picture \"" + name + "\" is missing.");
        (void)picture_.Create(kW, kH, 32);
        picture_.Clear();
        phase_ = Phase::kDone;
        Finish();
        return;
    }
    soundName_ = SoundNameOf(name);
    sound_ = services.LoadSound(soundName_, EffectSoundSource::kSoundEffects);
    width_ = picture_.GetWidth();
    height_ = picture_.GetHeight();
    top_ = std::max(0, (kH - height_) / 2);
    bottom_ = top_ + height_;
    // Speed 250 gives a factor of 2.5; any size up to 100, 0 included, gives 1.5, so the slide
    // always speeds up.
    speedFactor_ = std::abs(static_cast<double>(speed) / 100.0);
    if (speedFactor_ <= 1.0) speedFactor_ = 1.5;
    velocity_ = fromLeft_ ? 2.0 : -2.0;
    // The picture starts just off screen, with its right edge at column 0 or its left edge at the
    // right border.
    x_ = fromLeft_ ? -width_ : kW;
    hold_ = count;
}

void SECutin::FadeOut() {
    if (StopRequested()) return;
    ScreenEffect::FadeOut();
    clock_ = 0;
}

void SECutin::Update(u32 now) {
    if (IsFinished()) return;
    ImageSurface* target = DrawSurface();
    if (!target || static_cast<i64>(now) == lastTime_) return;
    // The first update only starts the clock: counted as one tick it would stay below the step
    // and the picture would never move.
    if (lastTime_ < 0) {
        lastTime_ = now;
        return;
    }
    const i64 dt = std::llabs(static_cast<i64>(now) - lastTime_);
    // lastTime_ stays put here, so short gaps add up until 4 ticks have passed since the last
    // step.
    if (dt < kStepTicks) return;
    const i32 step = static_cast<i32>(std::min<i64>(dt, 1 << 20));
    clock_ = std::min(clock_ + step, 1 << 30);
    lastTime_ = now;
    if (phase_ == Phase::kSlideIn) {
        SlideIn(target);
        return;
    }
    if (phase_ == Phase::kHold) {
        if (!StopRequested()) {
            if (hold_ < 0) return;
            hold_ = hold_ > step ? hold_ - step : 0;
            if (hold_ > 0) return;
        }
        // Restarts the slide from the held place at the first speed; the slide-out moves in this
        // same update.
        x_ = prevX_ = 0;
        velocity_ = fromLeft_ ? 2.0 : -2.0;
        phase_ = Phase::kSlideOut;
    }
    if (phase_ == Phase::kSlideOut) SlideOut(target);
    if (phase_ == Phase::kDone) Finish();
}

void SECutin::Advance() {
    // From x -300 with velocity 2 and factor 1.5, x becomes -298, then -295, then -291, because
    // 4.5 is truncated.
    x_ = Moved(x_, velocity_);
    velocity_ = std::clamp(velocity_ * speedFactor_, -8.0 * kW, 8.0 * kW);
}

void SECutin::Arrive() {
    x_ = 0;
    phase_ = Phase::kHold;
    if (sound_ && !Services().SoundMuted()) sound_->Play(Services().SoundVolume());
}

void SECutin::SlideIn(ImageSurface* target) {
    Advance();
    if (fromLeft_) {
        // Arrive snaps x_ to 0 before the draw, so the last slide-in step shows the whole picture.
        if (x_ >= 0) Arrive();
        DrawColumns(target, -x_, width_, 0);
        const Rect dirty{0, top_, x_ + width_, bottom_};
        Invalidate(&dirty);
    } else {
        if (x_ < 1) Arrive();
        // As when it leaves to the right, the picture shows only inside the band it comes to
        // hold: its first columns from its left edge to its width, nothing while that edge lies
        // beyond. The band grows with every step, so no earlier step's columns stay behind.
        DrawColumns(target, 0, width_ - x_, x_);
        const Rect dirty{x_, top_, kW, bottom_};
        Invalidate(&dirty);
    }
}

void SECutin::SlideOut(ImageSurface* target) {
    Advance();
    if (fromLeft_) {
        if (x_ >= width_) {
            x_ = width_;
            phase_ = Phase::kDone;
        }
        // The picture's first columns shift right inside its band while the strip left behind is
        // cleared: moving from 0 to 2, columns [0, width-2) go to column 2 and columns 0 to 2 are
        // filled with 0.
        DrawColumns(target, 0, width_ - x_, x_);
        const Rect strip{prevX_, top_, x_, bottom_};
        target->Fill(&strip, 0, 0);
        const Rect dirty{prevX_, top_, width_, bottom_};
        Invalidate(&dirty);
    } else {
        if (x_ <= -width_) {
            x_ = -width_;
            phase_ = Phase::kDone;
        }
        DrawColumns(target, -x_, width_, 0);
        const Rect strip{x_ + width_, top_, width_ - prevX_, bottom_};
        target->Fill(&strip, 0, 0);
        const Rect dirty{0, top_, width_ - prevX_, bottom_};
        Invalidate(&dirty);
    }
    prevX_ = x_;
}

void SECutin::DrawColumns(ImageSurface* target, i32 from, i32 to, i32 x) const {
    from = std::max(from, 0);
    to = std::min(to, width_);
    if (from >= to || x >= kW) return;
    // A negative x skips the columns left of the screen: with x -10 the copy starts at column
    // from+10 and lands on screen column 0.
    if (x < 0) {
        from -= x;
        x = 0;
        if (from >= to) return;
    }
    const Rect columns{from, 0, to, height_};
    Blit(target, &picture_, &columns, x, top_);
}

}  // namespace vosk
