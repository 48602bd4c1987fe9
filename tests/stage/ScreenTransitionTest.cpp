// Every transition kind at the start, in the middle and at the end against pictures computed per
// pixel from the kinds' rules; finishing on request; refused and bad input.
#include "stage/ScreenTransition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "core/CrtRandom.h"
#include "graphics/pictures/ImageAdjust.h"
#include "graphics/pictures/ScaledCopy.h"

namespace vosk {
namespace {

// The screen is cut into 40-pixel square tiles, 26 across and 16 down, numbered row by row; Tiles
// clips the last column and row to the screen with std::min.
constexpr i32 kW = ImageSurface::kScreenWidth, kH = ImageSurface::kScreenHeight;
constexpr i32 kCols = 26, kRows = 16, kTiles = kCols * kRows;

using Picture = std::vector<u32>;

// Creates the surface and fills every byte of each row's pixels from a Mersenne Twister with the
// given seed, so one seed gives one fixed picture; writing row by row through PixelAddress(0, y)
// leaves any row padding untouched.
void Fill(ImageSurface& s, i32 width, i32 height, i32 bits, u32 seed) {
    EXPECT_TRUE(s.Create(width, height, bits));
    std::mt19937 rng(seed);
    for (i32 y = 0; y < height; ++y)
        for (i32 x = 0; x < width * s.GetBytesPerPixel(); ++x)
            s.PixelAddress(0, y)[x] = static_cast<u8>(rng());
}

// Copies the screen-sized top-left area of a 32-bit surface into a flat row-major vector, four
// bytes per pixel, so whole frames can be compared with ==.
Picture Read(const ImageSurface& s) {
    Picture p(static_cast<size_t>(kW * kH));
    for (i32 y = 0; y < kH; ++y)
        std::memcpy(&p[static_cast<size_t>(y * kW)], s.PixelAddress(0, y), kW * 4);
    return p;
}

u32 At(const Picture& p, i32 x, i32 y) {
    return p[static_cast<size_t>(y * kW + x)];
}

// Blends each of the three low bytes by amount/256 and forces the top byte to 0xFF; std::floor
// rounds toward negative infinity, so 255 to 0 at amount 1 gives 255 + floor(-0.996) = 254, while
// 0 to 255 at amount 1 gives 0.
u32 Mix(u32 from, u32 to, i32 amount) {
    u32 out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        const double f = from >> s & 255, t = to >> s & 255;
        out |= static_cast<u32>(f + std::floor((t - f) * amount / 256.0)) << s;
    }
    return out;
}

// Delay of tile (r, c) in progress units, written out from the kinds' table.
i32 TileDelay(i32 kind, i32 r, i32 c, CrtRandom& rand, const std::vector<i32>& perm) {
    // Distance of the tile from the centre tile (13, 8), in tiles, times 260; with edges the
    // offsets are mirrored so the centre lies farthest. For tile (0, 0) without edges, dx 13 and
    // dy 8 give sqrt(233) * 260 = 3968.
    const auto radial = [&](bool edges) {
        i32 dx = std::abs(kCols / 2 - c), dy = std::abs(kRows / 2 - r);
        if (edges) dx = kCols / 2 - dx, dy = kRows / 2 - dy;
        return static_cast<i32>(std::sqrt(dx * dx + dy * dy) * 10 * kCols);
    };
    switch (kind) {
        case 3:
            return 0;
        case 4:
            return 10 * (r * kCols + c);
        case 5:
            return 10 * (kTiles - 1 - (r * kCols + c));
        case 6:
            return 10 * (c * kCols + r);
        case 7:
            return 10 * ((kCols - 1) * kCols + kRows - 1 - r - c * kCols);
        case 8:
            // Diagonals: tiles with the same r + c share a delay, and each diagonal further adds
            // 420 units.
            return 10 * (kRows + kCols) * (r + c);
        case 9:
            return 10 * (kRows + kCols) * ((kRows - 1 - r) + (kCols - 1 - c));
        case 10:
            return radial(true);
        case 11:
            return radial(false);
        case 12:
            // Draws from the shared random sequence in row-major tile order, so the delays depend
            // on visiting tiles exactly as the constructor does.
            return rand.Next() % (kTiles * 10);
        default:
            // Kind 13: each column starts at its permuted slot times 160, and each row further
            // down adds 260.
            return perm[static_cast<size_t>(c)] * 10 * kRows + r * 10 * kCols;
    }
}

// The reference: the expected output after each step, from the rules of the kinds.
class Reference {
  public:
    Reference(i32 kind, const Picture& from, const Picture& to, const std::vector<u8>& rule,
              i32 ruleWidth)
        : kind_(kind), from_(from), to_(to), rule_(rule), ruleWidth_(ruleWidth), out_(from) {
        // Only the tile kinds 3 to 13 need per-tile counters; the reference keeps references to
        // from, to and rule, so those must outlive it.
        if (kind < 3 || kind > 13) return;
        // Seeded 7 like the host's rand_, which StartKind reseeds; kind 13's shuffle draws first
        // and kind 12's delays draw in row-major order, so the transition must consume the same
        // sequence in the same order.
        CrtRandom rand(7);
        std::vector<i32> perm(kCols);
        std::iota(perm.begin(), perm.end(), 0);
        if (kind == 13)
            for (i32 i = 0; i < kCols; ++i)
                std::swap(perm[static_cast<size_t>(i)],
                          perm[static_cast<size_t>(rand.Next() % kCols)]);
        // Each counter starts at minus its tile's delay; Tiles adds every progress step to it and
        // treats 4160, ten stages of kTiles, as finished.
        for (i32 r = 0; r < kRows; ++r)
            for (i32 c = 0; c < kCols; ++c) tiles_.push_back(-TileDelay(kind, r, c, rand, perm));
    }

    // Pixels outside the rule image read as 0; its height is taken as size / width, so a 300 x 200
    // rule covers only the top-left 300 x 200 pixels.
    i32 Rule(i32 x, i32 y) const {
        return x < ruleWidth_ && y < static_cast<i32>(rule_.size()) / ruleWidth_
                   ? rule_[static_cast<size_t>(y * ruleWidth_ + x)]
                   : 0;
    }

    // One drawn step from `prev` to `p`; false when the kind ends on it.
    bool Step(i32 prev, i32 p) {
        if (kind_ >= 3 && kind_ <= 13) return Tiles(prev, p);
        // Where each kind stops: cross-fade at 256, rule fade at 512, downward wipe past kH, rule
        // wipe once the previous step reached 256, and the other kinds past kW.
        const bool running = kind_ == 0    ? p < 256
                             : kind_ == 1  ? p < 512
                             : kind_ == 16 ? p <= kH
                             : kind_ == 18 ? prev < 256
                                           : p <= kW;
        // The step that passes the end shows the incoming picture exactly, whatever earlier steps
        // drew.
        if (!running) {
            out_ = to_;
            return false;
        }
        // q scales p from width to height so kinds 14 and 15 grow a rectangle in the screen's
        // proportions; at p == kW, q == kH.
        const i32 q = p * kH / kW;
        for (i32 y = 0; y < kH; ++y)
            for (i32 x = 0; x < kW; ++x) {
                u32& o = out_[static_cast<size_t>(y * kW + x)];
                const u32 f = At(from_, x, y), t = At(to_, x, y);
                switch (kind_) {
                    case 0:
                        o = Mix(f, t, p);
                        break;
                    case 1:
                        // Rule fade: a pixel's blend amount is its rule value plus p minus 256,
                        // clamped to 0..255; rule 200 at p 100 gives 44, and rule 0 reaches 255
                        // only at p 511.
                        o = Mix(f, t, std::clamp(Rule(x, y) + p - 256, 0, 255));
                        break;
                    case 14:
                        o = x < p && y < q ? t : o;
                        break;
                    case 15:
                        // Four quadrants split at (p, q): top-left incoming, top-right and
                        // bottom-left black, bottom-right outgoing.
                        o = x < p ? (y < q ? t : 0xFF000000u) : (y < q ? 0xFF000000u : f);
                        break;
                    case 16:
                        o = y < p ? t : o;
                        break;
                    case 17:
                        o = x < p ? t : o;
                        break;
                    case 18:
                        // Rule wipe: a pixel switches when its rule value lies in the closed range
                        // prev..p; rule values never exceed 255, so once prev is 256 nothing is
                        // left to switch.
                        o = prev <= Rule(x, y) && Rule(x, y) <= p ? t : o;
                        break;
                }
            }
        return true;
    }

    const Picture& Out() const { return out_; }

  private:
    // Returns true while any tile was unfinished before this step; only a step that finds every
    // counter already at 4160 or more returns false and snaps to the incoming picture. For kind 3,
    // with no delays, the step to 4160 fills every tile and still returns true, and the step to
    // 4200 ends.
    bool Tiles(i32 prev, i32 p) {
        bool incomplete = false;
        for (i32 i = 0; i < kTiles; ++i) {
            i32& v = tiles_[static_cast<size_t>(i)];
            if (v >= kTiles * 10) continue;
            // The stage is the counter in units of kTiles (416); integer division rounds toward
            // zero, so every counter from -415 to 415 is stage 0.
            const i32 oldStage = v / kTiles;
            v += p - prev;
            incomplete = true;
            const i32 newStage = v / kTiles;
            // Only a stage change between 0 and 10 redraws; the tile's top-left square grows 4
            // pixels per stage, so at p 500 with no delay each tile shows a 4 x 4 corner.
            if (oldStage < 0 || oldStage > 10 || newStage == oldStage) continue;
            const i32 side = 4 * std::clamp(newStage, 0, 10);
            const i32 x0 = 40 * (i % kCols), y0 = 40 * (i / kCols);
            for (i32 y = y0; y < std::min(y0 + side, kH); ++y)
                for (i32 x = x0; x < std::min(x0 + side, kW); ++x)
                    out_[static_cast<size_t>(y * kW + x)] = At(to_, x, y);
        }
        if (!incomplete) out_ = to_;
        return incomplete;
    }

    i32 kind_;
    const Picture& from_;
    const Picture& to_;
    const std::vector<u8>& rule_;
    i32 ruleWidth_;
    Picture out_;
    // One counter per tile, row-major, filled by the constructor.
    std::vector<i32> tiles_;
};

class ScreenTransitionTest : public testing::Test {
  protected:
    // Outgoing and incoming pictures come from seeds 1 and 2, the output starts as the outgoing
    // one, and the host callbacks read or count fixture fields so each test controls time, draw
    // interval and randomness.
    void SetUp() override {
        Fill(from_, kW, kH, 32, 1);
        Fill(to_, kW, kH, 32, 2);
        EXPECT_TRUE(output_.CopyFrom(&from_));
        transition_.SetPictures(&from_, &to_, &output_);
        TransitionHost host;
        host.ticks = [this] { return ticks_; };
        host.drawInterval = [this] { return interval_; };
        host.invalidateAll = [this] { ++invalidated_; };
        host.composeAndPresent = [this] { ++composed_; };
        host.present = [this] { ++presented_; };
        host.rand = [this] { return rand_.Next(); };
        transition_.SetHost(std::move(host));
        SetRule(kW, kH, 8);
    }

    // A random rule image; the reference reads its first byte of each pixel.
    void SetRule(i32 width, i32 height, i32 bits) {
        Fill(transition_.Rule(), width, height, bits, 3);
        ruleWidth_ = width;
        rule_.assign(static_cast<size_t>(width * height), 0);
        for (i32 y = 0; y < height; ++y)
            for (i32 x = 0; x < width; ++x)
                rule_[static_cast<size_t>(y * width + x)] = *transition_.Rule().PixelAddress(x, y);
    }

    bool StepTo(u32 progress) {
        ticks_ = progress;  // speed 10: one progress unit per tick
        return transition_.RunStep(false);
    }

    void StartKind(i32 kind, i32 speed = 10) {
        transition_.SetKind(kind);
        transition_.SetSpeed(speed);
        ticks_ = 0;
        // Reseeding gives kinds 12 and 13 the sequence the Reference draws from its own
        // CrtRandom(7); ticks_ returns to 0 before Start so progress counts from the start.
        rand_.Seed(7);
        ASSERT_TRUE(transition_.Start());
    }

    ImageSurface from_, to_, output_;
    ScreenTransition transition_;
    std::vector<u8> rule_;
    i32 ruleWidth_ = kW;
    u32 ticks_ = 0;
    i32 interval_ = 0;
    int invalidated_ = 0, composed_ = 0, presented_ = 0;
    CrtRandom rand_{7};
};

struct KindCase {
    i32 kind;
    std::vector<u32> progress;  // 0, middle values, then one past the end
};

// Tile kinds step to 30000, past every tile's delay plus 4160 (the largest delay, the far corner
// in kinds 8 and 9, is 16800), so that step finishes them all and 30001 finds none left. Kind 18
// still draws at 300, its previous step being 255, and ends at 301.
const KindCase kKinds[] = {
    {0, {0, 1, 128, 255, 256}},          {1, {0, 100, 300, 511, 512}},
    {3, {0, 500, 2000, 4160, 4200}},     {4, {0, 400, 3000, 30000, 30001}},
    {5, {0, 900, 5000, 30000, 30001}},   {6, {0, 1000, 7000, 30000, 30001}},
    {7, {0, 800, 6000, 30000, 30001}},   {8, {0, 1500, 9000, 30000, 30001}},
    {9, {0, 1500, 12000, 30000, 30001}}, {10, {0, 700, 3000, 30000, 30001}},
    {11, {0, 700, 3000, 30000, 30001}},  {12, {0, 2000, 6000, 30000, 30001}},
    {13, {0, 2500, 8000, 30000, 30001}}, {14, {0, 1, 500, 1024, 1025}},
    {15, {0, 1, 700, 1024, 1025}},       {16, {0, 1, 320, 640, 641}},
    {17, {0, 1, 300, 1024, 1025}},       {18, {0, 1, 90, 255, 300, 301}},
};

TEST_F(ScreenTransitionTest, EveryKindMatchesItsRulePixelForPixel) {
    const Picture from = Read(from_), to = Read(to_);
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        EXPECT_TRUE(output_.CopyFrom(&from_));
        StartKind(c.kind);
        Reference reference(c.kind, from, to, rule_, ruleWidth_);
        u32 previous = 0;
        for (u32 p : c.progress) {
            SCOPED_TRACE(testing::Message() << "progress " << p);
            // The step at progress 0 draws nothing: the outgoing picture stays.
            const bool expected =
                p == 0 || reference.Step(static_cast<i32>(previous), static_cast<i32>(p));
            ASSERT_EQ(StepTo(p), expected);
            ASSERT_TRUE(Read(output_) == reference.Out());
            previous = p;
        }
        // Every list ends one past the kind's end, so the transition must report itself inactive.
        EXPECT_FALSE(transition_.IsActive());
    }
}

TEST_F(ScreenTransitionTest, RuleKindsReadAThirtyTwoBitRuleByItsFirstByte) {
    SetRule(kW, kH, 32);
    const Picture from = Read(from_), to = Read(to_);
    for (i32 kind : {1, 18}) {
        EXPECT_TRUE(output_.CopyFrom(&from_));
        StartKind(kind);
        Reference reference(kind, from, to, rule_, ruleWidth_);
        // At 260 the rule fade's amount is the rule byte plus 4, so reading another byte of the
        // 32-bit pixel would change the output.
        reference.Step(0, 260);
        StepTo(260);
        EXPECT_TRUE(Read(output_) == reference.Out()) << "kind " << kind;
    }
}

TEST_F(ScreenTransitionTest, ASmallRuleImageCountsAsZeroOutsideItsArea) {
    SetRule(300, 200, 8);
    const Picture from = Read(from_), to = Read(to_);
    for (i32 kind : {1, 18}) {
        // At progress 1 the rule wipe switches only rule values 0 and 1, which include everything
        // outside the 300 x 200 area; at 300 the rule fade blends that outside area by 44.
        for (u32 p : {1u, 300u}) {
            EXPECT_TRUE(output_.CopyFrom(&from_));
            StartKind(kind);
            Reference reference(kind, from, to, rule_, ruleWidth_);
            reference.Step(0, static_cast<i32>(p));
            StepTo(p);
            EXPECT_TRUE(Read(output_) == reference.Out()) << "kind " << kind << " at " << p;
        }
    }
}

TEST_F(ScreenTransitionTest, ZoomBlurAveragesTheZoomedPictureAndEndsOnTheIncoming) {
    StartKind(2);
    ImageSurface expected, zoom;
    EXPECT_TRUE(expected.CopyFrom(&output_));
    EXPECT_TRUE(zoom.CopyFrom(&output_));
    ASSERT_TRUE(StepTo(150));
    // Zoom factor 1 + 99 * (t / 199)^2; each step averages the zoomed picture into the previous
    // output, the outgoing picture at 150 and the incoming one at 250, where t is 149.
    ZoomCopy(&zoom, &from_, 1.0f + 99.0f * (150.0f / 199) * (150.0f / 199));
    AverageWith(&expected, &zoom);
    EXPECT_TRUE(Read(output_) == Read(expected));
    ASSERT_TRUE(StepTo(250));
    ZoomCopy(&zoom, &to_, 1.0f + 99.0f * (149.0f / 199) * (149.0f / 199));
    AverageWith(&expected, &zoom);
    EXPECT_TRUE(Read(output_) == Read(expected));
    // 400 is past the end, so the output becomes the incoming picture.
    EXPECT_FALSE(StepTo(400));
    EXPECT_TRUE(Read(output_) == Read(to_));
}

TEST_F(ScreenTransitionTest, FinishingOnRequestLandsOnTheIncomingPictureInEveryKind) {
    for (i32 kind = 0; kind < ScreenTransition::kKindCount; ++kind) {
        EXPECT_TRUE(output_.CopyFrom(&from_));
        StartKind(kind);
        ASSERT_TRUE(StepTo(kind == 2 ? 100 : 200)) << kind;
        const int invalidated = invalidated_;
        EXPECT_FALSE(transition_.RunStep(true));
        EXPECT_FALSE(transition_.IsActive());
        // Finishing invalidates the screen exactly once.
        EXPECT_EQ(invalidated_, invalidated + 1);
        EXPECT_TRUE(Read(output_) == Read(to_)) << kind;
        // A second request finds nothing running and copies nothing.
        output_.Fill(nullptr, 0, 255);
        EXPECT_FALSE(transition_.RunStep(true));
        EXPECT_FALSE(Read(output_) == Read(to_)) << kind;
    }
}

TEST_F(ScreenTransitionTest, ATileTransitionEndedEarlyStartsAfreshNextTime) {
    const Picture from = Read(from_), to = Read(to_);
    StartKind(4);
    ASSERT_TRUE(StepTo(3000));
    // Finish ends it midway; the restart must reset every tile counter, so the output at 400
    // matches a fresh Reference starting from the outgoing picture.
    transition_.Finish();
    EXPECT_TRUE(output_.CopyFrom(&from_));
    StartKind(4);
    Reference reference(4, from, to, rule_, ruleWidth_);
    reference.Step(0, 400);
    ASSERT_TRUE(StepTo(400));
    EXPECT_TRUE(Read(output_) == reference.Out());
}

TEST_F(ScreenTransitionTest, BadInputCutsToTheIncomingPicture) {
    struct Case {
        const char* what;
        i32 kind, speed;
        bool dropRule;
    };
    for (const Case& c : {Case{"unknown kind", 19, 10, false}, Case{"negative kind", -1, 10, false},
                          Case{"speed 0", 0, 0, false}, Case{"rule fade, no rule", 1, 10, true},
                          Case{"rule wipe, no rule", 18, 10, true}}) {
        // The rule is released only for the rule kinds, and SetRule at the end of each case
        // restores it for the next.
        if (c.dropRule) transition_.Rule().Release();
        EXPECT_TRUE(output_.CopyFrom(&from_));
        StartKind(c.kind, c.speed);
        // Bad input still starts, but the first step ends the transition and shows the incoming
        // picture.
        EXPECT_FALSE(StepTo(5)) << c.what;
        EXPECT_TRUE(Read(output_) == Read(to_)) << c.what;
        SetRule(kW, kH, 8);
    }
}

TEST_F(ScreenTransitionTest, StartRefusesMissingOrTooSmallPictures) {
    ImageSurface small, eightBit, unready;
    EXPECT_TRUE(small.Create(100, 100, 32));
    EXPECT_TRUE(eightBit.Create(kW, kH, 8));
    // An uncreated or 8-bit incoming picture, an output smaller than the screen and a missing
    // outgoing picture each make Start fail and leave nothing running.
    for (ImageSurface* bad : {&unready, &eightBit}) {
        transition_.SetPictures(&from_, bad, &output_);
        EXPECT_FALSE(transition_.Start());
    }
    transition_.SetPictures(&from_, &to_, &small);
    EXPECT_FALSE(transition_.Start());
    transition_.SetPictures(nullptr, &to_, &output_);
    EXPECT_FALSE(transition_.Start());
    EXPECT_FALSE(transition_.IsActive());
    EXPECT_FALSE(transition_.RunStep(false));
}

TEST_F(ScreenTransitionTest, SpeedFiftyEndsTheCrossFadeAfterFiftyTwoTicks) {
    StartKind(0, 50);
    // At five progress units per tick, 51 ticks reach 255, still under the cross-fade's end of
    // 256, and 52 reach 260.
    ticks_ = 51;
    EXPECT_TRUE(transition_.RunStep(false));
    ticks_ = 52;
    EXPECT_FALSE(transition_.RunStep(false));
    EXPECT_TRUE(Read(output_) == Read(to_));
}

TEST_F(ScreenTransitionTest, StepsWaitForTheDrawIntervalAndComposeWhenLayersChanged) {
    // Steps draw only once five ticks have passed since the last drawn step: 1 draws, 3 is two
    // ticks later and skipped, 6 is five later and draws.
    interval_ = 5;
    StartKind(0);
    EXPECT_TRUE(StepTo(1));
    EXPECT_EQ(presented_, 1);
    EXPECT_TRUE(StepTo(3));
    EXPECT_EQ(presented_, 1);  // too soon after the last drawn step
    EXPECT_TRUE(StepTo(6));
    EXPECT_EQ(presented_, 2);
    // After layers change, the next drawn step composes the whole frame instead of only
    // presenting.
    transition_.MarkLayersChanged();
    EXPECT_TRUE(StepTo(11));
    EXPECT_EQ(composed_, 1);
    EXPECT_EQ(presented_, 2);
}

}  // namespace
}  // namespace vosk
