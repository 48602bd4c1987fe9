/*
 * Runs the level-crossing signal on elapsed ticks. Update turns them into a bell volume and a lamp
 * phase. Each time the phase changes, SwitchLamps clears the lit lamp's place, draws the other
 * lamp and rings that lamp's bell. FadeOut restarts the shared fade counter, so the volume then
 * falls from the level it had reached.
 */
#include "stage/effects/SECrossing.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/pictures/AlphaBlit.h"

namespace vosk {

SECrossing::SECrossing(const EffectServices& services) : ScreenEffect(services) {
    static const char* const kPictures[] = {"crossing1.png", "crossing2.png"};
    for (size_t i = 0; i < lamps_.size(); ++i) {
        bells_[i] = services.LoadSound("crossing.wav", EffectSoundSource::kSystem);
        services.LoadPicture(&lamps_[i], kPictures[i], true);
    }
}

void SECrossing::FadeOut() {
    if (StopRequested()) return;
    ScreenEffect::FadeOut();
    fadeCounter_ = 0;
}

void SECrossing::Update(u32 now) {
    if (IsFinished()) return;
    ImageSurface* target = DrawSurface();
    if (!target || static_cast<i64>(now) == lastTime_) return;
    // The first update counts as one tick, and a clock that runs back counts its distance as well.
    const i64 dt = lastTime_ < 0 ? 1 : std::llabs(static_cast<i64>(now) - lastTime_);
    const i32 step = static_cast<i32>(std::min<i64>(dt, 1 << 20));
    fadeCounter_ = std::min(fadeCounter_ + step, 1 << 24);
    clock_ = std::min(clock_ + step, 1 << 30);
    lastTime_ = now;
    if (StopRequested()) {
        // Falls from the held level by one every 4 ticks: from 100 it reaches 0 after 400 ticks.
        volume_ = std::max(0, heldVolume_ - (fadeCounter_ >> 2));
    } else {
        volume_ = heldVolume_ = std::min(100, fadeCounter_ >> 2);
    }
    for (auto& bell : bells_)
        if (bell) bell->SetVolume(volume_);
    // The phase starts at -1, so the first update lights lamp 0 at once; after that the lamps
    // change every 50 ticks.
    if (clock_ / kTicksPerLamp != phase_) {
        phase_ = clock_ / kTicksPerLamp;
        SwitchLamps(target);
    }
}

void SECrossing::SwitchLamps(ImageSurface* target) {
    const Rect& off = kLamps[static_cast<size_t>(lit_)];
    target->Fill(&off, 0, 0);
    Invalidate(&off);
    lit_ = 1 - lit_;
    const Rect& on = kLamps[static_cast<size_t>(lit_)];
    // A lamp picture larger than its place is cut to it: what lies outside would never be
    // cleared again.
    const Rect cut{0, 0, on.right - on.left, on.bottom - on.top};
    Blit(target, &lamps_[static_cast<size_t>(lit_)], &cut, on.left, on.top);
    Invalidate(&on);
    if (EffectSound* bell = bells_[static_cast<size_t>(lit_)].get();
        bell && !Services().SoundMuted())
        bell->Play(volume_);
}

}  // namespace vosk
