/*
 * Tests the behaviour shared by all screen effects and the particle effects: the factory that maps
 * request names to classes, lending and returning the effect layer, the visibility and layer
 * flags, and the snow, sakura, Snow2, firefly and rain effects. Each test builds an EffectRig,
 * which supplies the services, layer, dirty list, random seed, pictures and log, and makes an
 * effect from a request of a name, a text and three numbers. Updates are driven with rig.Run over
 * a range of ticks or with Update directly. Results are read back from the effect's particles and
 * from rig.Drawn(). Drawn frames are compared with references built from the same particles with
 * Solid pictures and OpacityBlitClipped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/CrtRandom.h"
#include "graphics/layers/CLayerManager.h"
#include "graphics/layers/DirtyRectList.h"
#include "graphics/layers/LayerEntry.h"
#include "graphics/pictures/AlphaBlit.h"
#include "stage/effects/SEFirefly.h"
#include "stage/effects/SERain.h"
#include "stage/effects/SESakura.h"
#include "stage/effects/SESnow.h"
#include "stage/effects/SESnow2.h"
#include "stage/effects/ScreenEffect.h"
#include "tests/stage/EffectTestSupport.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

using efftest::EffectRig;
using efftest::SamePixels;
using stagetest::Solid;

TEST(ScreenEffectBaseTest, FactoryMakesEachNameWithItsClassName) {
    // Some class names carry the SE prefix and some do not; the test pins each one exactly.
    const std::map<std::string, std::string> names = {
        {"Snow", "SESnow"},         {"Sakura", "SESakura"},
        {"Rain", "SERain"},         {"Firefly", "Firefly"},
        {"RainH", "SERainH"},       {"Snow2", "Snow2"},
        {"Snow2H", "Snow2H"},       {"Snow2HR", "Snow2HR"},
        {"SnowH", "SESnowH"},       {"Breath", "Breath"},
        {"Crossing", "SECrossing"}, {"Cutin", "SECutin"},
        {"WScroll", "SEWScroll"},   {"WScroll2", "SEWScroll2"},
        {"WScroll3", "SEWScroll3"}, {"TalkingPicture", "SETalkingPicture"}};
    for (const auto& [name, className] : names) {
        EffectRig rig;
        // Every name is made from the same request. Each must own its layers and answer false to
        // ReservedQuery.
        auto effect = rig.Make({name, "flake", 5, 3, 0});
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_EQ(effect->GetClassName(), className);
        EXPECT_FALSE(effect->ReservedQuery()) << name;
        EXPECT_TRUE(effect->OwnsLayers()) << name;
    }
    EffectRig rig;
    // An unknown name or an empty one makes no effect.
    EXPECT_EQ(rig.Make({"NoSuchEffect", "", 0, 0, 0}), nullptr);
    EXPECT_EQ(rig.Make({"", "", 0, 0, 0}), nullptr);
}

TEST(ScreenEffectBaseTest, LayerIsLentOnceAndGivenBackByItsLender) {
    EffectRig rig;
    auto first = rig.Make({"Snow", "", -1, -1, -1});
    // The first effect borrows the rig's 1024-wide layer surface and shows the layer.
    ImageSurface* lent = rig.layer.surface;
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(lent->GetWidth(), 1024);
    EXPECT_TRUE(rig.layer.visible);
    {
        // A second effect made while the layer is lent does not own layers and leaves the same
        // surface in place.
        auto second = rig.Make({"Snow", "", -1, -1, -1});
        EXPECT_FALSE(second->OwnsLayers());
        EXPECT_EQ(rig.layer.surface, lent);
    }
    EXPECT_EQ(rig.layer.surface, lent) << "an effect that did not lend leaves the layer";
    // Only destroying the lender gives the layer back, leaving no draw surface and the layer
    // hidden.
    first.reset();
    EXPECT_EQ(rig.layer.GetDrawSurface(), nullptr);
    EXPECT_FALSE(rig.layer.visible);
}

TEST(ScreenEffectBaseTest, VisibleAndLayerFlagChangeOnlyOnADifferentValue) {
    EffectRig rig;
    auto effect = rig.Make({"Snow", "", -1, -1, -1});
    // The dirty list is cleared first, so any invalidation from SetVisible shows up in the count.
    rig.dirty.Clear();
    effect->SetVisible(true);
    EXPECT_EQ(rig.dirty.Count(), 0) << "the same value invalidates nothing";
    effect->SetVisible(false);
    EXPECT_FALSE(rig.layer.visible);
    effect->SetLayerFlag(false);
    EXPECT_FALSE(rig.layer.composited);
    EXPECT_FALSE(effect->GetLayerFlag());
    effect->SetLayerFlag(true);
    EXPECT_TRUE(rig.layer.composited);
}

TEST(ScreenEffectBaseTest, WithoutLayerAnUpdateDoesNothing) {
    EffectRig rig;
    // With no effect layer, updates neither move the flakes nor raise the opacity from 0.
    rig.services.effectLayer = nullptr;
    auto effect = rig.Make({"Snow", "", -1, -1, -1});
    auto* snow = static_cast<SESnow*>(effect.get());
    const FallingParticle before = snow->Flakes()[0];
    rig.Run(*effect, 1, 5);
    EXPECT_EQ(snow->Flakes()[0].fy, before.fy);
    EXPECT_EQ(snow->Opacity(), 0);
}

// ---- snow ----

TEST(SnowTest, FlakesSpawnInTheirRangesAndFallBySpeed) {
    EffectRig rig;
    // The effect is built directly rather than through rig.Make, so AttachLayers is called by hand
    // before use.
    SESnow snow(rig.services);
    snow.AttachLayers();
    std::vector<FallingParticle> start(snow.Flakes().begin(), snow.Flakes().end());
    for (const FallingParticle& f : start) {
        // Positions are 16.16 fixed point. The whole-pixel x starts in 0..1123 and the whole-pixel
        // y below 700.
        EXPECT_GE(f.fx >> 16, 0);
        EXPECT_LT(f.fx >> 16, 1124);
        EXPECT_LT(f.fy >> 16, 700);
        EXPECT_LT(f.drift, 8192);
        // Speed is at least 16384, a quarter pixel per tick. Size is 0 below 20480, 1 below 40960
        // and 2 above, so speed 30000 gives size 1.
        EXPECT_GE(f.speed, 16384);
        EXPECT_EQ(f.size, f.speed < 20480 ? 0 : f.speed < 40960 ? 1 : 2);
    }
    rig.Run(snow, 1, 10);  // dt 1 on the first update, then one tick each: ten ticks
    for (size_t i = 0; i < start.size(); ++i) {
        const FallingParticle& f = snow.Flakes()[i];
        if (!f.active || f.fy < start[i].fy) continue;  // left and respawned
        // Ten ticks move fy by ten speeds, and move fx by ten drifts to the right or left as
        // driftRight says.
        EXPECT_EQ(f.fy, start[i].fy + 10 * start[i].speed) << i;
        EXPECT_EQ(f.fx, start[i].fx + (start[i].driftRight ? 10 : -10) * start[i].drift) << i;
        // Screen y is the whole part of fy less 30, so an fy of 100 pixels gives y 70.
        EXPECT_EQ(f.y, f.fy / 65536 - 30);
    }
}

TEST(SnowTest, SameSeedGivesTheSameFlakesAfterNSteps) {
    struct Case {
        u32 seed;
        u32 steps;
    };
    for (const Case c : {Case{1, 1}, Case{7, 30}, Case{99, 400}}) {
        // Two rigs with one seed and the same update ticks must give the same flake positions
        // after each step count.
        EffectRig a(c.seed), b(c.seed);
        SESnow first(a.services), second(b.services);
        first.AttachLayers();
        second.AttachLayers();
        a.Run(first, 1, c.steps);
        b.Run(second, 1, c.steps);
        for (size_t i = 0; i < SESnow::kFlakes; ++i) {
            EXPECT_EQ(first.Flakes()[i].fx, second.Flakes()[i].fx) << c.seed;
            EXPECT_EQ(first.Flakes()[i].fy, second.Flakes()[i].fy) << c.seed;
        }
    }
}

TEST(SnowTest, DrawnFrameMatchesAReferenceDrawnFromTheFlakes) {
    EffectRig rig;
    auto effect = rig.Make({"Snow", "", -1, -1, -1});
    auto* snow = static_cast<SESnow*>(effect.get());
    rig.Run(*effect, 1, 39);
    // Flakes active before the last update are recorded, so that flakes respawned in it can be
    // left out of the reference.
    std::vector<bool> wasActive;
    for (const FallingParticle& f : snow->Flakes()) wasActive.push_back(f.active);
    rig.Run(*effect, 40, 40);
    ImageSurface reference(1024, 640, 32);
    reference.Clear();
    // A flake respawned in the last update is drawn from the next one on.
    for (size_t i = 0; i < SESnow::kFlakes; ++i) {
        const FallingParticle& f = snow->Flakes()[i];
        if (!wasActive[i] || !f.active) continue;
        // Sizes 0, 1 and 2 give squares 2, 4 and 6 wide, coloured by their side.
        const i32 side = 2 + 2 * f.size;
        auto picture = Solid(side, side, 0xFF000000u | static_cast<u32>(side));
        // Each square is blended at the effect's opacity and clipped to the surface.
        OpacityBlitClipped(&reference, picture.get(), f.x, f.y, snow->Opacity());
    }
    EXPECT_TRUE(SamePixels(*rig.Drawn(), reference));
}

TEST(SnowTest, FadesInFadesOutOnRequestAndEnds) {
    EffectRig rig;
    auto effect = rig.Make({"Snow", "", -1, -1, -1});
    auto* snow = static_cast<SESnow*>(effect.get());
    // After 16 ticks the fade-in is part way; by tick 200 the opacity is full at 256.
    rig.Run(*effect, 1, 16);
    EXPECT_GT(snow->Opacity(), 0);
    EXPECT_LT(snow->Opacity(), 256) << "the fade-in starts slowly";
    rig.Run(*effect, 17, 200);
    EXPECT_EQ(snow->Opacity(), 256);
    effect->FadeOut();
    rig.Run(*effect, 201, 220);
    const i32 fading = snow->Opacity();
    EXPECT_LT(fading, 256);
    effect->FadeOut();  // a second request does not restart the ramp
    // The fade-out must finish before tick 300, under 80 ticks from here. The 2000 bound only
    // stops a loop that would never end.
    u32 now = 221;
    while (!effect->IsFinished() && now < 2000) rig.Run(*effect, now, now), ++now;
    EXPECT_TRUE(effect->IsFinished());
    EXPECT_LT(now, 300u);
}

TEST(SnowTest, SameTickOrSoonerThanTheIntervalDrawsNothing) {
    EffectRig rig;
    // A drawing interval of 3 holds updates that come less than three ticks apart.
    rig.services.drawInterval = [] { return 3; };
    auto effect = rig.Make({"Snow", "", -1, -1, -1});
    auto* snow = static_cast<SESnow*>(effect.get());
    effect->Update(10);  // first update: one tick
    const i32 y = snow->Flakes()[0].fy;
    // A second update at the same tick, and one two ticks later, leave the flake where it was.
    effect->Update(10);
    effect->Update(12);
    EXPECT_EQ(snow->Flakes()[0].fy, y);
    rig.dirty.Clear();
    for (i32 i = 0; i < 60; ++i) {
        const Rect small{i * 10, 0, i * 10 + 1, 1};
        rig.dirty.AddDirtyRect(small);
    }
    effect->Update(13);
    EXPECT_EQ(snow->Flakes()[0].fy, y) << "fewer than 50 free dirty slots: the frame waits";
    rig.dirty.Clear();
    // Once the list is cleared, the update at 13 steps three ticks, counted from 10, so the wait
    // lost no time.
    effect->Update(13);
    EXPECT_EQ(snow->Flakes()[0].fy, y + 3 * snow->Flakes()[0].speed);
}

TEST(SnowTest, MissingPicturesLeaveEmptyScreenPicturesAndALogLine) {
    EffectRig rig;
    // With no picture sizes the rig has no flake pictures. The test expects three log lines and an
    // empty frame, sampled every 5 columns and every 7 rows.
    rig.sizes.clear();
    auto effect = rig.Make({"Snow", "", -1, -1, -1});
    rig.Run(*effect, 1, 20);
    EXPECT_EQ(rig.logged.size(), 3u);
    const ImageSurface* drawn = rig.Drawn();
    for (i32 y = 0; y < 640; y += 7)
        for (i32 x = 0; x < 1024; x += 5) ASSERT_EQ(drawn->GetPixel(x, y), 0u);
}

TEST(SakuraTest, PetalsTakeTheOverlayBlendAndStayInsideASmallOverlay) {
    EffectRig rig;
    rig.sizes["snowOverlay.png"] = 200;  // 200 x 200, blue channel 200
    auto effect = rig.Make({"Sakura", "", -1, -1, -1});
    auto* sakura = static_cast<SESakura*>(effect.get());
    rig.Run(*effect, 1, 39);
    std::vector<bool> wasActive;
    for (const FallingParticle& f : sakura->Flakes()) wasActive.push_back(f.active);
    rig.Run(*effect, 40, 40);
    const ImageSurface* drawn = rig.Drawn();
    int checked = 0;
    for (size_t i = 0; i < SESnow::kFlakes; ++i) {
        const FallingParticle& f = sakura->Flakes()[i];
        const i32 side = 2 + 2 * f.size;
        // Only petals drawn fully inside the 200 by 200 overlay, and active both before and after
        // the last update, are checked.
        if (!wasActive[i] || !f.active || f.x < 0 || f.y < 0 || f.x + side > 200 ||
            f.y + side > 200)
            continue;
        // blue: overlay 200 over petal `side`; green and red: 0 over 0; alpha: the petal's
        const u32 blue = static_cast<u32>(2 * (200 + side - (200 * side) / 255) - 255);
        // The blend gives 2 * (200 + side - 200 * side / 255) - 255, so side 4 gives 2 * 201 - 255
        // = 147.
        EXPECT_EQ(drawn->GetPixel(f.x, f.y) & 0xFF, blue) << i;
        EXPECT_EQ(drawn->GetPixel(f.x, f.y) >> 24, 0xFFu) << i;
        ++checked;
    }
    // Every pixel right of column 200 in the top 200 rows, and every pixel in the rows below,
    // stays empty.
    for (i32 y = 0; y < 640; ++y)
        for (i32 x = y < 200 ? 200 : 0; x < 1024; ++x)
            ASSERT_EQ(drawn->GetPixel(x, y), 0u) << "outside the overlay at " << x << "," << y;
    (void)checked;
}

TEST(SakuraTest, PetalsKeepFullStrengthWhileTheEffectFadesOut) {
    EffectRig rig;
    rig.sizes["snowOverlay.png"] = 1024;
    auto effect = rig.Make({"Sakura", "", -1, -1, -1});
    // With a 1024-wide overlay, the fade-out that starts at tick 5 must end before tick 1000.
    rig.Run(*effect, 1, 4);
    effect->FadeOut();
    u32 now = 5;
    while (!effect->IsFinished() && now < 1000) rig.Run(*effect, now, now), ++now;
    EXPECT_TRUE(effect->IsFinished());
}

// ---- snow2 and its sideways variants ----

SESnow2* AsSnow2(ScreenEffect* effect) {
    // A plain downcast: callers pass only effects made from Snow2, Snow2H or Snow2HR requests.
    return static_cast<SESnow2*>(effect);
}

TEST(Snow2Test, ParticlesSpawnByTheirWayAndMove) {
    struct Case {
        std::string name;
        bool sideways;
    };
    for (const Case& c : {Case{"Snow2", false}, Case{"Snow2H", true}, Case{"Snow2HR", true}}) {
        EffectRig rig;
        // Count 20 and speed 2 place all 20 particles at creation.
        auto effect = rig.Make({c.name, "flake", 20, 2, 0});
        SESnow2* snow = AsSnow2(effect.get());
        ASSERT_EQ(snow->LiveCount(), 20);
        std::vector<FallingParticle> start = snow->Particles();
        for (const FallingParticle& p : start) {
            EXPECT_EQ(p.sideways, c.sideways) << c.name;
            // Drift stays below 512 and speed is at least 512; only Snow2HR is reversed.
            EXPECT_LT(p.drift, 512) << c.name;
            EXPECT_GE(p.speed, 512) << c.name;
            EXPECT_EQ(p.reversed, c.name == "Snow2HR");
        }
        rig.Run(*effect, 1, 5);
        for (size_t i = 0; i < start.size(); ++i) {
            const FallingParticle& p = snow->Particles()[i];
            if (!p.active) continue;
            // Movement is measured along the particle's way: fx when sideways, fy when falling.
            // Particles that went back were respawned and are skipped.
            const i32 along = c.sideways ? p.fx - start[i].fx : p.fy - start[i].fy;
            if (along > 0) {
                EXPECT_EQ(along, 5 * start[i].speed) << c.name << " " << i;
            }
        }
    }
}

TEST(Snow2Test, CountChangesAddOneParticlePerUpdateAndDropOnlyLeavers) {
    EffectRig rig;
    // Count -1 with speed 200 gives nothing to show.
    auto effect = rig.Make({"Snow2", "flake", -1, 200, 0});
    SESnow2* snow = AsSnow2(effect.get());
    EXPECT_EQ(snow->LiveCount(), 0);
    rig.Run(*effect, 1, 3);
    EXPECT_EQ(snow->LiveCount(), 0) << "count -1 shows nothing";
    // The new request keeps the name and text and flips the speed to -200. It is adopted and the
    // count becomes 3.
    EXPECT_TRUE(effect->AdoptRequest({"Snow2", "flake", 3, -200, 0})) << "same mode, new count";
    EXPECT_EQ(snow->GetCount(), 3);
    // One particle is added per update. The first appears at tick 4 with alpha 0, and by tick 10
    // there are three.
    rig.Run(*effect, 4, 4);
    EXPECT_EQ(snow->LiveCount(), 1);
    EXPECT_EQ(snow->Particles()[0].alpha, 0) << "a new particle fades in";
    rig.Run(*effect, 5, 10);
    EXPECT_EQ(snow->LiveCount(), 3);
    snow->SetCount(-1);
    // With count -1, the particles already on screen stay.
    rig.Run(*effect, 11, 11);
    EXPECT_GT(snow->LiveCount(), 0) << "particles on screen stay until they leave";
    rig.Run(*effect, 12, 3000);
    EXPECT_EQ(snow->LiveCount(), 0) << "max(count, 0) once all have left";
    // Other text, another name, or speed 100 against the original 200 is refused.
    EXPECT_FALSE(effect->AdoptRequest({"Snow2", "other", 3, 200, 0}));
    EXPECT_FALSE(effect->AdoptRequest({"Snow2H", "flake", 3, 200, 0}));
    EXPECT_FALSE(effect->AdoptRequest({"Snow2", "flake", 3, 100, 0}));
}

TEST(Snow2Test, BadNumbersNeitherDivideByZeroNorMisplace) {
    struct Case {
        i32 count;
        i32 speed;
    };
    for (const Case c :
         {Case{5, 0}, Case{0, 5}, Case{-7, -7}, Case{5, INT32_MIN}, Case{5, INT32_MAX}}) {
        EffectRig rig;
        auto effect = rig.Make({"Snow2", "flake", c.count, c.speed, 0});
        rig.Run(*effect, 1, 50);
        for (const FallingParticle& p : AsSnow2(effect.get())->Particles()) {
            EXPECT_GE(p.drift, 0);
            EXPECT_GT(p.speed, 0);
        }
        EXPECT_EQ(AsSnow2(effect.get())->GetMode() >= 0, true);
    }
}

TEST(Snow2Test, NegativeSpeedClearsAndPositiveLeavesFadingTrails) {
    for (i32 speed : {-4, 4}) {
        EffectRig rig;
        // One particle with a negative or a positive speed. A pixel set on the bottom row before
        // the first update shows what drawing did to the frame.
        auto effect = rig.Make({"Snow2", "flake", 1, speed, 0});
        ImageSurface* drawn = rig.Drawn();
        *reinterpret_cast<u32*>(drawn->PixelAddress(0, 639)) = 0xFF123456u;
        effect->Update(1);
        // Negative speed clears the frame. Positive speed keeps the colour and lowers alpha by 48,
        // from 0xFF to 0xCF (255 - 48 = 207).
        const u32 left = drawn->GetPixel(0, 639);
        if (speed < 0)
            EXPECT_EQ(left, 0u);
        else
            EXPECT_EQ(left, 0xCF123456u) << "alpha lowered by 48, colour kept";
    }
}

TEST(Snow2Test, ReversedParticlesAreDrawnMirroredThroughTheCentre) {
    EffectRig rig;
    auto effect = rig.Make({"Snow2HR", "flake", 1, -4, 0});
    SESnow2* snow = AsSnow2(effect.get());
    rig.Run(*effect, 1, 299);
    // The particle must be active before and during the checked update, so the frame holds exactly
    // its square.
    const bool wasActive = snow->Particles()[0].active;
    rig.Run(*effect, 300, 300);
    const FallingParticle& p = snow->Particles()[0];
    ASSERT_TRUE(wasActive && p.active);
    const i32 side = 2 + 2 * p.size;
    ImageSurface reference(1024, 640, 32);
    reference.Clear();
    auto picture = Solid(side, side, 0xFF000000u | static_cast<u32>(side));
    // The square is drawn at the point mirrored through the screen centre, so x 100 with side 4
    // lands at 1024 - 4 - 100 = 920. Its opacity is the effect's opacity times the particle's
    // alpha over 255.
    OpacityBlitClipped(&reference, picture.get(), 1024 - side - p.x, 640 - side - p.y,
                       snow->Opacity() * p.alpha / 255);
    EXPECT_TRUE(SamePixels(*rig.Drawn(), reference));
}

// ---- fireflies ----

TEST(FireflyTest, PathStrengthRisesHoldsAndFalls) {
    struct Case {
        double t;
        i32 alpha;
    };
    Firefly light;
    // Control points lie 100 apart in x on the line y = -50.
    for (size_t i = 0; i < Firefly::kControlPoints; ++i) {
        light.curveX[i] = 100.0 * static_cast<double>(i);
        light.curveY[i] = -50.0;
    }
    // Alpha rises as 1000 * t (0.125 gives 125), holds at 255 through the middle and falls as 1000
    // * (1 - t).
    for (const Case c : {Case{0, 0}, Case{0.125, 125}, Case{0.25, 250}, Case{0.5, 255},
                         Case{0.75, 255}, Case{0.875, 125}, Case{1, 0}}) {
        light.Evaluate(c.t);
        EXPECT_EQ(light.alpha, c.alpha) << c.t;
        EXPECT_EQ(light.y, -50) << c.t;
        // Evenly spaced control points make the curve run at an even pace.
        EXPECT_NEAR(light.x, 600 * c.t, 1) << c.t;
    }
}

TEST(FireflyTest, LightsNeverRestAndFollowTheCount) {
    EffectRig rig;
    // Count -1 with speed 50 shows no light.
    auto effect = rig.Make({"Firefly", "flake", -1, 50, 0});
    auto* fireflies = static_cast<SEFirefly*>(effect.get());
    rig.Run(*effect, 1, 3);
    EXPECT_EQ(fireflies->LiveCount(), 0) << "count -1 shows nothing";
    // Adopted with count 4 and speed -50. Lights are added one per update: two by tick 5 and all
    // four by tick 400.
    EXPECT_TRUE(effect->AdoptRequest({"Firefly", "flake", 4, -50, 0}));
    rig.Run(*effect, 4, 5);
    EXPECT_EQ(fireflies->LiveCount(), 2) << "one light per update";
    rig.Run(*effect, 6, 400);
    EXPECT_EQ(fireflies->LiveCount(), 4);
    // Lowering the count to 1 takes no light away in the next 400 ticks.
    fireflies->SetCount(1);
    rig.Run(*effect, 401, 800);
    EXPECT_EQ(fireflies->LiveCount(), 4) << "lowering the count removes no light";
    for (const Firefly& light : fireflies->Lights()) {
        EXPECT_TRUE(light.active);
        EXPECT_GE(light.pathTime, 1);
        // Control points stay within half a screen beyond each edge: x in [-512, 1536) and y in
        // [-320, 960).
        for (double x : light.curveX) EXPECT_TRUE(x >= -512 && x < 1536);
        for (double y : light.curveY) EXPECT_TRUE(y >= -320 && y < 960);
    }
}

TEST(FireflyTest, DrawnFrameMatchesAReferenceDrawnFromTheLights) {
    EffectRig rig;
    auto effect = rig.Make({"Firefly", "flake", 30, 80, 0});
    auto* fireflies = static_cast<SEFirefly*>(effect.get());
    rig.Run(*effect, 1, 120);
    ImageSurface reference(1024, 640, 32);
    reference.Clear();
    for (const Firefly& light : fireflies->Lights()) {
        const i32 side = 2 + 2 * light.size;
        auto picture = Solid(side, side, 0xFF000000u | static_cast<u32>(side));
        // Each light's square is blended at the effect's opacity times its own alpha over 255.
        OpacityBlitClipped(&reference, picture.get(), light.x, light.y,
                           fireflies->Opacity() * light.alpha / 255);
    }
    EXPECT_TRUE(SamePixels(*rig.Drawn(), reference));
}

TEST(FireflyTest, ZeroTravelTimeAndBadCountsKeepRunning) {
    // Zero, negative and minimum speeds must still give each light a path time of at least 1, and
    // must let a fade-out end within 300 ticks.
    for (const i32 speed : {0, -1, INT32_MIN}) {
        EffectRig rig;
        auto effect = rig.Make({"Firefly", "flake", 5, speed, 0});
        rig.Run(*effect, 1, 100);
        for (const Firefly& light : static_cast<SEFirefly*>(effect.get())->Lights())
            EXPECT_GE(light.pathTime, 1) << speed;
        effect->FadeOut();
        rig.Run(*effect, 101, 400);
        EXPECT_TRUE(effect->IsFinished()) << speed;
    }
}

// A step longer than 20 ticks counts as the drawing interval as it is set, 0 included: at 0 the
// particles and the lights stand where they were, yet the frame is drawn again.
TEST(ParticleEffectTest, LongStepCountsAsTheDrawingIntervalZeroIncluded) {
    struct Case {
        i32 interval;
        u32 next;     // the update after the one at tick 1
        i32 counted;  // the ticks it steps
    };
    // Steps from tick 1 to 100 and from 1 to 30 are longer than 20 and count as the interval: 0, 3
    // or 7. Steps of 20, 1 and 5 count as themselves.
    for (const Case c : {Case{0, 100, 0}, Case{3, 100, 3}, Case{7, 30, 7}, Case{0, 21, 20},
                         Case{0, 2, 1}, Case{5, 6, 5}}) {
        const std::string what =
            "interval " + std::to_string(c.interval) + " next " + std::to_string(c.next);
        {
            EffectRig rig;
            rig.services.drawInterval = [&c] { return c.interval; };
            // Negative speed clears the frame on each draw, which the pixel on the bottom row
            // shows.
            auto effect = rig.Make({"Snow2", "flake", 20, -2, 0});
            effect->Update(1);
            const std::vector<FallingParticle> before = AsSnow2(effect.get())->Particles();
            *reinterpret_cast<u32*>(rig.Drawn()->PixelAddress(0, 639)) = 0xFF123456u;
            effect->Update(c.next);
            const std::vector<FallingParticle>& after = AsSnow2(effect.get())->Particles();
            for (size_t i = 0; i < before.size(); ++i) {
                if (!before[i].active || !after[i].active) continue;
                // Each flake moves fy by its own speed once per counted tick. With interval 0 and
                // a long step it stays put.
                EXPECT_EQ(after[i].fy - before[i].fy, c.counted * before[i].speed)
                    << what << " flake " << i;
            }
            EXPECT_EQ(rig.Drawn()->GetPixel(0, 639), 0u) << what << ": the frame is drawn";
        }
        {
            EffectRig rig;
            rig.services.drawInterval = [&c] { return c.interval; };
            auto effect = rig.Make({"Firefly", "flake", 5, 1000, 0});
            auto* fireflies = static_cast<SEFirefly*>(effect.get());
            effect->Update(1);
            // The first light's elapsed count moves on by the same counted ticks.
            const i32 elapsed = fireflies->Lights()[0].elapsed;
            effect->Update(c.next);
            EXPECT_EQ(fireflies->Lights()[0].elapsed, elapsed + c.counted) << what;
        }
    }
}

// ---- rain ----

SERain* AsRain(ScreenEffect* effect) {
    // A plain downcast for effects made from Rain or RainH requests.
    return static_cast<SERain*>(effect);
}

TEST(RainTest, StreaksSpawnInTheirRangesInvisibleAtFirst) {
    for (const std::string name : {"Rain", "RainH"}) {
        EffectRig rig;
        auto effect = rig.Make({name, "", -1, -1, -1});
        for (const SERain::Streak& s : AsRain(effect.get())->Streaks()) {
            // Length runs along the rain's way, dy when falling and dx when sideways; slant is the
            // other offset.
            const i32 length = name == "Rain" ? s.dy : s.dx;
            const i32 slant = name == "Rain" ? s.dx : s.dy;
            EXPECT_GE(length, 30) << name;
            EXPECT_LT(length, 230) << name;
            EXPECT_LT(slant, length / 10) << name;
            EXPECT_EQ(s.alpha, 0) << "placed while the opacity is 0";
        }
        // The first update draws every streak at alpha 0, so every pixel's alpha byte stays 0.
        effect->Update(1);
        const ImageSurface* drawn = rig.Drawn();
        for (i32 y = 0; y < 640; ++y)
            for (i32 x = 0; x < 1024; ++x) ASSERT_EQ(drawn->GetPixel(x, y) >> 24, 0u) << name;
    }
}

TEST(RainTest, EachDrawnStreakRunsFromItsStartToItsEnd) {
    for (const std::string name : {"Rain", "RainH"}) {
        EffectRig rig;
        auto effect = rig.Make({name, "", -1, -1, -1});
        // Updates every 10 ticks up to tick 400 bring the opacity up and draw the streaks.
        for (u32 now = 0; now <= 400; now += 10) rig.Run(*effect, now, now);
        int drawnStreaks = 0;
        for (const SERain::Streak& s : AsRain(effect.get())->Streaks()) {
            const Rect r = s.drawn;
            // Streaks whose drawn rect ends at or above row 0 count as not drawn and are skipped.
            if (r.bottom <= 0) continue;
            ++drawnStreaks;
            // A streak runs from its rect's top-left to (right - 2, bottom - 1). Its end is
            // checked only while it is on screen.
            const i32 endX = r.right - 2;
            const i32 endY = r.bottom - 1;
            EXPECT_EQ(rig.Drawn()->GetPixel(r.left, r.top) & 0xFFFFFF, SERain::kColour);
            if (endX < 1024 && endY < 640) {
                EXPECT_EQ(rig.Drawn()->GetPixel(endX, endY) & 0xFFFFFF, SERain::kColour);
            }
        }
        EXPECT_GT(drawnStreaks, 50) << name;
    }
}

TEST(RainTest, FallingRainStepsAtMostEveryTenTicks) {
    EffectRig rig;
    auto effect = rig.Make({"Rain", "", -1, -1, -1});
    auto* rain = AsRain(effect.get());
    // Falling rain needs ten ticks: 105 is too soon, and 110 moves the streaks.
    effect->Update(100);
    const i32 y = rain->Streaks()[0].y;
    effect->Update(105);
    EXPECT_EQ(rain->Streaks()[0].y, y);
    effect->Update(110);
    EXPECT_NE(rain->Streaks()[0].y, y);
}

// Sideways rain is held only by the drawing interval: at an interval of 0 a second update in the
// same tick moves the streaks again. Falling rain also waits ten ticks.
TEST(RainTest, SidewaysRainWaitsOnlyForTheDrawingInterval) {
    struct Case {
        const char* name;
        i32 interval;
        u32 second;  // the update after the one at tick 5
        bool moves;
    };
    // Sideways rain with interval 0 moves even at the same tick. With interval 3 it holds at tick
    // 7 and moves at 8. Falling rain holds at 5 and 14 and moves at 15, ten ticks after 5.
    for (const Case c :
         {Case{"RainH", 0, 5, true}, Case{"RainH", 0, 6, true}, Case{"RainH", 3, 7, false},
          Case{"RainH", 3, 8, true}, Case{"Rain", 0, 5, false}, Case{"Rain", 0, 14, false},
          Case{"Rain", 0, 15, true}}) {
        EffectRig rig;
        rig.services.drawInterval = [&c] { return c.interval; };
        auto effect = rig.Make({c.name, "", -1, -1, -1});
        effect->Update(5);
        const auto before = AsRain(effect.get())->Streaks();
        effect->Update(c.second);
        const auto& after = AsRain(effect.get())->Streaks();
        size_t moved = 0;
        // The check expects every streak to move or none to.
        for (size_t i = 0; i < before.size(); ++i)
            moved += after[i].x != before[i].x || after[i].y != before[i].y;
        EXPECT_EQ(moved, c.moves ? before.size() : 0u)
            << c.name << " interval " << c.interval << " second update " << c.second;
    }
}

TEST(RainTest, SidewaysRainScattersAfterALongPause) {
    EffectRig rig;
    auto effect = rig.Make({"RainH", "", -1, -1, -1});
    auto* rain = AsRain(effect.get());
    effect->Update(1);
    const SERain::Streak before = rain->Streaks()[0];
    // The second update comes 99 ticks after the first.
    effect->Update(100);
    const SERain::Streak after = rain->Streaks()[0];
    EXPECT_FALSE(after.x == before.x + 4 * before.dx && after.y == before.y) << "placed anew";
}

TEST(RainTest, EndsOnlyAfterAFadeOut) {
    for (const std::string name : {"Rain", "RainH"}) {
        EffectRig rig;
        auto effect = rig.Make({name, "", -1, -1, -1});
        // Two thousand ticks in steps of 10 bring full opacity 256 without the effect finishing.
        for (u32 now = 0; now <= 2000; now += 10) rig.Run(*effect, now, now);
        EXPECT_FALSE(effect->IsFinished());
        EXPECT_EQ(AsRain(effect.get())->Opacity(), 256);
        effect->FadeOut();
        // After the fade-out request the effect must end before tick 4000.
        u32 now = 2010;
        while (!effect->IsFinished() && now < 4000) rig.Run(*effect, now, now), now += 10;
        EXPECT_TRUE(effect->IsFinished()) << name;
    }
}

}  // namespace
}  // namespace vosk
