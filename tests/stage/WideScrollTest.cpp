// The wide scrolls over a stage of their own: the scroll's position after each step as tables,
// the drawn frame against one composed pixel by pixel from the same state, the pans of the
// stage's windows and character layers, the script's pause and ratio, and bad requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "graphics/layers/CLayerManager.h"
#include "graphics/pictures/ImageSurface.h"
#include "stage/effects/EffectStage.h"
#include "stage/effects/SEWScroll2.h"
#include "stage/effects/SEWScroll3.h"
#include "tests/stage/EffectTestSupport.h"

namespace vosk {
namespace {

using efftest::EffectRig;

// Far pictures are opaque and numbered by row and column; near pictures are opaque in the first
// ten columns of every hundred (numbered with a high mark) and clear elsewhere.
std::unique_ptr<ImageSurface> FarPicture(i32 width, i32 height) {
    // Each pixel holds y << 12 | x. For 640 rows this stays inside the low 24 bits under an opaque
    // alpha, so every column and row has its own value and a misplaced column shows in a
    // comparison.
    auto surface = std::make_unique<ImageSurface>(width, height, 32);
    for (i32 y = 0; y < height; ++y)
        for (i32 x = 0; x < width; ++x)
            *reinterpret_cast<u32*>(surface->PixelAddress(x, y)) =
                0xFF000000u | static_cast<u32>(y << 12 | x);
    return surface;
}

// With a width of 2000 this gives 20 opaque strips at columns 0-9, 100-109 and so on, each marked
// with its column. Every other pixel is fully clear.
std::unique_ptr<ImageSurface> NearPicture(i32 width, i32 height) {
    auto surface = std::make_unique<ImageSurface>(width, height, 32);
    for (i32 y = 0; y < height; ++y)
        for (i32 x = 0; x < width; ++x)
            *reinterpret_cast<u32*>(surface->PixelAddress(x, y)) =
                x % 100 < 10 ? 0xFF800000u | static_cast<u32>(x) : 0u;
    return surface;
}

class FakeStage : public EffectStage {
  public:
    bool HasStage() const override { return hasStage; }
    std::string StagePictureName() const override { return farName; }
    std::string FirstStandName() const override { return standName; }
    // Fails once the far picture is reset, which is how the missing-picture tests take it away.
    bool CopyStagePicture(ImageSurface* out) const override {
        return far && out->CopyFrom(far.get());
    }
    // Answers only for the stand name. Clearing the name, or resetting the near picture, gives no
    // stand.
    bool BuildStandPicture(const std::string& name, ImageSurface* out) const override {
        return near && name == standName && out->CopyFrom(near.get());
    }
    Point BackgroundSize() const override { return backgroundSize; }
    Point ForegroundSize() const override { return foregroundSize; }
    bool ForegroundBlends() const override { return foregroundBlends; }
    // Records the last window given to each layer, along with the wrap flag.
    void RenderScroll(Point at, bool foreground, bool wrapped) override {
        (foreground ? foregroundWindow : backgroundWindow) = at;
        this->wrapped = wrapped;
    }
    bool BackgroundShown() const override { return backgroundShown; }
    bool ForegroundShown() const override { return foregroundShown; }
    Point StoredViewOffset() const override { return stored; }
    bool TopLeftOrigin() const override { return false; }
    void SetViewOffset(Point offset) override { view = offset; }
    void SetForegroundOffset(Point offset) override { foregroundView = offset; }
    void CoverStage(bool on) override { covered = on; }
    // Keeps only pixel (0, 0), which stays 0 when no frame was ever kept.
    void KeepFrame(const ImageSurface& frame) override { keptPixel = frame.GetPixel(0, 0); }
    // Every known layer reports a height of 900, which is where MaxCharHeight gets its 900.
    bool FindCharLayer(i32 id, Point* position, i32* height) const override {
        const auto found = chars.find(id);
        if (found == chars.end()) return false;
        *position = found->second;
        *height = 900;
        return true;
    }
    void MoveCharLayer(i32 id, Point position) override { moved[id] = position; }
    // An absent variable returns false. The ratio and pause tests fill this map by name.
    bool Variable(const std::string& name, std::string* value) const override {
        const auto found = variables.find(name);
        if (found == variables.end()) return false;
        *value = found->second;
        return true;
    }

    bool hasStage = true;
    std::string farName = "land.png";
    std::string standName = "trees.png";
    // Both pictures are wider than the 1024-column frame, so a frame cuts across them and wraps
    // only near their ends.
    std::unique_ptr<ImageSurface> far = FarPicture(3000, 640);
    std::unique_ptr<ImageSurface> near = NearPicture(2000, 640);
    // 840 rows over the 640 drawn leave 200 spare rows, which is the height the background swings
    // through.
    Point backgroundSize{1224, 840};
    Point foregroundSize{1124, 740};
    bool foregroundBlends = false;
    bool backgroundShown = true;
    bool foregroundShown = true;
    // WScroll2 starts its far picture at this column, 2500. WScroll3 starts at 0 whatever is
    // stored, as its farX table shows.
    Point stored{2500, 0};
    // (-1, -1) marks a value that the scroll never set.
    Point view{-1, -1}, foregroundView{-1, -1};
    Point backgroundWindow{-1, -1}, foregroundWindow{-1, -1};
    bool wrapped = false;
    bool covered = false;
    u32 keptPixel = 0;
    // Only layer 3 exists, at (100, 50). Other ids in a char list are not found.
    std::map<i32, Point> chars = {{3, {100, 50}}};
    std::map<i32, Point> moved;
    std::map<std::string, std::string> variables;
};

struct ScrollRig : EffectRig {
    // Every scroll made by this rig reads the fake stage.
    ScrollRig() { services.stage = &stage; }
    FakeStage stage;
};

// A near pixel over a far one, byte by byte: D + floor((S - D) * S.alpha / 256).
u32 Over(u32 far, u32 near) {
    // For example, a far byte of 0 under a near byte of 255 at alpha 128 gives 0 + floor(255 * 128
    // / 256) = 127. The alpha byte is blended the same way.
    const i32 alpha = static_cast<i32>(near >> 24);
    u32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const i32 d = static_cast<i32>((far >> shift) & 0xFF);
        const i32 s = static_cast<i32>((near >> shift) & 0xFF);
        const i32 v = d + static_cast<i32>(std::floor((s - d) * alpha / 256.0));
        out |= static_cast<u32>(v) << shift;
    }
    return out;
}

// The frame a scroll shows: the far picture from farX, the near one from nearX blended over it,
// each wrapping round its width.
void ExpectFrame(const ImageSurface& drawn, const FakeStage& stage, i64 farX, i64 nearX) {
    const i32 farW = stage.far->GetWidth();
    const i32 nearW = stage.near->GetWidth();
    // Three rows are checked across the whole 1024 columns: the top, a middle row and the last.
    for (i32 y : {0, 321, 639})
        for (i32 x = 0; x < 1024; ++x) {
            // The double modulo keeps negative positions in range: -5 becomes -5 % 2000 = -5, then
            // 1995.
            const i32 nx = static_cast<i32>(((nearX + x) % nearW + nearW) % nearW);
            const i32 fx = static_cast<i32>(((farX + x) % farW + farW) % farW);
            const u32 want = Over(stage.far->GetPixel(fx, y), stage.near->GetPixel(nx, y));
            ASSERT_EQ(drawn.GetPixel(x, y), want) << x << "," << y;
        }
}

TEST(WideScrollTest, FactoryMakesBothWithTheirAnswers) {
    struct Case {
        const char* name;
        const char* className;
        bool dependsOnStage;
    };
    for (const Case& c :
         {Case{"WScroll2", "SEWScroll2", false}, Case{"WScroll3", "SEWScroll3", true}}) {
        ScrollRig rig;
        // For a WScroll2 the numbers are count, speed and a third value left at 30 here. The same
        // numbers serve both classes.
        auto effect = rig.Make({c.name, "", 40, 30, 30});
        ASSERT_NE(effect, nullptr) << c.name;
        EXPECT_EQ(effect->GetClassName(), c.className);
        EXPECT_TRUE(effect->LocksViewPosition());
        EXPECT_TRUE(effect->CoversStage());
        EXPECT_TRUE(effect->HasScrollPosition());
        EXPECT_EQ(effect->DependsOnStage(), c.dependsOnStage);
        EXPECT_FALSE(effect->EndsOnSceneRequest());
    }
}

// Speed 30: three pixels a tick for the near picture, the far one a fifth of that, carried
// over in the remainder; the near picture starts at half its width.
TEST(WideScrollTest, Scroll2PositionsStepByStep) {
    ScrollRig rig;
    rig.stage.foregroundBlends = true;
    // The char list has four items, two of them empty or a variable. Only layer 3 is found and
    // moved, and the last item carries id 7.
    auto effect = rig.Make({"WScroll2", "char:3,@x,,7", 40, 30, -1});
    auto* scroll = static_cast<SEWScroll2*>(effect.get());
    struct Case {
        u32 tick;
        i64 offset, farX, remainder;
        i32 position;
        i64 panCounter;
        i32 row;    // the background window's row: 840 - 640 - |200 sin|
        i32 charY;  // layer 3's row: 50 - (900 - |260 sin| - 640)
    };
    // At tick 1 the pan is one step of a 40-step period: |trunc(200 sin(2 pi / 40))| = 31, so the
    // row is 200 - 31 = 169 and layer 3 sits at 50 - (900 - 40 - 640) = -170. The far column lags:
    // offsets 3, 6, 12, 30 and 60 give 0, 1, 2, 5 and 11 whole steps of five, with remainders 3,
    // 1, 2, 5 and 5.
    const Case cases[] = {
        {1, 3, 2500, 3, 1003, -1, 169, -170},    {2, 6, 2501, 1, 1006, -2, 139, -130},
        {4, 12, 2502, 2, 1012, -4, 83, -58},     {10, 30, 2505, 5, 1030, -10, 0, 50},
        {20, 60, 2511, 5, 1060, -20, 200, -210},
    };
    // Each Run continues from the tick after the last one, so the cases form one unbroken run.
    u32 now = 1;
    for (const Case& c : cases) {
        rig.Run(*effect, now, c.tick);
        now = c.tick + 1;
        EXPECT_EQ(scroll->Offset(), c.offset) << c.tick;
        EXPECT_EQ(scroll->FarX(), c.farX) << c.tick;
        EXPECT_EQ(scroll->Remainder(), c.remainder) << c.tick;
        EXPECT_EQ(scroll->GetScrollPosition(), c.position) << c.tick;
        EXPECT_EQ(scroll->PanCounter(), c.panCounter) << c.tick;
        EXPECT_EQ(rig.stage.view, (Point{0, c.row})) << c.tick;
        EXPECT_EQ(rig.stage.backgroundWindow, (Point{0, c.row})) << c.tick;
        // The foreground is offset by the swing itself, 200 - row, along both axes.
        EXPECT_EQ(rig.stage.foregroundView, (Point{200 - c.row, 200 - c.row})) << c.tick;
        EXPECT_EQ(rig.stage.foregroundWindow, (Point{0, c.row}))
            << c.tick << ": rendered at the row";
        EXPECT_EQ(rig.stage.moved[3], (Point{100, c.charY})) << c.tick;
    }
    EXPECT_FALSE(rig.stage.wrapped);
    EXPECT_TRUE(rig.stage.covered);
    // The rig's layer was never marked scaled, and the scroll leaves it that way.
    EXPECT_FALSE(rig.layer.scaled) << "the covering scroll's layer is copied";
    ASSERT_EQ(scroll->CharRecords().size(), 4u) << "one record per item, named or not";
    EXPECT_EQ(scroll->CharRecords()[3].id, 7);
    EXPECT_EQ(scroll->MaxCharHeight(), 900);
    ExpectFrame(*rig.Drawn(), rig.stage, scroll->FarX(), scroll->GetScrollPosition());
}

// At a pixel a tick, an update that moves by one is not drawn, the first one included, but for
// WScroll2 when the render device draws: there every counted update draws.
TEST(WideScrollTest, LeastChangeOfTwoHoldsButForScroll2OnTheDevice) {
    const struct {
        const char* name;
        i32 mode;
        i64 offsetAfterFirst, offsetAfterSecond;
    } cases[] = {{"WScroll2", kPresentSoftware, 0, 2},
                 {"WScroll2", kPresentDevice, 1, 2},
                 {"WScroll3", kPresentSoftware, 0, 2},
                 {"WScroll3", kPresentDevice, 0, 2}};
    for (const auto& c : cases) {
        ScrollRig rig;
        rig.layers.SetPresentMode(c.mode, nullptr);
        // A speed of 10 moves one pixel a tick, so the first update moves by exactly one.
        auto effect = rig.Make({c.name, "*", 40, 10, 10});
        const auto* scroll = static_cast<WideScroll*>(effect.get());
        rig.Run(*effect, 1, 1);
        EXPECT_EQ(scroll->Offset(), c.offsetAfterFirst) << c.name << " in mode " << c.mode;
        // The stage is covered only once a frame has been drawn.
        EXPECT_EQ(rig.stage.covered, c.offsetAfterFirst != 0)
            << c.name << " in mode " << c.mode << ": the stage shows until the first drawing";
        rig.Run(*effect, 2, 2);
        EXPECT_EQ(scroll->Offset(), c.offsetAfterSecond) << c.name << " in mode " << c.mode;
        EXPECT_TRUE(rig.stage.covered) << c.name << " in mode " << c.mode;
    }
}

// Near pictures of every alpha, each pixel's alpha from its place.
std::unique_ptr<ImageSurface> VeilPicture(i32 width, i32 height) {
    // The alpha runs through every value along a row, so the blend is checked at each alpha. The
    // colour comes from the pixel's place.
    auto surface = std::make_unique<ImageSurface>(width, height, 32);
    for (i32 y = 0; y < height; ++y)
        for (i32 x = 0; x < width; ++x)
            *reinterpret_cast<u32*>(surface->PixelAddress(x, y)) =
                static_cast<u32>((x * 3 + y) & 0xFF) << 24 | static_cast<u32>(x * 5 + y * 7);
    return surface;
}

// Near pictures of any size over a far one that fills the screen: the near one shows at most
// twice (from nearX, then from its left edge) and only over its own rows; the far one elsewhere.
TEST(WideScrollTest, NearPicturesOfAnySizeBlendOverTheFarOne) {
    // The sizes cover a near picture wider than, equal to and narrower than the frame, shorter and
    // taller than 640 rows, and a near-empty 5 by 1.
    const Point sizes[] = {{2000, 640}, {1024, 640}, {700, 640}, {300, 400}, {1500, 900}, {5, 1}};
    for (const Point size : sizes) {
        ScrollRig rig;
        rig.stage.near = VeilPicture(size.x, size.y);
        auto effect = rig.Make({"WScroll2", "", 40, 30, -1});
        auto* scroll = static_cast<WideScroll*>(effect.get());
        // Tick 1, then a long run to tick 700, so positions deep into the scroll are checked too.
        for (u32 until : {1u, 700u}) {
            rig.Run(*effect, until, until);
            const i64 nearX = scroll->GetScrollPosition(), farX = scroll->FarX();
            const i32 start = static_cast<i32>((nearX % size.x + size.x) % size.x);
            // The near picture first shows from start to its right edge. For example, width 700
            // starting at 600 shows 100 columns, then shows again from its column 0.
            const i32 first = std::min(1024, size.x - start);
            for (i32 y : {0, 1, 399, 400, 639})
                for (i32 x = 0; x < 1024; ++x) {
                    const u32 under = rig.stage.far->GetPixel(
                        static_cast<i32>((farX + x) % rig.stage.far->GetWidth()), y);
                    // Past the first span the near column restarts at 0. Beyond its width (nx >=
                    // size.x) only the far picture shows, so the picture is never drawn a third
                    // time.
                    const i32 nx = x < first ? start + x : x - first;
                    const bool covered = nx < size.x && y < size.y;
                    const u32 want = covered ? Over(under, rig.stage.near->GetPixel(nx, y)) : under;
                    ASSERT_EQ(rig.Drawn()->GetPixel(x, y), want)
                        << size.x << "x" << size.y << " at " << x << "," << y << " tick " << until;
                }
        }
    }
}

// Frames wait for two pixels of motion, the first one too.
TEST(WideScrollTest, DrawnFramesMatchTheStateAndWrap) {
    ScrollRig rig;
    // A speed of 5 moves half a pixel a tick.
    auto effect = rig.Make({"WScroll2", "", 40, 5, -1});
    auto* scroll = static_cast<SEWScroll2*>(effect.get());
    rig.Run(*effect, 1, 2);
    EXPECT_EQ(scroll->Offset(), 0) << "half a pixel, then one: not drawn";
    EXPECT_EQ(rig.Drawn()->GetPixel(0, 0), 0u);
    rig.Run(*effect, 3, 4);
    EXPECT_EQ(scroll->Offset(), 2);
    EXPECT_EQ(scroll->GetScrollPosition(), 1002);
    ExpectFrame(*rig.Drawn(), rig.stage, 2500, 1002);
    // 4000 ticks at half a pixel make 2000 pixels, a whole near width. The near position has come
    // round to where it started.
    rig.Run(*effect, 5, 4000);
    EXPECT_EQ(scroll->Offset(), 2000);
    ExpectFrame(*rig.Drawn(), rig.stage, scroll->FarX(), scroll->GetScrollPosition());
    EXPECT_GT(scroll->FarX() + 1024, 3000) << "the far picture wraps in this frame";
}

TEST(WideScrollTest, Scroll3SwingsBothWindowsAlongTheirDiagonals) {
    ScrollRig rig;
    // For WScroll3 the numbers are the background's period, the foreground's period and the speed.
    // The text is not read.
    auto effect = rig.Make({"WScroll3", "ignored", 400, 0, 40});
    auto* scroll = static_cast<SEWScroll3*>(effect.get());
    EXPECT_EQ(scroll->ForegroundPeriod(), 400) << "the background's period when not above 0";
    struct Case {
        u32 tick;
        i64 offset, farX;
        Point background;  // |200 sin|, |200 sin| with the counter at the offset
        Point foreground;  // |100 sin|, |100 sin|
    };
    // Four pixels a tick: the counter reaches 100 (a quarter period) at tick 25.
    const Case cases[] = {{1, 4, 0, {12, 12}, {6, 6}},
                          {25, 100, 19, {200, 200}, {100, 100}},
                          {50, 200, 39, {0, 0}, {0, 0}},
                          {75, 300, 59, {200, 200}, {100, 100}}};
    // The far picture starts at 0 rather than the stored 2500. It lags by the same steps of five
    // as in WScroll2: offset 100 gives 19.
    u32 now = 1;
    for (const Case& c : cases) {
        rig.Run(*effect, now, c.tick);
        now = c.tick + 1;
        EXPECT_EQ(scroll->Offset(), c.offset) << c.tick;
        EXPECT_EQ(scroll->FarX(), c.farX) << c.tick;
        EXPECT_EQ(scroll->PanCounter(), c.offset) << c.tick;
        EXPECT_EQ(rig.stage.view, c.background) << c.tick;
        EXPECT_EQ(rig.stage.backgroundWindow, c.background) << c.tick;
        EXPECT_EQ(rig.stage.foregroundView, c.foreground) << c.tick;
        EXPECT_EQ(rig.stage.foregroundWindow, c.foreground) << c.tick;
    }
    // Unlike the WScroll2 pan, WScroll3 renders its windows wrapped.
    EXPECT_TRUE(rig.stage.wrapped);
    ExpectFrame(*rig.Drawn(), rig.stage, scroll->FarX(), scroll->GetScrollPosition());
}

TEST(WideScrollTest, HiddenWindowsAndAValidStageAreNotPanned) {
    ScrollRig rig;
    rig.stage.backgroundShown = false;
    // The background is hidden, so only the foreground window pans.
    auto effect = rig.Make({"WScroll3", "", 400, 100, 40});
    rig.Run(*effect, 1, 30);
    EXPECT_EQ(rig.stage.view, (Point{-1, -1}));
    EXPECT_NE(rig.stage.foregroundView, (Point{-1, -1}));
    // Once the stage is marked valid, the foreground offset holds at its last value.
    effect->SetStageValid(true);
    const Point before = rig.stage.foregroundView;
    rig.Run(*effect, 31, 60);
    EXPECT_EQ(rig.stage.foregroundView, before);
}

TEST(WideScrollTest, ScriptVariablesPauseAndSetTheRatio) {
    struct Case {
        const char* ratio;  // null: no variable
        i32 ratioInUse;
        i64 farX;  // after 60 pixels of scrolling from 2500
    };
    // A ratio that is empty, not a number, a variable or 0 gives 0 and keeps the far picture
    // still. A positive ratio lags as before: 60 pixels over 10 give 2505.
    for (const Case& c : {Case{nullptr, 5, 2511}, Case{"10", 10, 2505}, Case{"", 0, 2500},
                          Case{"@x", 0, 2500}, Case{"abc", 0, 2500}, Case{"0", 0, 2500},
                          // Against the near picture: 3 pixels over -3 is -1 a step, over -1 -3.
                          Case{"-3", -3, 2480}, Case{"-1", -1, 2440}, Case{"-4", -4, 2485}}) {
        ScrollRig rig;
        // The ratio variable is read when the effect is made, so it is set before Make.
        if (c.ratio) rig.stage.variables["wscroll2Ratio"] = c.ratio;
        auto effect = rig.Make({"WScroll2", "", 40, 30, -1});
        auto* scroll = static_cast<SEWScroll2*>(effect.get());
        rig.Run(*effect, 1, 20);
        EXPECT_EQ(scroll->RatioInUse(), c.ratioInUse) << (c.ratio ? c.ratio : "none");
        EXPECT_EQ(scroll->FarX(), c.farX) << (c.ratio ? c.ratio : "none");
    }
    ScrollRig rig;
    auto effect = rig.Make({"WScroll2", "", 40, 30, -1});
    auto* scroll = static_cast<SEWScroll2*>(effect.get());
    rig.Run(*effect, 1, 10);
    // While this variable exists, updates do not advance the offset, which stays at 30 from ticks
    // 1 to 10.
    rig.stage.variables["wscroll2pause"] = "1";
    rig.Run(*effect, 11, 500);
    EXPECT_EQ(scroll->Offset(), 30) << "paused";
    rig.stage.variables.erase("wscroll2pause");
    rig.Run(*effect, 501, 502);
    // 30 + 2 ticks * 3 = 36: the paused ticks add nothing when the scroll resumes.
    EXPECT_EQ(scroll->Offset(), 36) << "resumes without a jump";
}

TEST(WideScrollTest, FixedPicturesStandStill) {
    ScrollRig rig;
    // Names marked fixed, in either case and with any case of extension, keep their picture in
    // place. The offset still counts up 50 * 3 = 150.
    rig.stage.farName = "sky_FIXED.png";
    rig.stage.standName = "post_fixed.PNG";
    auto effect = rig.Make({"WScroll2", "", 40, 30, -1});
    auto* scroll = static_cast<SEWScroll2*>(effect.get());
    rig.Run(*effect, 1, 50);
    EXPECT_EQ(scroll->Offset(), 150);
    EXPECT_EQ(scroll->FarX(), 2500);
    EXPECT_EQ(scroll->GetScrollPosition(), 1000);
}

TEST(WideScrollTest, EndingGivesTheStageBackAndKeepsTheLastFrame) {
    ScrollRig rig;
    // The layer starts scaled, so the test can see the scroll turn scaling off and back on.
    rig.layer.scaled = true;
    {
        auto effect = rig.Make({"WScroll2", "", 40, 30, -1});
        rig.Run(*effect, 1, 5);
        // FadeOut does not end a scroll. Only destroying the effect at the end of the block does.
        effect->FadeOut();
        rig.Run(*effect, 6, 10);
        EXPECT_FALSE(effect->IsFinished()) << "a scroll runs until it is ended";
        EXPECT_TRUE(rig.stage.covered);
    }
    EXPECT_FALSE(rig.stage.covered);
    EXPECT_NE(rig.stage.keptPixel, 0u) << "the last frame stays on the stage";
    EXPECT_TRUE(rig.layer.scaled) << "the next effect blends again";
    ScrollRig three;
    {
        auto effect = three.Make({"WScroll3", "", 40, 30, 30});
        three.Run(*effect, 1, 5);
        EXPECT_TRUE(three.stage.covered);
    }
    EXPECT_FALSE(three.stage.covered);
    // WScroll3 leaves no frame behind on the stage.
    EXPECT_EQ(three.stage.keptPixel, 0u);
}

// A period below 0 swings as its size; only 0 holds the windows still.
TEST(WideScrollTest, BadRequestsNeitherDivideByZeroNorReadPastAPicture) {
    struct Case {
        const char* what;
        const char* name;
        i32 count, speed, scrollSpeed;
        i64 offsetAfter50;
        Point view;  // after 50 ticks; (-1, -1): never panned
    };
    // Each case is named and gives class, count, speed and scroll speed. Any zero among these
    // three logs a line. A zero speed or scroll speed leaves nothing drawn and the stage
    // uncovered.
    for (const Case& c :
         {Case{"speed 0", "WScroll2", 40, 0, -1, 0, {-1, -1}},
          Case{"period 0", "WScroll2", 0, 30, -1, 150, {0, 200}},
          // 50 steps of a period of 30: 200 - |trunc(200 sin(-50 / -30 * 2 pi))| = 200 - 173.
          Case{"negative period", "WScroll2", -30, 30, -1, 150, {0, 27}},
          Case{"backwards", "WScroll2", 40, -30, -1, -150, {0, 0}},
          Case{"scroll speed 0", "WScroll3", 40, 40, 0, 0, {-1, -1}},
          Case{"periods 0", "WScroll3", 0, 0, 30, 150, {0, 0}},
          Case{"backwards 3", "WScroll3", 40, 40, -30, -150, {200, 200}}}) {
        ScrollRig rig;
        auto effect = rig.Make({c.name, "", c.count, c.speed, c.scrollSpeed});
        auto* scroll = static_cast<WideScroll*>(effect.get());
        rig.Run(*effect, 1, 50);
        EXPECT_EQ(scroll->Offset(), c.offsetAfter50) << c.what;
        // Pictures that never move are never drawn: the stage stays in sight.
        EXPECT_EQ(rig.Drawn()->GetPixel(0, 0) != 0u, c.offsetAfter50 != 0) << c.what;
        EXPECT_EQ(rig.stage.covered, c.offsetAfter50 != 0) << c.what;
        // A log line appears exactly when one of the three numbers is 0.
        EXPECT_EQ(rig.logged.empty(), c.count != 0 && c.speed != 0 && c.scrollSpeed != 0) << c.what;
        EXPECT_EQ(rig.stage.view, c.view) << c.what;
    }
}

TEST(WideScrollTest, MissingOrSmallPicturesDrawWhatThereIs) {
    {
        ScrollRig rig;
        rig.stage.hasStage = false;
        auto effect = rig.Make({"WScroll2", "", 40, 30, -1});
        rig.Run(*effect, 1, 20);
        // Without a stage the scroll never runs, draws nothing and leaves the stage uncovered, but
        // it logs a line.
        EXPECT_FALSE(static_cast<WideScroll*>(effect.get())->Running());
        EXPECT_EQ(rig.Drawn()->GetPixel(0, 0), 0u);
        EXPECT_FALSE(rig.stage.covered);
        EXPECT_FALSE(rig.logged.empty());
    }
    {
        // The plain rig has no stage service, and the scroll still runs without drawing.
        EffectRig rig;  // no engine at all
        auto effect = rig.Make({"WScroll3", "", 40, 30, 30});
        rig.Run(*effect, 1, 20);
        EXPECT_EQ(rig.Drawn()->GetPixel(0, 0), 0u);
    }
    {
        ScrollRig rig;
        // With no stand name no near picture is built, and this is not logged.
        rig.stage.standName.clear();
        auto effect = rig.Make({"WScroll2", "", 40, 30, -1});
        rig.Run(*effect, 1, 20);
        auto* scroll = static_cast<WideScroll*>(effect.get());
        EXPECT_EQ(rig.Drawn()->GetPixel(5, 0), rig.stage.far->GetPixel(scroll->FarX() + 5, 0))
            << "no stand: the far picture alone";
        EXPECT_TRUE(rig.logged.empty()) << rig.logged.front();
    }
    {
        // Pictures smaller than the screen: drawn once more from their left edge at most, the
        // rest of the frame clear.
        ScrollRig rig;
        rig.stage.far = FarPicture(300, 200);
        rig.stage.near = NearPicture(150, 100);
        // The far picture starts at column 0, so frame column x shows far column x until the
        // picture wraps at 300.
        rig.stage.stored = {0, 0};
        auto effect = rig.Make({"WScroll2", "", 40, 30, -1});
        rig.Run(*effect, 1, 1);
        const ImageSurface& drawn = *rig.Drawn();
        EXPECT_EQ(drawn.GetPixel(299, 199), rig.stage.far->GetPixel(299, 199));
        EXPECT_EQ(drawn.GetPixel(300, 0), rig.stage.far->GetPixel(0, 0)) << "wrapped once";
        // The far picture is drawn from its start and once more from its left edge, 600 columns in
        // all. Column 600 stays clear.
        EXPECT_EQ(drawn.GetPixel(600, 0), 0u) << "not a third time";
        EXPECT_EQ(drawn.GetPixel(10, 200), 0u) << "below the picture";
        // The near picture starts at column 75 + 3: its opaque columns 100..109 land at 22.
        EXPECT_EQ(drawn.GetPixel(22, 0),
                  Over(rig.stage.far->GetPixel(22, 0), rig.stage.near->GetPixel(100, 0)));
        // Row 150 lies below the near picture's 100 rows, so the far picture shows alone.
        EXPECT_EQ(drawn.GetPixel(22, 150), rig.stage.far->GetPixel(22, 150));
    }
}

// A picture the stage cannot give becomes a screen of opaque green (far) or red (near), logged
// with its name, and the scroll runs over it; the near one blends over the far one.
TEST(WideScrollTest, MissingPicturesShowGreenAndRedAndTheScrollRuns) {
    constexpr u32 kGreen = 0xFF00FF00u, kRed = 0xFFFF0000u;
    struct Case {
        const char* name;
        bool farMissing, nearMissing;
        const char* logged;
    };
    for (const Case& c :
         {Case{"WScroll2", true, false, "land.png"}, Case{"WScroll3", true, false, "land.png"},
          Case{"WScroll2", false, true, "trees.png"}, Case{"WScroll3", false, true, "trees.png"},
          Case{"WScroll3", true, true, "trees.png"}}) {
        ScrollRig rig;
        if (c.farMissing) rig.stage.far.reset();
        if (c.nearMissing) rig.stage.near.reset();
        auto effect = rig.Make({c.name, "", 40, 30, 30});
        auto* scroll = static_cast<WideScroll*>(effect.get());
        rig.Run(*effect, 1, 20);
        const std::string what =
            std::string(c.name) + (c.farMissing ? " far" : "") + (c.nearMissing ? " near" : "");
        EXPECT_TRUE(scroll->Running()) << what;
        // Missing pictures do not stop the motion: 20 ticks at 3 pixels give 60.
        EXPECT_EQ(scroll->Offset(), 60) << what;
        EXPECT_TRUE(rig.stage.covered) << what;
        const ImageSurface& missing = c.nearMissing ? scroll->NearPicture() : scroll->FarPicture();
        // The missing picture is replaced by a filled 1024-by-640 surface, checked at its last
        // pixel.
        EXPECT_EQ(missing.GetWidth(), 1024) << what;
        EXPECT_EQ(missing.GetHeight(), 640) << what;
        EXPECT_EQ(missing.GetPixel(1023, 639), c.nearMissing ? kRed : kGreen) << what;
        // Columns 40 and 50 meet an opaque and a clear column of the near picture.
        const i64 farX = scroll->FarX(), nearX = scroll->GetScrollPosition();
        // For WScroll2 the near position is 1000 + 60 = 1060. Column 40 reads near column 1100,
        // which is opaque, and column 50 reads 1110, which is clear.
        for (i32 x : {40, 50}) {
            const u32 far = c.farMissing ? kGreen : rig.stage.far->GetPixel((farX + x) % 3000, 320);
            const u32 near =
                c.nearMissing ? kRed : rig.stage.near->GetPixel((nearX + x) % 2000, 320);
            EXPECT_EQ(rig.Drawn()->GetPixel(x, 320), Over(far, near)) << what << " at " << x;
        }
        ASSERT_FALSE(rig.logged.empty()) << what;
        // The last log line names the picture that could not be given, the stand's name when both
        // are missing.
        EXPECT_NE(rig.logged.back().find(c.logged), std::string::npos) << rig.logged.back();
    }
}

// Over a background shorter than the screen the window's row lies above its top, for the
// background and, when it moves, the foreground.
TEST(WideScrollTest, Scroll2WindowRowGoesAboveTheTopOfAShortBackground) {
    struct Case {
        i32 backgroundHeight;
        i32 row;
    };
    // The row is the background's height minus 640: 500 - 640 = -140. A background of exactly 640
    // rows gives row 0.
    for (const Case& c : {Case{500, -140}, Case{639, -1}, Case{640, 0}}) {
        ScrollRig rig;
        rig.stage.foregroundBlends = true;
        rig.stage.backgroundSize = {1224, c.backgroundHeight};
        auto effect = rig.Make({"WScroll2", "", 40, 30, -1});
        // Ticks 1, 8, 15, 22 and 29 sample the swing. The row stays fixed, so without spare height
        // the swing moves nothing.
        for (u32 tick = 1; tick <= 30; tick += 7) {
            rig.Run(*effect, tick, tick);
            EXPECT_EQ(rig.stage.view, (Point{0, c.row})) << c.backgroundHeight << " " << tick;
            EXPECT_EQ(rig.stage.backgroundWindow, (Point{0, c.row}))
                << c.backgroundHeight << " " << tick;
            EXPECT_EQ(rig.stage.foregroundWindow, (Point{0, c.row}))
                << c.backgroundHeight << " " << tick;
        }
    }
}

}  // namespace
}  // namespace vosk
