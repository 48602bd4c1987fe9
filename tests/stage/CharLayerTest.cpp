/*
 * Tests the parts that character layers are built from: the easing and fade math, the
 * tab-separated state line and its parser, frame sequences that step through numbered file names,
 * and the CCharLayerManager rules. The manager tests cover priorities by id, clearing ranges with
 * their children, re-keying, eased moves, "pos", saving and restoring, keeping layers across a
 * clear, and saturating placement. The fixture installs a ManualGraphicsClock, so a move only
 * advances when a test sets the ticks itself.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "graphics/ManualGraphicsClock.h"
#include "graphics/layers/CLayerManager.h"
#include "stage/CCharLayerManager.h"
#include "stage/chars/CharEasing.h"
#include "stage/chars/CharStateLine.h"
#include "stage/chars/FrameSequence.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

// Going by the cases, linear is 100t, accelerate is 100t², which gives 1 at 0.1, and decelerate is
// 100(1 - (1 - t)²), which gives 19 at 0.1. The unknown mode 7 behaves as linear, giving 33 at
// 0.33.
TEST(CharEasing, PositionsAtChosenTimes) {
    struct Case {
        i32 mode;
        double t;
        i32 expected;
    } cases[] = {
        {kEaseLinear, 0.5, 50},    {kEaseAccelerate, 0.5, 25},  {kEaseDecelerate, 0.5, 75},
        {kEaseLinear, 0.0, 0},     {kEaseAccelerate, 1.0, 100}, {kEaseDecelerate, 1.0, 100},
        {kEaseAccelerate, 0.1, 1}, {kEaseDecelerate, 0.1, 19},  {7, 0.33, 33},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EasedPosition(0, 100, c.mode, c.t), c.expected) << c.mode << " " << c.t;
    EXPECT_EQ(EasedPosition(100, 0, kEaseLinear, 0.333), 67);  // truncated toward zero
}

// FadedAlpha is linear between its ends: 256 to 0 at 0.25 gives 192. MoveFraction is elapsed over
// duration, capped at 1.0, and a zero duration counts as finished instead of dividing by zero.
TEST(CharEasing, FadesAndFractions) {
    EXPECT_EQ(FadedAlpha(0, 256, 0.5), 128);
    EXPECT_EQ(FadedAlpha(256, 0, 0.25), 192);
    EXPECT_DOUBLE_EQ(MoveFraction(50, 100), 0.5);
    EXPECT_DOUBLE_EQ(MoveFraction(150, 100), 1.0);
    EXPECT_DOUBLE_EQ(MoveFraction(0, 0), 1.0);
}

// The line is "C", then tab-separated fields in which booleans are written as t or f, and the
// field after the overlay is left empty. The parser takes the fields after the "C\t". A default
// CharState formats to an empty string.
TEST(CharStateLine, RoundTrips) {
    CharState s;
    s.image = "girl.png", s.overlay = "tear.png", s.x = 300, s.y = -20, s.visible = true;
    s.alpha = 256, s.parent = 3, s.order = 108, s.sequenceOn = true, s.frameCount = 4;
    s.rate = 8, s.extra = 0, s.keep = true;
    const std::string line = FormatCharStateLine(s);
    EXPECT_EQ(line, "C\tgirl.png\ttear.png\t\t300\t-20\tt\t256\t3\t108\tt\t4\t8\t0\tt");
    CharState back;
    ASSERT_TRUE(ParseCharStateFields(line.substr(2), back));
    EXPECT_EQ(FormatCharStateLine(back), line);
    EXPECT_EQ(FormatCharStateLine(CharState{}), "");
}

// The field after the 14 is written only when a letter of it holds; a line without it reads
// both as false.
TEST(CharStateLine, HeldLettersFollowTheFourteenFields) {
    const std::string fourteen = "C\tgirl.png\t\t\t1\t2\tt\t256\t-1\t-1\tf\t1\t1\t-1\tf";
    const struct {
        bool heldOut, partsHeld;
        std::string line;
    } cases[] = {{false, false, fourteen},
                 {true, false, fourteen + "\t~"},
                 {false, true, fourteen + "\tp"},
                 {true, true, fourteen + "\t~p"}};
    // Held out is written as "~" and parts held as "p", together in a fifteenth field. Parsing the
    // bare fourteen fields gives false for both.
    for (const auto& c : cases) {
        CharState s;
        s.image = "girl.png", s.x = 1, s.y = 2, s.visible = true;
        s.definitionHeldOut = c.heldOut, s.partsHeld = c.partsHeld;
        EXPECT_EQ(FormatCharStateLine(s), c.line);
        CharState back;
        ASSERT_TRUE(ParseCharStateFields(c.line.substr(2), back));
        EXPECT_EQ(back.definitionHeldOut, c.heldOut) << c.line;
        EXPECT_EQ(back.partsHeld, c.partsHeld) << c.line;
    }
}

// Too few fields, or none, fail the parse. Fields that fail to parse fall back per field: x, y and
// alpha to 0, parent and order to -1, frameCount to 1. "T" counts as true and "z" as false.
// CharFieldInt returns its fallback for a value outside int32.
TEST(CharStateLine, BadFields) {
    CharState s;
    EXPECT_FALSE(ParseCharStateFields("a.png\t\t\t1\t2", s));
    EXPECT_FALSE(ParseCharStateFields("", s));
    ASSERT_TRUE(ParseCharStateFields("a.png\t\t\tx\t@y\tz\tq\t\t\tT\tn\t\t\t0", s));
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_FALSE(s.visible);
    EXPECT_EQ(s.alpha, 0);
    EXPECT_EQ(s.parent, -1);
    EXPECT_EQ(s.order, -1);
    EXPECT_TRUE(s.sequenceOn);
    EXPECT_EQ(s.frameCount, 1);
    EXPECT_EQ(CharFieldInt("99999999999", 7), 7);
}

// The frame number is the four digits before the extension and wraps from 4 back to 1. With a
// scale of 10.0, ten ticks make one frame. Step returns "" while no frame change is due.
TEST(FrameSequence, StepsThroughNumberedFrames) {
    FrameSequence seq;
    ASSERT_TRUE(seq.Start(true, "walk0003.png", 4, 10, 0, 0));  // 100 ms per frame
    EXPECT_EQ(seq.Step(5, 10.0), "");
    EXPECT_EQ(seq.Step(10, 10.0), "walk0004.png");
    EXPECT_EQ(seq.Step(20, 10.0), "walk0001.png");
    EXPECT_EQ(seq.Step(45, 10.0), "walk0003.png");  // two periods, 50 ms carried
    EXPECT_EQ(seq.Step(50, 10.0), "walk0004.png");
}

// A zero count, a zero rate, a name without digits and a name with letters where the digits should
// be are all refused. After a refused Start, Step never yields a frame.
TEST(FrameSequence, RefusesWhatCannotRun) {
    FrameSequence seq;
    EXPECT_FALSE(seq.Start(true, "walk0003.png", 0, 10, 0, 0));
    EXPECT_FALSE(seq.Start(true, "walk0003.png", 4, 0, 0, 0));
    EXPECT_FALSE(seq.Start(true, "girl.png", 4, 10, 0, 0));
    EXPECT_FALSE(seq.Start(true, "walkabcd.png", 4, 10, 0, 0));
    EXPECT_EQ(seq.Step(1000, 10.0), "");
}

class CharManagerTest : public ::testing::Test {
  protected:
    void SetUp() override { SetGraphicsClock(&clock); }
    void TearDown() override { SetGraphicsClock(nullptr); }
    ManualGraphicsClock clock;
    CLayerManager compositor;
};

// Each id takes a block of four priorities starting at 100 + 4|id|: main, then parts one above,
// then the overlay three above. Negative ids are not composited. SetOrder(1, 2) moves layer 1 into
// id 2's block, so 108, 109 and 111.
TEST_F(CharManagerTest, PrioritiesFollowTheId) {
    CCharLayerManager chars(&compositor);
    for (const i32 id : {1, 2, -5}) {
        CCharLayer* layer = chars.CreateCharLayer(id);
        const i32 n = id < 0 ? -id : id;
        EXPECT_EQ(layer->Main().priority, 100 + 4 * n);
        EXPECT_EQ(layer->GetPartOrder(), 101 + 4 * n);
        EXPECT_EQ(layer->Overlay().priority, 103 + 4 * n);
        EXPECT_EQ(layer->Main().composited, id >= 0);
    }
    chars.SetOrder(1, 2);
    EXPECT_EQ(chars.FindById(1)->Main().priority, 108);
    EXPECT_EQ(chars.FindById(1)->GetPartOrder(), 109);
    EXPECT_EQ(chars.FindById(1)->Overlay().priority, 111);
}

// The call with 5 and 2 removes ids 2 to 5 and also 7, which follows 3, leaving 1 and 6.
// MainPriority saturates at INT32_MAX instead of overflowing 100 + 4n. A clear with 0 and 0
// removes every layer.
TEST_F(CharManagerTest, ClearRangesTakeChildren) {
    CCharLayerManager chars(&compositor);
    for (i32 id = 1; id <= 7; ++id) chars.CreateCharLayer(id);
    chars.FindById(7)->SetParent(3);
    chars.ClearCharLayers(5, 2, false);
    EXPECT_EQ(chars.Count(), 2u);
    EXPECT_NE(chars.FindById(1), nullptr);
    EXPECT_NE(chars.FindById(6), nullptr);
    // A range as wide as the numbers go ends (the ids held, not every number, are visited).
    chars.CreateCharLayer(INT32_MAX);
    chars.ClearCharLayers(2, INT32_MIN, false);
    EXPECT_EQ(chars.Count(), 1u);
    EXPECT_EQ(CCharLayerManager::MainPriority(INT32_MAX), INT32_MAX);
    chars.ClearCharLayers(0, 0, false);
    EXPECT_EQ(chars.Count(), 0u);
}

// A layer re-keyed under an id takes the place of the layer standing there and its children; an
// id that holds no layer leaves the layers that follow it waiting for their parent.
TEST_F(CharManagerTest, ReKeyingTakesTheChildrenOnlyOfALayerStandingThere) {
    // Layer 2 follows id 5 before any layer holds it, so the first ChangeId only fills that id,
    // while the second replaces the layer standing there and takes layer 2 with it.
    CCharLayerManager chars(&compositor);
    CCharLayer* first = chars.CreateCharLayer(1);
    chars.CreateCharLayer(2)->SetParent(5);
    chars.ChangeId(first, 5);
    EXPECT_EQ(chars.FindById(5), first);
    EXPECT_NE(chars.FindById(2), nullptr) << "it follows the layer now under its parent's id";
    CCharLayer* second = chars.CreateCharLayer(3);
    chars.ChangeId(second, 5);
    EXPECT_EQ(chars.FindById(5), second);
    EXPECT_EQ(chars.FindById(2), nullptr) << "gone with the layer it followed";
    EXPECT_EQ(chars.Count(), 1u);
}

// At tick 50 the accelerate fraction 0.5 gives x = 100 × 0.25 = 25. UpdateAll returns true while a
// move is running and false once it ends. The follower stays still through the first move but
// moves with the second, where y is also non-zero. The leader then goes from 100 to 50, so the
// follower goes from 0 to -50.
TEST_F(CharManagerTest, MovesEaseAndChildrenNeedBothAxes) {
    CCharLayerManager chars(&compositor);
    chars.CreateCharLayer(1);
    chars.CreateCharLayer(2)->SetParent(1);
    chars.MoveLayer(
        1, {.x = 100, .y = 0, .easingX = kEaseAccelerate, .duration = 100, .blocking = true});
    EXPECT_FALSE(chars.FindById(2)->IsMoving());
    clock.SetTicks(50);
    EXPECT_TRUE(chars.UpdateAll());
    EXPECT_EQ(chars.FindById(1)->GetPosition().x, 25);
    clock.SetTicks(100);
    EXPECT_FALSE(chars.UpdateAll());
    EXPECT_EQ(chars.FindById(1)->GetPosition().x, 100);
    chars.MoveLayer(1, {.x = 50, .y = 50, .duration = 10});
    EXPECT_TRUE(chars.FindById(2)->IsMoving());
    chars.FinishAllMoves();
    EXPECT_EQ(chars.FindById(2)->GetPosition().x, -50);
    EXPECT_FALSE(chars.IsAnyMoving());
}

// A "pos" takes along the followers in the composition for an id, those held out of it for
// the negative id; the others stay where they stood.
TEST_F(CharManagerTest, APosTakesTheFollowersOfItsKind) {
    const struct {
        i32 pos;         // the id the leader is shown by
        i32 inX, heldX;  // where the follower in the composition and the held one end up
    } cases[] = {{1, 150, 50}, {-1, 50, 150}};
    // The leader steps 100 to the right. Only the followers of the matching kind move by that
    // step, from 50 to 150, while the others stay at 50.
    for (const auto& c : cases) {
        CCharLayerManager chars(&compositor);
        chars.CreateCharLayer(1);
        for (const i32 id : {2, -3}) {
            CCharLayer* follower = chars.CreateCharLayer(id);
            follower->SetParent(1);
            follower->ShowAt(50, 0);
        }
        chars.ShowById(c.pos, 100, 0, true);
        EXPECT_EQ(chars.FindById(1)->GetX(), 100) << c.pos;
        EXPECT_EQ(chars.FindById(2)->GetX(), c.inX) << c.pos;
        EXPECT_EQ(chars.FindById(3)->GetX(), c.heldX) << c.pos;
    }
}

// A layer held out of the composition is saved under its negative key and comes back held out.
TEST_F(CharManagerTest, AHeldOutLayerIsSavedUnderItsNegativeKey) {
    // LoadChar reads the picture, so the slot must hold "a.png". The restored held-out layer is
    // still found by its positive id 2.
    stagetest::ScopedArchiveSlot slot{kCharPictureSlot};
    slot.reader.Put("a.png", picturetest::EncodeRgbaPng(4, 4, [](u32, u32) { return ~0u; }));
    CCharLayerManager chars(&compositor);
    ASSERT_TRUE(chars.LoadChar(1, "a.png", "", ""));
    ASSERT_TRUE(chars.LoadChar(-2, "a.png", "", ""));
    std::map<i32, std::string> lines;
    chars.SaveLines(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines.count(1), 1u);
    EXPECT_EQ(lines.count(-2), 1u);
    CCharLayerManager restored(&compositor);
    restored.RestoreFromLines(lines);
    ASSERT_EQ(restored.Count(), 2u);
    EXPECT_TRUE(restored.FindById(1)->IsAvailable());
    EXPECT_FALSE(restored.FindById(2)->IsAvailable());
}

// After SyncAnimaters, the unkept layer 1 is gone. Layer 2 stays, with its keep flag cleared and
// no longer composited.
TEST_F(CharManagerTest, KeptLayersSurviveOneStageClear) {
    CCharLayerManager chars(&compositor);
    chars.CreateCharLayer(1);
    chars.CreateCharLayer(2);
    chars.Keep(2, 0);
    chars.SyncAnimaters();
    ASSERT_EQ(chars.Count(), 1u);
    EXPECT_FALSE(chars.FindById(2)->GetKeep());
    EXPECT_FALSE(chars.FindById(2)->Main().composited);
}

// A saved state line may carry any int32: the corner saturates rather than wrapping round.
TEST_F(CharManagerTest, PlacesAtTheEndsOfTheNumbersSaturate) {
    // The y given to ShowAt is turned, so the most negative input maps to the largest stored y and
    // the largest input to a negative one. Both ends clamp rather than wrap.
    CCharLayerManager chars(&compositor);
    CCharLayer* layer = chars.CreateCharLayer(1);
    ASSERT_TRUE(compositor.HasLayer(&layer->Main()));
    layer->ShowAt(INT32_MIN, INT32_MIN);
    EXPECT_EQ(layer->Main().position.x, INT32_MIN);
    EXPECT_EQ(layer->Main().position.y, INT32_MAX) << "below the bottom without a wrap";
    layer->ShowAt(INT32_MAX, INT32_MAX);
    EXPECT_EQ(layer->Main().position.x, INT32_MAX);
    EXPECT_LT(layer->Main().position.y, 0);
}

TEST_F(CharManagerTest, BadStateLinesMakeNoLayer) {
    CCharLayerManager chars(&compositor);
    // A bare "C", a picture that cannot be found, a wrong leading letter and an empty line each
    // make no layer.
    chars.RestoreFromLines({{1, "C"}, {2, "C\tmissing.png"}, {3, "X\ta"}, {4, ""}});
    EXPECT_EQ(chars.Count(), 0u);
}

}  // namespace
}  // namespace vosk
