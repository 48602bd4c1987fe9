/*
 * Runs a variable-size pool of sprite particles whose count, pictures and speed come from the
 * script. The speed's sign picks between fading trails and a full clear each update, and its
 * magnitude sets the spawn range of drift and speed. Update steps the first liveCount_ particles
 * and respawns those that left. It shrinks the live range while it exceeds count_, and adds one
 * fading-in particle per update while it falls short. AdoptRequest lets a matching request change
 * only the count.
 */
#include "stage/effects/SESnow2.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "graphics/pictures/AlphaBlit.h"

namespace vosk {

namespace {

i32 SafeAbs(i32 value) {
    // std::abs of the lowest i32 overflows, so that one value maps to the highest.
    return value == std::numeric_limits<i32>::min() ? std::numeric_limits<i32>::max()
                                                    : std::abs(value);
}

}  // namespace

SESnow2::SESnow2(const EffectServices& services, const std::string& prefix, i32 count, i32 speed,
                 Way way)
    : ParticleEffect(services),
      prefix_(prefix),
      count_(count),
      speed_(SafeAbs(speed)),
      keepTrails_(speed >= 0),
      way_(way) {
    if (speed_ == 0) services.Log("Screen effect \"Snow2\": speed 0 taken as 1.");
    LoadSizes(prefix);
    if (count_ <= 0) return;
    // At most 100000 particles are made at first; a count of 0 or less makes none.
    particles_.resize(static_cast<size_t>(std::min(count_, 100000)));
    for (FallingParticle& particle : particles_) Spawn(particle, true);
    liveCount_ = static_cast<i32>(particles_.size());
}

std::string SESnow2::GetClassName() const {
    switch (way_) {
        case Way::kSideways:
            return "Snow2H";
        case Way::kSidewaysReversed:
            return "Snow2HR";
        default:
            return "Snow2";
    }
}

bool SESnow2::AdoptRequest(const EffectRequest& request) {
    // Only the speed's magnitude is compared, so a request differing just in its sign is adopted
    // with the present trail mode.
    if (request.name != GetClassName() || request.param != prefix_ ||
        SafeAbs(request.speed) != speed_)
        return false;
    SetCount(request.count);
    return true;
}

void SESnow2::Spawn(FallingParticle& particle, bool anywhere) {
    // A speed of 0 would leave no range for the drift: the slowest mode stands in for it.
    const i32 base = static_cast<i32>(std::min<i64>(std::max(speed_, 1) * 256LL, 1 << 30));
    const EffectServices& s = Services();
    const bool sideways = way_ != Way::kFalling;
    i32 x0 = 0;
    i32 y0 = 0;
    if (sideways) {
        x0 = anywhere ? s.Random() % (kEffectScreenWidth + 100) : -(s.Random() % 30);
        y0 = s.Random() % (kEffectScreenHeight + 60);
    } else {
        x0 = s.Random() % (kEffectScreenWidth + 100);
        y0 = anywhere ? s.Random() % (kEffectScreenHeight + 60) : -(s.Random() % 30);
    }
    particle = FallingParticle{};
    particle.sideways = sideways;
    // Example: speed 3 gives base 768, so drift is 0 to 767 and speed starts at 768.
    particle.drift = s.Random() % base;
    particle.speed = static_cast<i32>(
        std::min<i64>(static_cast<i64>(base) + s.Random(), std::numeric_limits<i32>::max()));
    particle.fx = x0 * 65536;
    particle.fy = y0 * 65536;
    particle.x = particle.prevX = x0 - 50;
    particle.y = particle.prevY = y0 - 50;
    particle.driftRight = s.Random() > 16383;
    particle.reversed = way_ == Way::kSidewaysReversed;
    particle.alpha = 255;
    const i64 moving = particle.speed;
    // The size follows the random part of the speed: below 16384 gives 0, from 21845 gives 2.
    particle.size = moving < base + 16384LL ? 0 : moving >= base + 21845LL ? 2 : 1;
    particle.active = true;
}

void SESnow2::Update(u32 now) {
    if (IsFinished()) return;
    ImageSurface* target = DrawSurface();
    if (!target) return;
    const std::optional<i32> ticks = TakeCappedTicks(now);
    if (!ticks) return;
    const i32 dt = *ticks;
    if (keepTrails_)
        trails_.Fade(target);
    else
        target->Clear();
    StepFade(dt);
    for (i32 i = 0; i < liveCount_ && i < static_cast<i32>(particles_.size()); ++i) {
        FallingParticle& particle = particles_[static_cast<size_t>(i)];
        if (!particle.active) {
            Spawn(particle, false);
            continue;
        }
        StepParticle(particle, dt, target);
        // A negative count counts as 0; each particle that leaves shortens the live range by one
        // until it reaches count_.
        if (!particle.active && liveCount_ > std::max(count_, 0)) --liveCount_;
    }
    // Only one particle is added per update, so a raised count fills in gradually.
    if (liveCount_ < count_) AddParticle();
    Invalidate(nullptr);
    FinishWhenFaded();
}

void SESnow2::StepParticle(FallingParticle& particle, i32 dt, ImageSurface* target) {
    particle.Move(dt, kEffectScreenWidth, kEffectScreenHeight);
    if (!particle.active) return;
    const ImageSurface& picture = Picture(particle.size);
    i32 x = particle.x;
    i32 y = particle.y;
    if (particle.reversed) {
        // Mirroring through the screen centre makes sideways particles enter from the right.
        x = kEffectScreenWidth - picture.GetWidth() - x;
        y = kEffectScreenHeight - picture.GetHeight() - y;
    }
    OpacityBlitClipped(target, &picture, x, y, std::min(Opacity(), 256) * particle.alpha / 255);
    if (keepTrails_) trails_.MarkDrawn(Rect{x, y, x + picture.GetWidth(), y + picture.GetHeight()});
    if (particle.alpha < 255)
        particle.alpha = std::min(255, particle.alpha + std::max(1, FadeCounter() >> 8));
}

void SESnow2::AddParticle() {
    if (liveCount_ >= static_cast<i32>(particles_.size())) particles_.emplace_back();
    FallingParticle& particle = particles_[static_cast<size_t>(liveCount_)];
    Spawn(particle, true);
    // Starting at alpha 0, the particle fades in through StepParticle's alpha step.
    particle.alpha = 0;
    ++liveCount_;
}

}  // namespace vosk
