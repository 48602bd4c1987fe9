/*
 * Moves glowing lights along random curves. Each light gets kControlPoints random control points
 * spread past the screen edges, and a path time drawn around the travel time. Step walks the light
 * along the Bezier curve through those points as ticks add up, and starts a new path when the time
 * runs out. Update clears the layer, draws each active light at its own alpha scaled by the
 * effect's opacity, and brings one more light to life per update until count_ are live.
 */
#include "stage/effects/SEFirefly.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "graphics/pictures/AlphaBlit.h"

namespace vosk {

namespace {

// Computes n!/(k!(n-k)!) in doubles: Binomial(3, 1) is 6 / (1 x 2) = 3.
double Binomial(i32 n, i32 k) {
    const auto factorial = [](i32 m) {
        double product = 1;
        for (i32 i = 2; i <= m; ++i) product *= i;
        return product;
    };
    return factorial(n) / (factorial(k) * factorial(n - k));
}

// std::abs of the lowest i32 overflows, so that value maps to the highest i32.
i32 SafeAbs(i32 value) {
    return value == std::numeric_limits<i32>::min() ? std::numeric_limits<i32>::max()
                                                    : std::abs(value);
}

}  // namespace

void Firefly::Evaluate(double t) {
    const i32 degree = static_cast<i32>(kControlPoints) - 1;
    double px = 0;
    double py = 0;
    for (i32 i = 0; i <= degree; ++i) {
        const double weight = Binomial(degree, i) * std::pow(t, i) * std::pow(1 - t, degree - i);
        px += weight * curveX[static_cast<size_t>(i)];
        py += weight * curveY[static_cast<size_t>(i)];
    }
    x = static_cast<i32>(px);
    y = static_cast<i32>(py);
    // Alpha ramps up as t x 1000 (t 0.1 gives 100), holds at 255 in the middle, and ramps down
    // near the end to reach 0 at t 1.
    if (t < 0.255)
        alpha = static_cast<i32>(t * 1000);
    else if (t > 0.755)
        alpha = static_cast<i32>((1 - t) * 1000);
    else
        alpha = 255;
}

SEFirefly::SEFirefly(const EffectServices& services, const std::string& prefix, i32 count,
                     i32 speed)
    : ParticleEffect(services), prefix_(prefix), count_(count), duration_(SafeAbs(speed)) {
    if (duration_ == 0) services.Log("Screen effect \"Firefly\": travel time 0 taken as 1.");
    LoadSizes(prefix);
    if (count_ <= 0) return;
    // At most 100000 lights are made here; Update adds one per update toward a larger count.
    lights_.resize(static_cast<size_t>(std::min(count_, 100000)));
    for (Firefly& light : lights_) StartPath(light, duration_);
    liveCount_ = static_cast<i32>(lights_.size());
}

bool SEFirefly::AdoptRequest(const EffectRequest& request) {
    if (request.name != GetClassName() || request.param != prefix_ ||
        SafeAbs(request.speed) != duration_)
        return false;
    SetCount(request.count);
    return true;
}

void SEFirefly::StartPath(Firefly& light, i32 baseTime) {
    // A travel time of 0 leaves no range to draw from: the shortest path stands in for it.
    const i32 d = std::max(baseTime, 1);
    const EffectServices& s = Services();
    for (size_t i = 0; i < Firefly::kControlPoints; ++i) {
        light.curveX[i] = s.Random() % (2 * kEffectScreenWidth) - kEffectScreenWidth / 2;
        light.curveY[i] = s.Random() % (2 * kEffectScreenHeight) - kEffectScreenHeight / 2;
    }
    light.x = static_cast<i32>(light.curveX[0]);
    light.y = static_cast<i32>(light.curveY[0]);
    light.size = s.Random() % 3;
    light.elapsed = 0;
    light.alpha = 0;
    light.active = true;
    // For Random() values of 0 and up, base 100 gives 50 plus 0..99, so 50 to 149 ticks; the max
    // keeps the time at 1 or more.
    light.pathTime = std::max(d - d / 2 + s.Random() % d, 1);
}

void SEFirefly::Step(Firefly& light, i32 dt) {
    light.elapsed = static_cast<i32>(std::min<i64>(static_cast<i64>(light.elapsed) + dt, 1 << 30));
    if (light.elapsed >= light.pathTime) {
        light.Evaluate(1.0);
        // The new path's time is drawn around this path's own time. StartPath moves the light to
        // the new start with alpha 0, so this frame shows nothing of it.
        StartPath(light, light.pathTime);
    } else {
        light.Evaluate(static_cast<double>(light.elapsed) / light.pathTime);
    }
}

void SEFirefly::Update(u32 now) {
    if (IsFinished()) return;
    ImageSurface* target = DrawSurface();
    if (!target) return;
    const std::optional<i32> ticks = TakeCappedTicks(now);
    if (!ticks) return;
    const i32 dt = *ticks;
    target->Clear();
    StepFade(dt);
    for (i32 i = 0; i < liveCount_ && i < static_cast<i32>(lights_.size()); ++i) {
        Firefly& light = lights_[static_cast<size_t>(i)];
        if (!light.active) {
            StartPath(light, duration_);
            continue;
        }
        Step(light, dt);
        // Opacity is held to 256 and scaled by the light's alpha: 256 x 128 / 255 gives 128.
        OpacityBlitClipped(target, &Picture(light.size), light.x, light.y,
                           std::min(Opacity(), 256) * light.alpha / 255);
    }
    // Lights grow by one per update toward count_, reusing a slot past liveCount_ or appending a
    // new one.
    if (liveCount_ < count_) {
        if (liveCount_ >= static_cast<i32>(lights_.size())) lights_.emplace_back();
        Firefly& light = lights_[static_cast<size_t>(liveCount_)];
        StartPath(light, duration_);
        light.alpha = 0;
        ++liveCount_;
    }
    Invalidate(nullptr);
    FinishWhenFaded();
}

}  // namespace vosk
