/*
 * Animates fifty sprite flakes, falling or blown sideways. Spawn places each flake and picks its
 * drift, its speed and a picture size from that speed. Update erases the last frame's flakes,
 * steps the fade and passes each flake to StepFlake, which moves it and draws it through the
 * overridable DrawFlake. A flake that leaves the screen is respawned at its entry edge on the next
 * update.
 */
#include "stage/effects/SESnow.h"

#include <algorithm>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/AlphaBlit.h"

namespace vosk {

SESnow::SESnow(const EffectServices& services) : ParticleEffect(services) {
    LoadSizes("snow");
    // The constructor runs with sideways_ false; SESnowH places them all anew sideways afterwards.
    for (FallingParticle& flake : flakes_) Spawn(flake, true);
}

void SESnow::BlowSideways() {
    sideways_ = true;
    for (FallingParticle& flake : flakes_) Spawn(flake, true);
}

void SESnow::Spawn(FallingParticle& flake, bool anywhere) {
    i32 x0 = 0;
    i32 y0 = 0;
    if (sideways_) {
        y0 = Services().Random() % (kEffectScreenHeight + 60);
        x0 = anywhere ? Services().Random() % (kEffectScreenWidth + 100) : 0;
    } else {
        x0 = Services().Random() % (kEffectScreenWidth + 100);
        y0 = anywhere ? Services().Random() % (kEffectScreenHeight + 60) : 0;
    }
    flake = FallingParticle{};
    flake.sideways = sideways_;
    flake.fx = x0 << 16;
    flake.fy = y0 << 16;
    // The drawn position sits 50 pixels up and left of the spawn point, so flakes enter from
    // beyond the edge.
    flake.x = flake.prevX = x0 - 50;
    flake.y = flake.prevY = y0 - 50;
    flake.drift = Services().Random() & 0x1FFF;
    flake.driftRight = Services().Random() > 16383;
    flake.speed = 16384 + 2 * Services().Random();
    // Example: a random 5000 gives speed 26384, between 20480 and 40960, so size 1.
    flake.size = flake.speed < 20480 ? 0 : flake.speed < 40960 ? 1 : 2;
    flake.active = true;
}

SESnowH::SESnowH(const EffectServices& services) : SESnow(services) {
    BlowSideways();
}

void SESnow::Update(u32 now) {
    if (IsFinished()) return;
    ImageSurface* target = DrawSurface();
    if (!target) return;
    // Each flake invalidates one rectangle per update, so with fewer than fifty free dirty slots
    // the whole update waits.
    if (CLayerManager* layers = Services().layers; layers && layers->FreeDirtySlots() < 50) return;
    const i32 dt = TakeTicks(now);
    if (dt == 0) return;
    ClearDrawn(target);
    StepFade(dt);
    for (FallingParticle& flake : flakes_) {
        if (flake.active)
            StepFlake(flake, dt, target);
        else
            Spawn(flake, false);
    }
    FinishWhenFaded();
}

void SESnow::StepFlake(FallingParticle& flake, i32 dt, ImageSurface* target) {
    const ImageSurface& picture = Picture(flake.size);
    flake.Move(dt, kEffectScreenWidth, kEffectScreenHeight);
    Rect dirty{flake.prevX, flake.prevY, flake.prevX + picture.GetWidth(),
               flake.prevY + picture.GetHeight()};
    // One rectangle spans the old and new places; a flake made inactive by Move only clears its
    // old place.
    if (flake.active) {
        DrawFlake(target, picture, flake.x, flake.y);
        drawn_.push_back(
            Rect{flake.x, flake.y, flake.x + picture.GetWidth(), flake.y + picture.GetHeight()});
        dirty.left = std::min(dirty.left, flake.x);
        dirty.top = std::min(dirty.top, flake.y);
        dirty.right = std::max(dirty.right, flake.x + picture.GetWidth());
        dirty.bottom = std::max(dirty.bottom, flake.y + picture.GetHeight());
    }
    Invalidate(&dirty);
}

void SESnow::ClearDrawn(ImageSurface* target) {
    // Flakes are all the effect draws: emptying where they were empties the surface, at a
    // small part of the cost of clearing it whole.
    if (!cleared_) {
        target->Clear();
        cleared_ = true;
    }
    for (const Rect& rect : drawn_) target->Fill(&rect, 0, 0);
    drawn_.clear();
}

void SESnow::DrawFlake(ImageSurface* target, const ImageSurface& picture, i32 x, i32 y) {
    OpacityBlitClipped(target, &picture, x, y, Opacity());
}

}  // namespace vosk
