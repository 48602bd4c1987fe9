/*
 * Turns the screen from one picture (from_) to another (to_) by drawing into output_, one step for
 * each RunStep call. The caller sets the host callbacks and the three pictures, calls Start, then
 * calls RunStep each frame until it returns false. Progress is the clock ticks since Start times
 * speed over 10, and each kind turns progress into pixels written to output_. When a kind passes
 * its end, FinishKind copies to_ whole, and the work kept between steps (tile table, zoom rows and
 * columns) is freed at the end or at the next Start.
 */
#include "stage/ScreenTransition.h"

#include <algorithm>
#include <cstring>

#include "core/DebugLog.h"
#include "graphics/device/d3dSurface.h"
#include "graphics/pictures/ScaledCopy.h"
#include "graphics/pixels/PixelRoutines.h"
#include "stage/TransitionTiles.h"

namespace vosk {
namespace {

// Kinds 3 to 13 go to Tiles, 18 to RuleWipe, and every other kind to Wipe.
constexpr i32 kKindCrossFade = 0, kKindRuleFade = 1, kKindZoom = 2, kKindLastTile = 13;
constexpr i32 kKindRuleWipe = 18;
// 200 steps zoom the outgoing picture in, and 200 more zoom the incoming one back out.
constexpr u32 kZoomSteps = 200;

bool Usable(const ImageSurface* s) {
    return s && s->IsReady() && s->GetBitsPerPixel() == 32;
}

// 1 + 99 (i / 199)^2: 1.0 to 100.0, held as float.
float ZoomFactor(u32 i) {
    // i = 0 gives 1.0, i = 199 gives 100.0, and i = 100 gives about 26.0.
    const float t = static_cast<float>(i) / static_cast<float>(kZoomSteps - 1);
    return 1.0f + 99.0f * t * t;
}

void Call(const std::function<void()>& f) {
    if (f) f();
}

}  // namespace

ScreenTransition::ScreenTransition() : rule_(std::make_unique<ImageSurface>(1, 1, 32)) {}

ScreenTransition::~ScreenTransition() = default;

void ScreenTransition::SetHost(TransitionHost host) {
    host_ = std::move(host);
}

void ScreenTransition::SetPictures(ImageSurface* from, ImageSurface* to, ImageSurface* output) {
    from_ = from;
    to_ = to;
    output_ = output;
}

// Without a ticks callback, time stands at 0.
u32 ScreenTransition::Ticks() const {
    return host_.ticks ? host_.ticks() : 0;
}

bool ScreenTransition::Start() {
    // A refused Start changes nothing, and the output must be at least as large as both pictures.
    if (!Usable(from_) || !Usable(to_) || !Usable(output_)) return false;
    for (const ImageSurface* s : {from_, to_})
        if (output_->GetWidth() < s->GetWidth() || output_->GetHeight() < s->GetHeight())
            return false;
    // A transition ended early leaves its work behind; the new one builds its own.
    FreeWork();
    progress_ = previousProgress_ = 0;
    // -1 marks that no step has been drawn yet, so the first step is not held back by the draw
    // interval.
    lastStepTime_ = -1;
    startTicks_ = Ticks();
    done_ = false;
    active_ = true;
    return true;
}

void ScreenTransition::FreeWork() {
    tileTable_.clear();
    tileTable_.shrink_to_fit();
    zoomWork_ = {};
    zoomColumns_ = {};
    zoomRows_ = {};
}

// Checked on every step, so a kind or speed that changes mid-run ends the transition at once.
bool ScreenTransition::Refuses() const {
    if (kind_ < 0 || kind_ >= kKindCount) {
        DebugPrintf("transition: unknown kind %d, the incoming picture is shown at once\n", kind_);
        return true;
    }
    if (speed_ <= 0) {
        DebugPrintf("transition: speed %d never moves, the incoming picture is shown at once\n",
                    speed_);
        return true;
    }
    if ((kind_ == kKindRuleFade || kind_ == kKindRuleWipe) && !HasRule()) {
        DebugPrintf("transition: kind %d without a rule image, the incoming picture is shown\n",
                    kind_);
        return true;
    }
    return false;
}

// True while the transition runs, false once it has ended and output_ shows to_. With speed 5 and
// 200 ticks elapsed, p = 200 x 5 / 10 = 100; the product is taken in 64 bits.
bool ScreenTransition::RunStep(bool finish) {
    if (!active_) return false;
    if (finish || Refuses()) return EndAtOnce();
    const u32 elapsed = Ticks() - startTicks_;
    const u32 p = static_cast<u32>(static_cast<u64>(elapsed) * static_cast<u32>(speed_) / 10);
    const i32 interval = host_.drawInterval ? host_.drawInterval() : 0;
    // With an interval of 3, a step at 10 ticks followed by one at 12 is skipped.
    if (lastStepTime_ != -1 && static_cast<i64>(elapsed) - lastStepTime_ < interval) return true;
    lastStepTime_ = elapsed;
    // An unchanged progress draws nothing, but once done_ is set the step still runs so that
    // RunKind can end it.
    if (!done_ && p == progress_) return true;
    previousProgress_ = progress_;
    progress_ = p;
    // An ended kind invalidates the whole screen instead of presenting only what it drew.
    if (!RunKind()) {
        Call(host_.invalidateAll);
        layersChanged_ = false;
        return false;
    }
    // Changed layers need a compose before the present.
    Call(layersChanged_ ? host_.composeAndPresent : host_.present);
    layersChanged_ = false;
    return true;
}

bool ScreenTransition::EndAtOnce() {
    FinishKind();
    FreeWork();
    Call(host_.invalidateAll);
    layersChanged_ = false;
    return false;
}

// The whole of to_ is copied only once, and done_ guards against a second copy. It returns false
// so a kind can end with `return FinishKind()`.
bool ScreenTransition::FinishKind() {
    active_ = false;
    if (!done_) {
        CopyTo(*to_, Rect{0, 0, to_->GetWidth(), to_->GetHeight()});
        done_ = true;
    }
    return false;
}

bool ScreenTransition::RunKind() {
    // The step after the one that finished stops here.
    if (done_) {
        active_ = false;
        return false;
    }
    if (kind_ == kKindCrossFade) return CrossFade();
    if (kind_ == kKindRuleFade) return RuleFade();
    if (kind_ == kKindZoom) return ZoomBlur();
    if (kind_ <= kKindLastTile) return Tiles();
    if (kind_ == kKindRuleWipe) return RuleWipe();
    return Wipe();
}

// Clips the rectangle to 0 and to both pictures. An empty result copies nothing, and the rows are
// copied at 4 bytes per pixel.
void ScreenTransition::CopyTo(const ImageSurface& source, Rect area) {
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min({area.right, source.GetWidth(), output_->GetWidth()});
    area.bottom = std::min({area.bottom, source.GetHeight(), output_->GetHeight()});
    if (area.right <= area.left) return;
    const size_t bytes = static_cast<size_t>(area.right - area.left) * 4;
    for (i32 y = area.top; y < area.bottom; ++y) {
        u8* out = output_->PixelAddress(area.left, y);
        const u8* in = source.PixelAddress(area.left, y);
        if (out && in) std::memcpy(out, in, bytes);
    }
}

bool ScreenTransition::CrossFade() {
    // Progress 0 to 255 is the mix weight, so at speed 10 the fade takes 256 ticks.
    if (progress_ >= 256) return FinishKind();
    // Pictures kept on the device are mixed there, without a trip through their CPU copies.
    if (MixSurfaces(*output_, *from_, *to_, static_cast<i32>(progress_))) return true;
    // CPU path: one fade call per row, over the area both pictures share.
    const auto fade = ActivePixelRoutines().fade_8888_8888_8888;
    const i32 width = std::min(from_->GetWidth(), to_->GetWidth());
    const i32 height = std::min(from_->GetHeight(), to_->GetHeight());
    for (i32 y = 0; y < height; ++y)
        fade(output_->PixelAddress(0, y), from_->PixelAddress(0, y), to_->PixelAddress(0, y), width,
             static_cast<i32>(progress_));
    return true;
}

bool ScreenTransition::HasRule() const {
    const i32 bits = rule_->GetBitsPerPixel();
    return rule_->IsReady() && (bits == 8 || bits == 32);
}

const u8* ScreenTransition::RuleRow(i32 y, i32* step) const {
    *step = rule_->GetBytesPerPixel();
    return rule_->PixelAddress(0, y);
}

// Runs to 512. A rule row the rule image lacks (a null address) counts as all zeros, as do the
// columns past its width: on an 800-wide screen with a 640-wide rule, 160 columns read ruleZeros_
// at step 1.
bool ScreenTransition::RuleFade() {
    if (progress_ >= 512) return FinishKind();
    const auto& routines = ActivePixelRoutines();
    const i32 width = std::min(from_->GetWidth(), to_->GetWidth());
    const i32 height = std::min(from_->GetHeight(), to_->GetHeight());
    // A rule image smaller than the screen counts as 0 outside its area.
    ruleZeros_.assign(static_cast<size_t>(width), 0);
    const i32 ruleWidth = std::min(width, rule_->GetWidth());
    for (i32 y = 0; y < height; ++y) {
        u8* out = output_->PixelAddress(0, y);
        const u8* from = from_->PixelAddress(0, y);
        const u8* to = to_->PixelAddress(0, y);
        i32 step = 1;
        const u8* rule = RuleRow(y, &step);
        const i32 inside = rule ? ruleWidth : 0;
        const i32 p = static_cast<i32>(progress_);
        if (inside > 0) routines.ruleFade_8888_8888_8888(out, from, to, rule, step, inside, p);
        if (inside < width)
            routines.ruleFade_8888_8888_8888(out + 4 * inside, from + 4 * inside, to + 4 * inside,
                                             ruleZeros_.data(), 1, width - inside, p);
    }
    return true;
}

bool ScreenTransition::RuleWipe() {
    // This ends only once the previous progress has reached 256, so the step that carried progress
    // past 256 still draws its last band.
    if (previousProgress_ >= 256) return FinishKind();
    const auto wipe = ActivePixelRoutines().ruleWipe_8888_8888;
    const i32 width = std::min(to_->GetWidth(), output_->GetWidth());
    const i32 height = std::min(to_->GetHeight(), output_->GetHeight());
    ruleZeros_.assign(static_cast<size_t>(width), 0);
    const i32 ruleWidth = std::min(width, rule_->GetWidth());
    // Each step passes the range from the previous to the current progress, clamped to i32, to the
    // wipe routine.
    const i32 low = static_cast<i32>(previousProgress_);
    const i32 high = static_cast<i32>(std::min<u32>(progress_, 0x7FFFFFFF));
    for (i32 y = 0; y < height; ++y) {
        u8* out = output_->PixelAddress(0, y);
        const u8* to = to_->PixelAddress(0, y);
        i32 step = 1;
        const u8* rule = RuleRow(y, &step);
        const i32 inside = rule ? ruleWidth : 0;
        if (inside > 0) wipe(out, to, rule, step, inside, low, high);
        if (inside < width)
            wipe(out + 4 * inside, to + 4 * inside, ruleZeros_.data(), 1, width - inside, low,
                 high);
    }
    return true;
}

bool ScreenTransition::ZoomBlur() {
    if (progress_ >= 2 * kZoomSteps) {
        FreeWork();
        return FinishKind();
    }
    // Progress 0 to 199 zooms from_ with a growing factor; 200 to 399 zooms to_ with a shrinking
    // one, from v = 199 (100x) at 200 down to v = 0 (1.0) at 399. Each step is averaged into what
    // the output already holds.
    const bool outgoing = progress_ < kZoomSteps;
    const u32 v = outgoing ? progress_ : 2 * kZoomSteps - 1 - progress_;
    AverageZoomed(*(outgoing ? from_ : to_), ZoomFactor(v));
    return true;
}

// The output averaged with the source zoomed over it (ZoomCopy's picture), row by row: each
// sampled source row is gathered once into the work row and serves every output row that
// repeats it, so the zoomed picture itself is never written whole.
void ScreenTransition::AverageZoomed(const ImageSurface& source, double factor) {
    const auto& routines = ActivePixelRoutines();
    const i32 width = output_->GetWidth(), height = output_->GetHeight();
    // A factor of 1 or less, or NaN, takes this branch.
    if (!(factor > 1.0)) {
        // No zoom: the source itself, over the area both pictures share.
        const i32 w = std::min(width, source.GetWidth());
        for (i32 y = 0, h = std::min(height, source.GetHeight()); y < h; ++y)
            routines.average_8888_8888(output_->PixelAddress(0, y), source.PixelAddress(0, y), w);
        return;
    }
    // When the sample positions cannot be worked out, this step draws nothing.
    if (!ZoomSamplePositions(source.GetWidth(), source.GetHeight(), width, height, factor,
                             zoomColumns_, zoomRows_))
        return;
    zoomWork_.resize(static_cast<size_t>(width));
    u8* work = reinterpret_cast<u8*>(zoomWork_.data());
    for (i32 y = 0; y < height; ++y) {
        const i32 row = zoomRows_[static_cast<size_t>(y)];
        // A source row is gathered only when it differs from the row above; at a factor of 4,
        // about four output rows in a row share one gather.
        if (y == 0 || row != zoomRows_[static_cast<size_t>(y) - 1])
            routines.gather_8888_8888(work, source.PixelAddress(0, row), zoomColumns_.data(),
                                      width);
        routines.average_8888_8888(output_->PixelAddress(0, y), work, width);
    }
}

// The tile table is built once for each transition, with the host's rand or, without one, a
// generator that always gives 0. Each tile's value moves by the change in progress, and value / n
// is its stage 0 to 10, drawn as a square of side 4 x stage at the tile's corner. With n = 300, a
// tile going from 590 to 610 moves from stage 1 to stage 2 and copies an 8 x 8 square.
bool ScreenTransition::Tiles() {
    const TileGrid grid = TileGrid::ForScreen(output_->GetWidth(), output_->GetHeight());
    const i32 n = grid.Count();
    if (tileTable_.empty()) {
        const auto rand = host_.rand ? host_.rand : std::function<i32()>([] { return 0; });
        tileTable_ = BuildTileTable(kind_, grid, rand);
    }
    const i64 delta = static_cast<i64>(progress_) - previousProgress_;
    bool incomplete = false;
    for (i32 r = 0; r < grid.rows; ++r) {
        for (i32 c = 0; c < grid.cols; ++c) {
            i32& v = tileTable_[static_cast<size_t>(r * grid.cols + c)];
            // A tile at 10 x n or more is finished and is skipped.
            if (v >= n * 10) continue;
            const i32 oldStage = v / n;
            v = static_cast<i32>(std::clamp<i64>(v + delta, INT32_MIN, INT32_MAX));
            incomplete = true;
            const i32 newStage = v / n;
            if (oldStage < 0 || oldStage > 10 || newStage == oldStage) continue;
            const i32 side = 4 * std::clamp(newStage, 0, 10);
            const i32 x = TileGrid::kTileSize * c, y = TileGrid::kTileSize * r;
            CopyTo(*to_, Rect{x, y, x + side, y + side});
        }
    }
    // The transition ends only on a step where every tile was already finished, or once done_ is
    // set.
    if (incomplete && !done_) return true;
    tileTable_.clear();
    return FinishKind();
}

// Progress counts in pixels. Kind 14 grows a rectangle from the top-left corner along the
// diagonal: on 800 x 600 at p = 400, q = 300, so a 400 x 300 area shows to_. Kind 15 also puts
// from_ in the opposite corner and fills the two other corners by Fill with 0 and 255. Kind 16
// shows p rows from the top and ends past the height; every other kind shows p columns from the
// left and ends past the width.
bool ScreenTransition::Wipe() {
    const i32 w = output_->GetWidth(), h = output_->GetHeight();
    const i64 p = progress_;
    if (p > (kind_ == 16 ? h : w)) return FinishKind();
    const i32 q = static_cast<i32>(p * h / std::max(w, 1));
    const i32 pi = static_cast<i32>(p);
    switch (kind_) {
        case 14:
            CopyTo(*to_, Rect{0, 0, pi, q});
            break;
        case 15:
            CopyTo(*to_, Rect{0, 0, pi, q});
            CopyTo(*from_, Rect{pi, q, w, h});
            if (pi > 0 && q < h) {
                const Rect lower{0, q, pi, h};
                output_->Fill(&lower, 0, 255);
            }
            if (pi < w && q > 0) {
                const Rect upper{pi, 0, w, q};
                output_->Fill(&upper, 0, 255);
            }
            break;
        case 16:
            CopyTo(*to_, Rect{0, 0, w, pi});
            break;
        default:
            CopyTo(*to_, Rect{0, 0, pi, h});
            break;
    }
    return true;
}

}  // namespace vosk
