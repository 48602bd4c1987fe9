// The cross fades: every frame pixel for pixel against a blend worked out one byte at a time,
// the order the pairs run in, what a list with missing pictures leaves, and the stage-picture
// form drawing into the stage and showing it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/CrtRandom.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/SECrossFade.h"
#include "tests/stage/EffectTestSupport.h"
#include "tests/stage/EmptyEffectStage.h"

namespace vosk {
namespace {

using efftest::EffectRig;
using efftest::SamePixels;

// Random opaque and translucent pixels, so every byte pair and both signs of the difference occur.
std::unique_ptr<ImageSurface> NoisePicture(u32 seed, i32 width = 1024, i32 height = 640) {
    auto picture = std::make_unique<ImageSurface>(width, height, 32);
    CrtRandom random(seed);
    for (i32 y = 0; y < height; ++y)
        for (i32 x = 0; x < width; ++x) {
            const u32 value = static_cast<u32>(random.Next()) << 17 ^
                              static_cast<u32>(random.Next()) << 2 ^
                              static_cast<u32>(random.Next());
            *reinterpret_cast<u32*>(picture->PixelAddress(x, y)) = value;
        }
    return picture;
}

// from + floor((to - from) x level / 256) per colour byte, held to 0..255, alpha 255.
u32 Blend(u32 from, u32 to, i32 level) {
    u32 out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const i32 f = static_cast<i32>(from >> shift & 0xFF);
        const i32 t = static_cast<i32>(to >> shift & 0xFF);
        const double moved = std::floor(static_cast<double>(t - f) * level / 256.0);
        const i32 v = static_cast<i32>(std::clamp(f + moved, 0.0, 255.0));
        out |= static_cast<u32>(v) << shift;
    }
    return out;
}

void ExpectBlend(const ImageSurface& drawn, const ImageSurface& from, const ImageSurface& to,
                 i32 level) {
    for (i32 y = 0; y < 640; ++y)
        for (i32 x = 0; x < 1024; ++x)
            ASSERT_EQ(drawn.GetPixel(x, y), Blend(from.GetPixel(x, y), to.GetPixel(x, y), level))
                << "level " << level << " at " << x << "," << y;
}

struct FadeRig : EffectRig {
    FadeRig() {
        backgrounds["a.png"] = NoisePicture(1);
        backgrounds["b.png"] = NoisePicture(2);
        backgrounds["c.png"] = NoisePicture(3);
    }
    const ImageSurface& Picture(const std::string& name) { return *backgrounds[name]; }
};

TEST(CrossFadeTest, FactoryMakesBothUnderTheirNames) {
    FadeRig rig;
    const struct {
        const char* name;
        const char* className;
        bool covers;
    } cases[] = {{"CrossFade", "SECrossFade", true}, {"CrossFade2", "SECrossFade2", false}};
    for (const auto& c : cases) {
        const auto effect = rig.Make({c.name, "a.png:b.png", 32, 0});
        ASSERT_NE(effect, nullptr) << c.name;
        EXPECT_EQ(effect->GetClassName(), c.className);
        EXPECT_EQ(effect->CoversStage(), c.covers);
        EXPECT_FALSE(effect->ReservedQuery());
    }
}

TEST(CrossFadeTest, FramesAtStartMiddleAndEndMatchThePerPixelBlend) {
    FadeRig rig;
    const auto effect = rig.Make({"CrossFade", "a.png:b.png", 32, 0});
    const ImageSurface& a = rig.Picture("a.png");
    const ImageSurface& b = rig.Picture("b.png");
    // Levels 0, 32, ..., 224 of (a, b), one per tick.
    for (i32 step = 0; step < 8; ++step) {
        rig.Run(*effect, static_cast<u32>(step + 1), static_cast<u32>(step + 1));
        if (step == 0 || step == 4 || step == 7) ExpectBlend(*rig.Drawn(), a, b, step * 32);
    }
    // The turn: nothing blended, the frame stays; then (b, a) from level 32.
    ImageSurface before;
    ASSERT_TRUE(before.CopyFrom(rig.Drawn()));
    rig.Run(*effect, 9, 9);
    EXPECT_TRUE(SamePixels(*rig.Drawn(), before));
    rig.Run(*effect, 10, 10);
    ExpectBlend(*rig.Drawn(), b, a, 32);
}

TEST(CrossFadeTest, StartFrameIsTheFirstPictureExactly) {
    FadeRig rig;
    const auto effect = rig.Make({"CrossFade", "b.png:a.png", 64, 0});
    rig.Run(*effect, 1, 1);
    ImageSurface opaque;
    ASSERT_TRUE(opaque.CopyFrom(&rig.Picture("b.png")));
    opaque.MakeOpaque(nullptr);
    EXPECT_TRUE(SamePixels(*rig.Drawn(), opaque));
}

TEST(CrossFadeTest, PairsTurnRoundAtTheEndsOfTheList) {
    const struct {
        const char* text;
        std::vector<std::pair<size_t, size_t>> pairs;
    } cases[] = {
        {"a.png:b.png", {{0, 1}, {1, 0}, {0, 1}, {1, 0}}},
        {"a.png:b.png:c.png", {{0, 1}, {1, 2}, {2, 1}, {1, 0}, {0, 1}, {1, 2}}},
        // Missing names are skipped; the rest keep their order.
        {"a.png:none.png:c.png:", {{0, 1}, {1, 0}, {0, 1}}},
    };
    for (const auto& c : cases) {
        FadeRig rig;
        auto effect = std::make_unique<SECrossFade>(rig.services, c.text, 128, 0);
        effect->AttachLayers();
        u32 now = 0;
        for (const auto& [from, to] : c.pairs) {
            EXPECT_EQ(effect->From(), from) << c.text << " tick " << now;
            EXPECT_EQ(effect->To(), to) << c.text << " tick " << now;
            // The first pair blends at levels 0 and 128, the later ones at 128 only (the turn
            // leaves the level at one step); 256 turns the pair.
            const u32 steps = now == 0 ? 3 : 2;
            rig.Run(*effect, now + 1, now + steps);
            now += steps;
        }
    }
}

// A negative step takes the level down from 0: the blend goes on past the first picture, away
// from the second, and the pair never turns; far down every differing byte is 0 or 255.
TEST(CrossFadeTest, NegativeStepCarriesTheBlendAwayFromTheNextPicture) {
    const struct {
        i32 levelStep;
        u32 steps;
        i32 drawnLevel;  // the level of the last step's blend
    } cases[] = {{-64, 1, 0},
                 {-64, 3, -128},
                 {-1, 40, -39},
                 {-100000, 2, -100000},
                 {INT32_MIN, 5, INT32_MIN}};
    for (const auto& c : cases) {
        FadeRig rig;
        const auto effect = rig.Make({"CrossFade", "a.png:b.png", c.levelStep, 0});
        auto* fade = static_cast<SECrossFade*>(effect.get());
        rig.Run(*effect, 1, c.steps);
        EXPECT_EQ(fade->From(), 0u) << c.levelStep;
        EXPECT_EQ(fade->To(), 1u) << c.levelStep;
        EXPECT_LT(fade->Level(), 0) << c.levelStep;
        ExpectBlend(*rig.Drawn(), rig.Picture("a.png"), rig.Picture("b.png"), c.drawnLevel);
        if (HasFailure()) return;
    }
}

TEST(CrossFadeTest, OnePictureLeftDrawsNothing) {
    FadeRig rig;
    const auto effect = rig.Make({"CrossFade", "a.png:missing.png", 32, 0});
    auto* fade = static_cast<SECrossFade*>(effect.get());
    EXPECT_FALSE(fade->IsActive());
    rig.Run(*effect, 1, 5);
    for (i32 x : {0, 500, 1023}) EXPECT_EQ(rig.Drawn()->GetPixel(x, 100), 0u);
}

TEST(CrossFadeTest, IntervalHoldsTheStepsAndTheFirstStepDraws) {
    FadeRig rig;
    const auto effect = rig.Make({"CrossFade", "a.png:b.png", 32, 3});
    auto* fade = static_cast<SECrossFade*>(effect.get());
    rig.Run(*effect, 1, 1);
    EXPECT_EQ(fade->Level(), 32);
    rig.Run(*effect, 2, 3);
    EXPECT_EQ(fade->Level(), 32);
    rig.Run(*effect, 4, 4);
    EXPECT_EQ(fade->Level(), 64);
    ExpectBlend(*rig.Drawn(), rig.Picture("a.png"), rig.Picture("b.png"), 32);
}

TEST(CrossFadeTest, CachedPictureIsTakenBeforeTheArchive) {
    FadeRig rig;
    const auto cached = NoisePicture(9);
    rig.services.findBackground = [&](const std::string& name) -> const ImageSurface* {
        return name == "a.png" ? cached.get() : nullptr;
    };
    const auto effect = rig.Make({"CrossFade", "a.png:b.png", 32, 0});
    rig.Run(*effect, 1, 2);
    ExpectBlend(*rig.Drawn(), *cached, rig.Picture("b.png"), 32);
}

// A stage that only holds its picture and counts how often it was shown again.
class PictureStage : public efftest::EmptyEffectStage {
  public:
    std::string StagePictureName() const override { return picture.GetName(); }
    bool CopyStagePicture(ImageSurface* out) const override { return out->CopyFrom(&picture); }
    ImageSurface* DrawableStagePicture() override { return &picture; }
    void ShowStagePicture() override { ++shown; }
    bool BackgroundShown() const override { return true; }
    bool ForegroundShown() const override { return true; }
    void CoverStage(bool on) override { covered = on; }

    ImageSurface picture{1024, 640, 32};
    i32 shown = 0;
    bool covered = true;
};

TEST(CrossFadeTest, StageFormBlendsIntoTheStagePictureAndShowsItAgain) {
    FadeRig rig;
    PictureStage stage;
    rig.services.stage = &stage;
    {
        const auto effect = rig.Make({"CrossFade2", "a.png:b.png", 64, 0});
        rig.Run(*effect, 1, 3);
        ExpectBlend(stage.picture, rig.Picture("a.png"), rig.Picture("b.png"), 128);
        EXPECT_EQ(stage.shown, 3);
        // The effect layer is left alone.
        EXPECT_EQ(rig.Drawn()->GetPixel(10, 10), 0u);
    }
    // Only the layer form covered the stage; the stage form leaves its layers as they are.
    EXPECT_TRUE(stage.covered);
    { const auto effect = rig.Make({"CrossFade", "a.png:b.png", 64, 0}); }
    EXPECT_FALSE(stage.covered);
}

}  // namespace
}  // namespace vosk
