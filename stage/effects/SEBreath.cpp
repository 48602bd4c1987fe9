#include "stage/effects/SEBreath.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/pixels/ScaledCopy.h"

namespace vosk {

namespace {

constexpr i32 kPuffEveryTicks = 5;
constexpr u32 kMistAlpha = 127;

}  // namespace

SEBreath::SEBreath(const EffectServices& services) : ParticleEffect(services) {
    if (!services.loadPicture || !services.loadPicture(&picture_, "breath.png", true) ||
        !picture_.IsReady() || picture_.GetBitsPerPixel() != 32) {
        // A missing picture shows as opaque blue squares, so the fault is seen.
        services.Log("Screen effect picture \"breath.png\" is missing.");
        picture_.Create(256, 256, 32);
        picture_.Fill(nullptr, 0xFF0000, 255);
    }
    work_.Create(picture_.GetWidth(), picture_.GetHeight(), 32);
}

bool SEBreath::AdoptRequest(const EffectRequest& request) {
    return request.name == GetClassName() && request.param == imageName_;
}

void SEBreath::SetSource(const std::string& name, i32 x, i32 y) {
    sources_[name] = Source{x, y, -1};
}

void SEBreath::SetCenter(const std::string& name, u32 now) {
    const auto found = sources_.find(name);
    if (found == sources_.end()) return;
    Source& source = found->second;
    if (source.lastPuff >= 0 &&
        std::llabs(static_cast<i64>(now) - source.lastPuff) < kPuffEveryTicks)
        return;
    Puff puff;
    puff.source = name;
    puff.x = source.x;
    puff.y = source.y;
    puff.strength = (Services().Random() & 31) + 40;
    puff.size = (Services().Random() & 63) + 160;
    puff.born = now;
    while (puffs_.size() >= kMostPuffs) puffs_.pop_front();
    puffs_.push_back(std::move(puff));
    source.lastPuff = now;
}

void SEBreath::Update(u32 now) {
    const i32 dt = CapLongStep(TakeTicks(now));
    if (dt == 0) return;
    StepFade(dt);
    ImageSurface* target = DrawSurface();
    if (puffs_.empty() || !target) return;
    target->Clear();
    for (size_t waiting = puffs_.size(); waiting > 0; --waiting) {
        Puff puff = std::move(puffs_.front());
        puffs_.pop_front();
        if (DrawPuff(puff, now, target)) puffs_.push_back(std::move(puff));
    }
    Invalidate(nullptr);
}

bool SEBreath::DrawPuff(const Puff& puff, u32 now, ImageSurface* target) {
    const i64 age = std::llabs(static_cast<i64>(now) - static_cast<i64>(puff.born));
    const i64 level = puff.strength - age / 5;
    const i64 strength = static_cast<i64>(Opacity()) * level >> 8;
    if (level <= 0 || strength <= 0) return false;
    const i32 side = static_cast<i32>(std::min<i64>(age / 2 + puff.size, picture_.GetWidth()));
    const Rect square{0, 0, side, side};
    ScaledCopy(&work_, &picture_, &square);
    const i32 left = puff.x - side / 2;
    const i32 top = puff.y - side / 2;
    const i32 x0 = std::max(left, 0), x1 = std::min(left + side, target->GetWidth());
    const i32 y0 = std::max(top, 0), y1 = std::min(top + side, target->GetHeight());
    for (i32 y = y0; y < y1; ++y) {
        const u32* from = reinterpret_cast<const u32*>(work_.PixelAddress(x0 - left, y - top));
        u32* to = reinterpret_cast<u32*>(target->PixelAddress(x0, y));
        if (!from || !to) continue;
        for (i32 x = 0; x < x1 - x0; ++x) {
            const u32 a = from[x] >> 24;
            if (a == 0) continue;
            const u32 alpha =
                std::min<u32>((to[x] >> 24) + static_cast<u32>((a * strength) >> 9), kMistAlpha);
            to[x] = (alpha << 24) | 0xFFFFFFu;
        }
    }
    return true;
}

}  // namespace vosk
