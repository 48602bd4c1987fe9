/*
 * Draws breath puffs. SetSource records named points, and SetCenter starts a puff at one of them
 * no more than once per 5 ticks. Update ages every puff, places the live ones as scaled copies of
 * the picture's alpha, merges puffs of the same place and size, and sums them row by row into the
 * effect surface. Scaled tables are cached by side and flushed between frames once they pass 16
 * MiB.
 */
#include "stage/effects/SEBreath.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace vosk {

namespace {

constexpr i32 kPuffEveryTicks = 5;
// Every side a 256-pixel puff grows through, with room to spare.
constexpr size_t kMostScaledBytes = size_t{16} << 20;

// The smallest rectangle holding both; an empty one adds nothing.
Rect Enclosing(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}
}  // namespace

SEBreath::SEBreath(const EffectServices& services) : ParticleEffect(services) {
    // Anything other than a ready 32-bit picture is logged and replaced by a 256-pixel opaque
    // square.
    if (!services.loadPicture || !services.loadPicture(&picture_, "breath.png", true) ||
        !picture_.IsReady() || picture_.GetBitsPerPixel() != 32) {
        // A missing picture shows as opaque blue squares, so the fault is seen.
        services.Log("Screen effect picture \"breath.png\" is missing.");
        (void)picture_.Create(256, 256, 32);
        picture_.Fill(nullptr, 0xFF0000, 255);
    }
    // Only the alpha byte of each pixel is kept, since the puffs are built from alpha alone.
    alpha_.resize(static_cast<size_t>(picture_.GetWidth()) *
                  static_cast<size_t>(picture_.GetHeight()));
    for (i32 y = 0; y < picture_.GetHeight(); ++y)
        for (i32 x = 0; x < picture_.GetWidth(); ++x)
            alpha_[static_cast<size_t>(y * picture_.GetWidth() + x)] =
                static_cast<u8>(picture_.GetPixel(x, y) >> 24);
}

bool SEBreath::AdoptRequest(const EffectRequest& request) {
    // A request is taken over only when both its name and its parameter match this effect's.
    return request.name == GetClassName() && request.param == imageName_;
}

void SEBreath::SetSource(const std::string& name, i32 x, i32 y) {
    // Setting a source again moves it and resets its last puff, so its next SetCenter starts a
    // puff at once.
    sources_[name] = Source{x, y, -1};
}

void SEBreath::SetCenter(const std::string& name, u32 now) {
    const auto found = sources_.find(name);
    if (found == sources_.end()) return;
    Source& source = found->second;
    // A puff at tick 100 blocks that source's calls at 101 to 104 and allows 105.
    if (source.lastPuff >= 0 &&
        std::llabs(static_cast<i64>(now) - source.lastPuff) < kPuffEveryTicks)
        return;
    Puff puff;
    puff.source = name;
    puff.x = source.x;
    puff.y = source.y;
    // Strength falls in 40..71 and base size in 160..223; without random numbers both take their
    // minimum.
    puff.strength = (Services().Random() & 31) + 40;
    puff.size = (Services().Random() & 63) + 160;
    puff.born = now;
    while (puffs_.size() >= kMostPuffs) puffs_.pop_front();
    puffs_.push_back(std::move(puff));
    source.lastPuff = now;
}

void SEBreath::Update(u32 now) {
    const std::optional<i32> ticks = TakeCappedTicks(now);
    if (!ticks) return;
    const i32 dt = *ticks;
    StepFade(dt);
    ImageSurface* target = DrawSurface();
    if (puffs_.empty() || !target) return;
    if (!cleared_) {
        target->Clear();
        cleared_ = true;
        drawnBounds_ = Rect{};
    }
    // Only between frames: a frame's placements point into the tables.
    if (scaledBytes_ > kMostScaledBytes) {
        scaledBySide_.clear();
        scaledBytes_ = 0;
    }
    placements_.clear();
    // Each puff is taken once from the front and pushed back only if it lives, so the order holds
    // while dead puffs drop out.
    for (size_t waiting = puffs_.size(); waiting > 0; --waiting) {
        Puff puff = std::move(puffs_.front());
        puffs_.pop_front();
        if (PlacePuff(puff, now, *target)) puffs_.push_back(std::move(puff));
    }
    MergePlacements();
    Rect bounds;
    for (const Placement& placement : placements_)
        bounds =
            Enclosing(bounds, Rect{std::max(placement.left, 0), placement.y0,
                                   std::min(placement.left + placement.side, target->GetWidth()),
                                   placement.y1});
    // Puffs are the only thing drawn: writing every pixel where they are and where they were
    // leaves the rest of the surface empty.
    DrawMist(Enclosing(drawnBounds_, bounds), target);
    // This frame's area is wiped next frame as well, so a puff that dies or shrinks is erased.
    drawnBounds_ = bounds;
    Invalidate(nullptr);
}

bool SEBreath::PlacePuff(const Puff& puff, u32 now, const ImageSurface& target) {
    const i64 age = std::llabs(static_cast<i64>(now) - static_cast<i64>(puff.born));
    // Strength drops by 1 every 5 ticks and is scaled by opacity: strength 60 at age 50 gives
    // level 50, and at opacity 128 a drawn strength of 25.
    const i64 level = puff.strength - age / 5;
    const i64 strength = static_cast<i64>(Opacity()) * level >> 8;
    if (level <= 0 || strength <= 0) return false;
    // The side grows by one pixel every 2 ticks from the base size, up to the picture width.
    const i32 side = static_cast<i32>(std::min<i64>(age / 2 + puff.size, picture_.GetWidth()));
    if (side <= 0 || picture_.GetHeight() <= 0) return true;
    const i32 left = puff.x - side / 2;
    const i32 top = puff.y - side / 2;
    const i32 x0 = std::max(left, 0), x1 = std::min(left + side, target.GetWidth());
    const i32 y0 = std::max(top, 0), y1 = std::min(top + side, target.GetHeight());
    // A puff with nothing on screen stays alive but is not placed.
    if (x0 >= x1 || y0 >= y1) return true;
    placements_.push_back(Placement{ScaledTo(side), left, top, side, y0, y1,
                                    static_cast<u32>(std::min<i64>(strength, 1 << 20))});
    return true;
}

void SEBreath::MergePlacements() {
    // Sorting puts equal placements side by side, so each merged placement keeps a run of
    // strengths in strengths_.
    std::sort(placements_.begin(), placements_.end(), [](const Placement& a, const Placement& b) {
        return std::tie(a.scaled, a.left, a.top) < std::tie(b.scaled, b.left, b.top);
    });
    strengths_.clear();
    size_t merged = 0;
    for (const Placement& placement : placements_) {
        if (merged > 0 && placements_[merged - 1].SamePlace(placement)) {
            ++placements_[merged - 1].strengths;
        } else {
            // Compaction happens in place: merged never passes the current index, so only entries
            // already read are overwritten.
            placements_[merged] = placement;
            placements_[merged].firstStrength = strengths_.size();
            placements_[merged].strengths = 1;
            ++merged;
        }
        strengths_.emplace_back(placement.strength);
    }
    placements_.resize(merged);
}

void SEBreath::DrawMist(const Rect& area, ImageSurface* target) {
    for (i32 y = area.top; y < area.bottom; ++y) {
        rowSources_.clear();
        for (const Placement& p : placements_) {
            if (y < p.y0 || y >= p.y1) continue;
            // Rows are counted from the unclipped top, so a puff cut off by the top edge still
            // reads the right rows.
            const u8* row = p.scaled + static_cast<size_t>(y - p.top) *
                                           static_cast<size_t>(ScaledStride(p.side));
            rowSources_.push_back(
                MistSource{row, p.left, p.side, &strengths_[p.firstStrength], p.strengths});
        }
        u8* to = target->PixelAddress(area.left, y);
        if (!to) continue;
        MistSumRow(to, area.left, area.Width(), rowSources_.data(),
                   static_cast<i32>(rowSources_.size()));
    }
}

const u8* SEBreath::ScaledTo(i32 side) {
    const auto found = scaledBySide_.find(side);
    if (found != scaledBySide_.end()) return found->second.data() + kMistRowPadding;
    const i32 width = picture_.GetWidth(), height = picture_.GetHeight();
    const size_t stride = static_cast<size_t>(ScaledStride(side));
    std::vector<u8>& scaled = scaledBySide_[side];
    // Rows share the zero bytes between them as the padding of both.
    scaled.assign(kMistRowPadding + static_cast<size_t>(side) * stride, 0);
    scaledBytes_ += scaled.size();
    // Nearest-neighbour scaling: a 256-wide picture at side 200 maps column 100 to source column
    // 128.
    const double columnRatio = static_cast<double>(width) / side;
    const double rowRatio = static_cast<double>(height) / side;
    std::vector<size_t> columns(static_cast<size_t>(side));
    for (i32 x = 0; x < side; ++x)
        columns[static_cast<size_t>(x)] = static_cast<size_t>(x * columnRatio);
    for (i32 y = 0; y < side; ++y) {
        const i32 row = std::min(static_cast<i32>(y * rowRatio), height - 1);
        const u8* from = &alpha_[static_cast<size_t>(row) * static_cast<size_t>(width)];
        u8* to = &scaled[static_cast<size_t>(y) * stride + kMistRowPadding];
        for (size_t x = 0; x < columns.size(); ++x) to[x] = from[columns[x]];
    }
    return scaled.data() + kMistRowPadding;
}

}  // namespace vosk
