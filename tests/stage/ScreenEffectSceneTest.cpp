// The effects that draw pictures over the stage rather than particles: breath, the level
// crossing, cut-ins and the window scroll; and the sideways snow.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/pictures/AlphaBlit.h"
#include "stage/effects/SEBreath.h"
#include "stage/effects/SECrossing.h"
#include "stage/effects/SECutin.h"
#include "stage/effects/SESnow.h"
#include "stage/effects/SEWScroll.h"
#include "tests/stage/EffectTestSupport.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

using efftest::EffectRig;
using stagetest::Solid;

// A picture whose pixel (x, y) tells its position: x in the low bits, y above.
std::unique_ptr<ImageSurface> Numbered(i32 width, i32 height) {
    auto surface = std::make_unique<ImageSurface>(width, height, 32);
    // Each pixel is opaque, with y shifted up 12 bits and x in the low 12 bits, so (5, 2) reads
    // 0xFF002005. Tests read a drawn pixel back to see which picture pixel landed there.
    for (i32 y = 0; y < height; ++y)
        for (i32 x = 0; x < width; ++x)
            *reinterpret_cast<u32*>(surface->PixelAddress(x, y)) =
                0xFF000000u | static_cast<u32>(y << 12 | x);
    return surface;
}

// ---- breath ----

TEST(BreathTest, PuffsComeFromKnownSourcesAtMostEveryFiveTicks) {
    EffectRig rig;
    rig.sizes["breath.png"] = 64;
    auto effect = rig.Make({"Breath", "", -1, -1, -1});
    auto* breath = static_cast<SEBreath*>(effect.get());
    breath->SetCenter("nobody", 10);
    EXPECT_TRUE(breath->Puffs().empty()) << "a name without a source adds no puff";
    breath->SetSource("mouth", 300, 200);
    struct Case {
        u32 now;
        size_t puffs;
    };
    // A puff needs five ticks since the last one. 10 adds the first, 12 and 14 are too soon, 15
    // (10 + 5) adds the second, and 16 is only one tick after it.
    for (const Case c : {Case{10, 1}, Case{12, 1}, Case{14, 1}, Case{15, 2}, Case{16, 2}}) {
        breath->SetCenter("mouth", c.now);
        EXPECT_EQ(breath->Puffs().size(), c.puffs) << c.now;
    }
    // The first puff sits at the source's x, 300. Its strength and size fall in ranges 32 and 64
    // values wide.
    const SEBreath::Puff& puff = breath->Puffs().front();
    EXPECT_EQ(puff.x, 300);
    EXPECT_GE(puff.strength, 40);
    EXPECT_LE(puff.strength, 71);
    EXPECT_GE(puff.size, 160);
    EXPECT_LE(puff.size, 223);
    breath->SetSource("mouth", 300, 200);  // a new place lets the next puff come at once
    // Tick 16 is only one tick after the puff at 15, yet a third puff comes because the source was
    // set again just before.
    breath->SetCenter("mouth", 16);
    EXPECT_EQ(breath->Puffs().size(), 3u);
    // Calls five ticks apart each add one puff, until the list holds kMostPuffs.
    for (u32 now = 100; breath->Puffs().size() < SEBreath::kMostPuffs; now += 5)
        breath->SetCenter("mouth", now);
    const u32 oldest = breath->Puffs().front().born;
    // With the list full, one more puff pushes the oldest out, so the size holds and the front's
    // birth tick changes.
    breath->SetCenter("mouth", 1000);
    EXPECT_EQ(breath->Puffs().size(), SEBreath::kMostPuffs) << "the oldest is dropped";
    EXPECT_NE(breath->Puffs().front().born, oldest);
}

TEST(BreathTest, PuffsAddUpToWhiteMistAtMostHalfOpaqueAndDieAway) {
    EffectRig rig;
    rig.sizes["breath.png"] = 64;
    auto effect = rig.Make({"Breath", "", -1, -1, -1});
    auto* breath = static_cast<SEBreath*>(effect.get());
    breath->SetSource("mouth", 20, 30);
    rig.Run(*effect, 1, 100);  // fade in
    // Six puffs come, at 101, 106 and so on to 126. Each Run goes to now + 4, so the next
    // SetCenter is exactly five ticks later.
    for (u32 now = 101; now < 130; now += 5) {
        breath->SetCenter("mouth", now);
        rig.Run(*effect, now, now + 4);
    }
    const ImageSurface* drawn = rig.Drawn();
    EXPECT_EQ(drawn->GetPixel(20, 30), 0x7FFFFFFFu) << "capped at alpha 127, white";
    // The square stays no wider than the 64-wide picture, so around x 20 it spans at most -12 to
    // 51. x 60 lies outside it, while (0, 0) lies inside and is white.
    EXPECT_EQ(drawn->GetPixel(20 + 40, 30), 0u) << "no wider than the picture";
    EXPECT_EQ(drawn->GetPixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    // The last puff lives until strength - age / 5 reaches 0: at most 355 ticks.
    rig.Run(*effect, 130, 600);
    EXPECT_TRUE(breath->Puffs().empty());
    effect->FadeOut();
    rig.Run(*effect, 601, 900);
    EXPECT_FALSE(effect->IsFinished()) << "breath never ends by itself";
}

TEST(BreathTest, AYoungPuffIsThePictureScaledToItsSizeAtItsStrength) {
    EffectRig rig;
    rig.sizes["breath.png"] = 256;  // opaque: every covered pixel gains the same
    auto effect = rig.Make({"Breath", "", -1, -1, -1});
    auto* breath = static_cast<SEBreath*>(effect.get());
    breath->SetSource("mouth", 500, 300);
    rig.Run(*effect, 1, 100);
    breath->SetCenter("mouth", 100);
    rig.Run(*effect, 101, 120);
    const SEBreath::Puff& puff = breath->Puffs().front();
    // The puff was born at 100 and is drawn at 120, so it is 20 ticks old. A puff of size 160
    // gives a 170-pixel square.
    const i32 side = 20 / 2 + puff.size;  // aged 20 ticks, below the picture's 256
    // k is the strength less age / 5 (here 4), scaled by the effect's opacity out of 256. Opacity
    // 256 and strength 50 give k 46.
    const i32 k = (breath->Opacity() * (puff.strength - 20 / 5)) >> 8;
    // Alpha is 255 * k >> 9, kept at most 127. k 46 gives 11730 >> 9 = 22.
    const u32 alpha = static_cast<u32>(std::min(127, (255 * k) >> 9));
    // The square is centred on the source, so side 170 puts its left edge at 500 - 85 = 415.
    const i32 left = 500 - side / 2;
    const i32 top = 300 - side / 2;
    const ImageSurface* drawn = rig.Drawn();
    // Both inner corners carry the alpha over white. One pixel past the left, right and bottom
    // edges stays empty.
    EXPECT_EQ(drawn->GetPixel(left, top), alpha << 24 | 0xFFFFFFu);
    EXPECT_EQ(drawn->GetPixel(left + side - 1, top + side - 1), alpha << 24 | 0xFFFFFFu);
    EXPECT_EQ(drawn->GetPixel(left - 1, top), 0u);
    EXPECT_EQ(drawn->GetPixel(left + side, top + side - 1), 0u);
    EXPECT_EQ(drawn->GetPixel(left, top + side), 0u);
}

TEST(BreathTest, MissingPictureShowsBlueSquaresAndKeepsTheRequest) {
    EffectRig rig;
    auto effect = rig.Make({"Breath", "", -1, -1, -1});
    auto* breath = static_cast<SEBreath*>(effect.get());
    // With no breath picture supplied, the effect holds a 256-wide picture whose corner reads
    // 0xFF0000FF, and the rig logs one line.
    EXPECT_EQ(breath->Picture().GetWidth(), 256);
    EXPECT_EQ(breath->Picture().GetPixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(rig.logged.size(), 1u);
    // A request with the same name and text is adopted whatever its numbers. Different text is
    // refused.
    EXPECT_TRUE(effect->AdoptRequest({"Breath", "", 1, 2, 3}));
    EXPECT_FALSE(effect->AdoptRequest({"Breath", "other", 1, 2, 3}));
}

// ---- crossing ----

TEST(CrossingTest, LampsTakeTurnsEveryHalfSecondAndRing) {
    EffectRig rig;
    rig.sizes["crossing1.png"] = 400;  // larger than its place: cut to it
    rig.sizes["crossing2.png"] = 10;
    auto effect = rig.Make({"Crossing", "", -1, -1, -1});
    auto* crossing = static_cast<SECrossing*>(effect.get());
    struct Case {
        u32 until;
        i32 lit;
        i32 plays;
    };
    // The lit lamp switches every 50 ticks, at 50 and 100. Each switch, like the start, adds one
    // sound play.
    for (const Case c :
         {Case{1, 0, 1}, Case{49, 0, 1}, Case{50, 1, 2}, Case{99, 1, 2}, Case{100, 0, 3}}) {
        rig.Run(*effect, c.until, c.until);
        EXPECT_EQ(crossing->LitLamp(), c.lit) << c.until;
        EXPECT_EQ(rig.soundLog.Plays(), c.plays) << c.until;
    }
    const ImageSurface* drawn = rig.Drawn();
    // Lamp 0 shows 400, the number given for crossing1.png, in each pixel from (620, 180) to (799,
    // 330). Column 800 is outside its place.
    EXPECT_EQ(drawn->GetPixel(620, 180), 0xFF000000u | 400);
    EXPECT_EQ(drawn->GetPixel(799, 330), 0xFF000000u | 400);
    EXPECT_EQ(drawn->GetPixel(800, 330), 0u) << "cut to the lamp's place";
    EXPECT_EQ(drawn->GetPixel(584, 331), 0u) << "the other lamp is dark";
}

TEST(CrossingTest, BellSwellsFadesOnRequestAndMutingSilencesIt) {
    EffectRig rig;
    auto effect = rig.Make({"Crossing", "", -1, -1, -1});
    auto* crossing = static_cast<SECrossing*>(effect.get());
    // The bell rises to volume 10 by tick 40 and to 100 by tick 600.
    rig.Run(*effect, 1, 40);
    EXPECT_EQ(crossing->Volume(), 10);
    rig.Run(*effect, 41, 600);
    EXPECT_EQ(crossing->Volume(), 100);
    effect->FadeOut();
    // After the fade-out request the volume falls by 25 in the first 100 ticks and reaches 0
    // within 500, yet the effect stays unfinished.
    rig.Run(*effect, 601, 700);
    EXPECT_EQ(crossing->Volume(), 75);
    rig.Run(*effect, 701, 1100);
    EXPECT_EQ(crossing->Volume(), 0);
    EXPECT_FALSE(effect->IsFinished());
    // Once muted, the lamp switch within the next 50 ticks adds no play.
    rig.muted = true;
    const i32 plays = rig.soundLog.Plays();
    const i32 lit = crossing->LitLamp();
    rig.Run(*effect, 1101, 1150);
    EXPECT_NE(crossing->LitLamp(), lit) << "the lamps still change";
    EXPECT_EQ(rig.soundLog.Plays(), plays);
}

// ---- cut-in ----

struct CutinRig : EffectRig {
    // Registers a numbered picture face.b.png of the given size, and a sound face.b.wav, for the
    // cut-in to find.
    explicit CutinRig(i32 width = 100, i32 height = 50) {
        backgrounds["face.b.png"] = Numbered(width, height);
        sounds["face.b.wav"] = true;
    }
    // Steps every 4 ticks (the slide's pace) from 0, the first update starting the clock.
    void Steps(ScreenEffect& effect, i32 count) {
        // Each step runs one update at now and then moves now on by 4 ticks.
        for (i32 i = 0; i < count; ++i) Run(effect, now, now), now += 4;
    }
    u32 now = 0;
};

TEST(CutinTest, SlidesInFasterAndFasterFromTheChosenSide) {
    struct Case {
        i32 speed;
        std::vector<i32> xs;  // after each step
    };
    // Positive speeds start at -98 with a 100-wide picture and gain 3, 4, 6, 10, 15, 22 and 34 per
    // step. Speed -300 starts at 1022 and its gains triple: 6, 18, 54, 162, 486. Each ends at 0,
    // and speeds 150 and 100 give the same track.
    const std::vector<Case> cases = {
        {150, {-98, -95, -91, -85, -75, -60, -38, -4, 0}},
        {100, {-98, -95, -91, -85, -75, -60, -38, -4, 0}},
        {-300, {1022, 1016, 998, 944, 782, 296, 0}},
    };
    for (const Case& c : cases) {
        CutinRig rig;
        auto effect = rig.Make({"Cutin", "face.b.png", 0, c.speed, -1});
        auto* cutin = static_cast<SECutin*>(effect.get());
        EXPECT_EQ(cutin->SoundName(), "face.b.wav");
        // The 50-tall picture is centred on the 640-high screen: (640 - 50) / 2 = 295.
        EXPECT_EQ(cutin->Top(), 295);
        // This first step only starts the clock; positions are checked from the next step on.
        rig.Steps(*effect, 1);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            rig.Steps(*effect, 1);
            // The slide must end on the step whose expected x is the last entry, 0.
            if (cutin->GetPhase() != SECutin::Phase::kSlideIn) {
                EXPECT_EQ(i + 1, c.xs.size()) << c.speed;
                break;
            }
            EXPECT_EQ(cutin->X(), c.xs[i]) << c.speed << " step " << i;
        }
        // The sound is played exactly once, and face.b.png is the only picture asked for.
        EXPECT_EQ(rig.soundLog.lines, std::vector<std::string>{"face.b.wav play 80"});
        EXPECT_EQ(rig.seen, std::vector<std::string>{"face.b.png"});
    }
}

TEST(CutinTest, ArrivedPictureSitsAtTheLeftOfItsBandThenIsWipedAway) {
    CutinRig rig;
    auto effect = rig.Make({"Cutin", "face.b.png", 12, 300, -1});
    auto* cutin = static_cast<SECutin*>(effect.get());
    rig.Steps(*effect, 1);
    while (cutin->GetPhase() == SECutin::Phase::kSlideIn) rig.Steps(*effect, 1);
    // The arrived frame must equal the picture copied to (0, 295) on a cleared 1024 by 640
    // surface.
    ImageSurface reference(1024, 640, 32);
    reference.Clear();
    auto picture = Numbered(100, 50);
    Blit(&reference, picture.get(), nullptr, 0, 295);
    EXPECT_TRUE(efftest::SamePixels(*rig.Drawn(), reference));
    // Two more steps, 8 ticks, keep the hold. The third step, at 12 ticks, starts the slide out.
    rig.Steps(*effect, 2);
    EXPECT_EQ(cutin->GetPhase(), SECutin::Phase::kHold) << "held 12 ticks";
    rig.Steps(*effect, 1);
    EXPECT_EQ(cutin->GetPhase(), SECutin::Phase::kSlideOut);
    EXPECT_EQ(cutin->X(), 2);
    // Row 300 is picture row 5 (300 - 295), so the pixel now at x 2 is picture column 0, 5 << 12.
    EXPECT_EQ(rig.Drawn()->GetPixel(1, 300), 0u) << "the strip left behind is cleared";
    EXPECT_EQ(rig.Drawn()->GetPixel(2, 300), 0xFF000000u | (5 << 12)) << "column 0 moved on";
    // Ten more steps finish the effect and leave the first 110 columns of row 300 empty.
    rig.Steps(*effect, 10);
    EXPECT_TRUE(effect->IsFinished());
    for (i32 x = 0; x < 110; ++x) ASSERT_EQ(rig.Drawn()->GetPixel(x, 300), 0u) << x;
}

TEST(CutinTest, NegativeCountHoldsUntilAFadeOut) {
    CutinRig rig;
    // Hold count -1 keeps the picture held through 40 steps until FadeOut. The next step then
    // slides it out.
    auto effect = rig.Make({"Cutin", "face.b.png", -1, 300, -1});
    auto* cutin = static_cast<SECutin*>(effect.get());
    rig.Steps(*effect, 40);
    EXPECT_EQ(cutin->GetPhase(), SECutin::Phase::kHold);
    EXPECT_TRUE(effect->EndsOnSceneRequest());
    effect->FadeOut();
    rig.Steps(*effect, 1);
    EXPECT_EQ(cutin->GetPhase(), SECutin::Phase::kSlideOut);
}

TEST(CutinTest, MissingPictureOrSoundAndWidePictures) {
    {
        CutinRig rig;
        // A name with no picture finishes the effect at creation and logs one line.
        auto effect = rig.Make({"Cutin", "nothing.png", 10, 300, -1});
        EXPECT_TRUE(effect->IsFinished()) << "nothing to show: done at once";
        EXPECT_EQ(rig.logged.size(), 1u);
    }
    {
        CutinRig rig(1500, 700);  // wider and taller than the screen
        rig.sounds.clear();
        auto effect = rig.Make({"Cutin", "face.b.png", 4, -900, -1});
        auto* cutin = static_cast<SECutin*>(effect.get());
        // A picture taller than the screen is placed at the top.
        EXPECT_EQ(cutin->Top(), 0);
        // One step starts the clock. The loop below stops at tick 2000, so an effect that never
        // ends fails the check instead of looping.
        rig.Steps(*effect, 1);
        while (!effect->IsFinished() && rig.now < 2000) rig.Steps(*effect, 1);
        EXPECT_TRUE(effect->IsFinished());
        EXPECT_TRUE(rig.soundLog.lines.empty()) << "a missing sound leaves it silent";
    }
}

// ---- window scroll ----

TEST(WScrollTest, WindowSlidesWrapsAndBobs) {
    EffectRig rig;
    rig.backgrounds["wide.png"] = Numbered(1200, 700);
    // The text after the colon sets the start x, 100. 400 and 10 are the period and the speed the
    // comment below relies on.
    auto effect = rig.Make({"WScroll", "wide.png:100", 400, 10, -1});
    auto* scroll = static_cast<SEWScroll*>(effect.get());
    EXPECT_EQ(scroll->StartX(), 100);
    // The 700-tall picture has 60 rows more than the 640-high screen, and half of that is the
    // amplitude.
    EXPECT_EQ(scroll->Amplitude(), 30);
    struct Case {
        u32 now;
        i32 x;
        i32 y;
    };
    // Speed 10: one pixel a tick; 1200 pixels wrap after 1200 ticks. The sine takes the window
    // from the middle of the extra height (30) down to 60 at a quarter period.
    for (const Case c : {Case{1, 101, 30}, Case{100, 200, 60}, Case{200, 300, 30},
                         Case{300, 400, 0}, Case{1200, 100 + 1200 % 1200, 30}}) {
        // x is 100 plus one pixel per tick, so tick 1 gives 101, and tick 1200 wraps back to 100.
        rig.Run(*effect, c.now, c.now);
        EXPECT_EQ(scroll->LastX(), c.x) << c.now;
        EXPECT_EQ(scroll->LastY(), c.y) << c.now;
    }
    rig.Run(*effect, 1300, 1300);  // x 200, y 60
    const ImageSurface* drawn = rig.Drawn();
    // At x 200, y 60 the corner shows picture (200, 60) and the far corner shows picture (1199,
    // 699). Screen column 1000 reads picture column (200 + 1000) mod 1200 = 0.
    EXPECT_EQ(drawn->GetPixel(0, 0), 0xFF000000u | (60 << 12) | 200);
    EXPECT_EQ(drawn->GetPixel(999, 639), 0xFF000000u | (699 << 12) | 1199);
    EXPECT_EQ(drawn->GetPixel(1000, 0), 0xFF000000u | (60 << 12) | 0) << "wrapped";
}

TEST(WScrollTest, StartOffsetsAndZeroSpeedOrPeriod) {
    struct Case {
        std::string text;
        i32 period;
        i32 speed;
        i32 startX;
        bool moves;  // a window that never moves is never drawn: the stage stays in sight
    };
    // A start that is not a plain number, a start of 5000 on a 1024-wide picture, or no colon
    // gives 0, while ":7" gives 7. Speed 0 keeps the window still, with period 0 or 10. Speed
    // 100000 still leaves x non-negative.
    for (const Case& c :
         {Case{"wide.png:@5", 10, 10, 0, true}, Case{"wide.png:5000", 10, 10, 0, true},
          Case{"wide.png:x", 10, 10, 0, true}, Case{"wide.png:7", 0, 0, 7, false},
          Case{"wide.png:7", 10, 0, 7, false}, Case{"wide.png", 10, 100000, 0, true}}) {
        EffectRig rig;
        rig.backgrounds["wide.png"] = Numbered(1024, 640);
        auto effect = rig.Make({"WScroll", c.text, c.period, c.speed, -1});
        auto* scroll = static_cast<SEWScroll*>(effect.get());
        EXPECT_EQ(scroll->StartX(), c.startX) << c.text;
        rig.Run(*effect, 1, 50);
        EXPECT_GE(scroll->LastX(), 0) << c.text;
        EXPECT_EQ(scroll->LastY(), 0) << "no extra height: no bobbing";
        // A window that moves leaves the corner drawn; a still one leaves it empty.
        EXPECT_EQ(rig.Drawn()->GetPixel(0, 0) != 0u, c.moves) << c.text << " speed " << c.speed;
    }
}

TEST(WScrollTest, StepsSoonerThanTheIntervalWaitWithoutLosingTime) {
    EffectRig rig;
    rig.services.drawInterval = [] { return 5; };
    rig.backgrounds["wide.png"] = Numbered(2048, 640);
    auto effect = rig.Make({"WScroll", "wide.png", 100, 10, -1});
    auto* scroll = static_cast<SEWScroll*>(effect.get());
    effect->Update(10);
    EXPECT_EQ(scroll->LastX(), 1);
    // The drawing interval is 5. Tick 12 is only two ticks after 10 and draws nothing. Tick 15 is
    // five after, so x goes from 1 to 6.
    effect->Update(12);
    EXPECT_EQ(scroll->LastX(), 1);
    effect->Update(15);
    EXPECT_EQ(scroll->LastX(), 6) << "measured from the last drawn step";
}

TEST(WScrollTest, NoPictureNameShowsTheStagePicture) {
    EffectRig rig;
    auto stage = Numbered(1024, 640);
    rig.services.stagePicture = [&stage] { return stage.get(); };
    // An empty picture name uses the stage picture. One tick shifts it one pixel left, so screen
    // column 1023 shows stage column 0.
    auto effect = rig.Make({"WScroll", "", 10, 10, -1});
    rig.Run(*effect, 1, 1);
    EXPECT_EQ(rig.Drawn()->GetPixel(0, 0), stage->GetPixel(1, 0)) << "a pixel on";
    EXPECT_EQ(rig.Drawn()->GetPixel(1022, 639), stage->GetPixel(1023, 639));
    EXPECT_EQ(rig.Drawn()->GetPixel(1023, 0), stage->GetPixel(0, 0)) << "wrapped";
    EffectRig missing;
    auto blank = missing.Make({"WScroll", "none.png", 10, 10, -1});
    // A named picture that is missing leaves Picture() with corner 0xFFFF0000.
    EXPECT_EQ(static_cast<SEWScroll*>(blank.get())->Picture().GetPixel(0, 0), 0xFFFF0000u);
}

// ---- sideways snow ----

TEST(SnowHTest, FlakesCrossFromTheLeft) {
    EffectRig rig;
    auto effect = rig.Make({"SnowH", "", -1, -1, -1});
    auto* snow = static_cast<SESnow*>(effect.get());
    std::vector<FallingParticle> start(snow->Flakes().begin(), snow->Flakes().end());
    for (const FallingParticle& f : start) {
        // fx and fy keep 16 fraction bits; their whole parts start below 1124 and 700.
        EXPECT_TRUE(f.sideways);
        EXPECT_LT(f.fy >> 16, 700);
        EXPECT_LT(f.fx >> 16, 1124);
    }
    rig.Run(*effect, 1, 10);
    for (size_t i = 0; i < start.size(); ++i) {
        const FallingParticle& f = snow->Flakes()[i];
        // Inactive flakes are skipped, and so are flakes whose fx went back because they were
        // respawned on the left.
        if (!f.active || f.fx < start[i].fx) continue;
        // Each of the ten ticks adds the flake's speed to fx once.
        EXPECT_EQ(f.fx, start[i].fx + 10 * start[i].speed) << i;
    }
    // After a long run every flake is sideways, respawned ones included, and its x is below 1024.
    rig.Run(*effect, 11, 3000);
    for (const FallingParticle& f : snow->Flakes()) {
        EXPECT_TRUE(f.sideways) << "respawned sideways too";
        EXPECT_LT(f.x, 1024);
    }
}

}  // namespace
}  // namespace vosk
