#include "stage/effects/SEBreath.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/pixels/MistRow.h"

namespace vosk {

namespace {

constexpr i32 kPuffEveryTicks = 5;
// Every side a 256-pixel puff grows through, with room to spare.
constexpr size_t kMostScaledBytes = size_t{16} << 20;
}  // namespace

SEBreath::SEBreath(const EffectServices& services) : ParticleEffect(services) {
    if (!services.loadPicture || !services.loadPicture(&picture_, "breath.png", true) ||
        !picture_.IsReady() || picture_.GetBitsPerPixel() != 32) {
        // A missing picture shows as opaque blue squares, so the fault is seen.
        services.Log("Screen effect picture \"breath.png\" is missing.");
        (void)picture_.Create(256, 256, 32);
        picture_.Fill(nullptr, 0xFF0000, 255);
    }
    alpha_.resize(static_cast<size_t>(picture_.GetWidth()) *
                  static_cast<size_t>(picture_.GetHeight()));
    for (i32 y = 0; y < picture_.GetHeight(); ++y)
        for (i32 x = 0; x < picture_.GetWidth(); ++x)
            alpha_[static_cast<size_t>(y * picture_.GetWidth() + x)] =
                static_cast<u8>(picture_.GetPixel(x, y) >> 24);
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
    // Puffs are the only thing drawn: emptying where they were is emptying the surface.
    if (cleared_) {
        target->Fill(&drawnBounds_, 0, 0);
    } else {
        target->Clear();
        cleared_ = true;
    }
    drawnBounds_ = Rect{};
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
    const i32 left = puff.x - side / 2;
    const i32 top = puff.y - side / 2;
    const i32 x0 = std::max(left, 0), x1 = std::min(left + side, target->GetWidth());
    const i32 y0 = std::max(top, 0), y1 = std::min(top + side, target->GetHeight());
    if (x0 >= x1 || y0 >= y1) return true;
    drawnBounds_ = drawnBounds_.left >= drawnBounds_.right
                       ? Rect{x0, y0, x1, y1}
                       : Rect{std::min(drawnBounds_.left, x0), std::min(drawnBounds_.top, y0),
                              std::max(drawnBounds_.right, x1), std::max(drawnBounds_.bottom, y1)};
    // The picture scaled to side x side by nearest neighbours.
    const u8* scaled = ColumnsScaledTo(side);
    const double rowRatio = static_cast<double>(picture_.GetHeight()) / side;
    const u32 k = static_cast<u32>(std::min<i64>(strength, 1 << 20));
    for (i32 y = y0; y < y1; ++y) {
        const i32 row = static_cast<i32>((y - top) * rowRatio);
        const u8* from = scaled + static_cast<size_t>(row) * static_cast<size_t>(side);
        u8* to = target->PixelAddress(x0, y);
        if (!to) continue;
        MistRow(to, from + (x0 - left), x1 - x0, k);
    }
    return true;
}

const u8* SEBreath::ColumnsScaledTo(i32 side) {
    const i32 width = picture_.GetWidth(), height = picture_.GetHeight();
    if (side == width) return alpha_.data();
    const auto found = scaledBySide_.find(side);
    if (found != scaledBySide_.end()) return found->second.data();
    const size_t bytes = static_cast<size_t>(side) * static_cast<size_t>(height);
    // A picture far larger than a puff's could make many large sides: start again past a bound.
    if (scaledBytes_ + bytes > kMostScaledBytes) {
        scaledBySide_.clear();
        scaledBytes_ = 0;
    }
    std::vector<u8>& scaled = scaledBySide_[side];
    scaled.resize(bytes);
    scaledBytes_ += bytes;
    const double columnRatio = static_cast<double>(width) / side;
    std::vector<size_t> columns(static_cast<size_t>(side));
    for (i32 x = 0; x < side; ++x)
        columns[static_cast<size_t>(x)] = static_cast<size_t>(x * columnRatio);
    for (i32 y = 0; y < height; ++y) {
        const u8* from = &alpha_[static_cast<size_t>(y) * static_cast<size_t>(width)];
        u8* to = &scaled[static_cast<size_t>(y) * static_cast<size_t>(side)];
        for (size_t x = 0; x < columns.size(); ++x) to[x] = from[columns[x]];
    }
    return scaled.data();
}

}  // namespace vosk
