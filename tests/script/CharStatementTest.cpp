// ".char": its words, and the layers, places and priorities running it leaves.
#include <gtest/gtest.h>

#include "script/statements/CommandAnimation.h"
#include "script/statements/CommandChar.h"
#include "stage/CCharLayerManager.h"
#include "tests/script/EngineFixture.h"

namespace vosk {
namespace {

// Parse returns true even for unknown words or missing arguments, which leave kind at kNone. Words
// are matched without regard to case. The blend rate is clamped to 0..256, so 300 gives 256 and -5
// gives 0. Only OFF hides a layer, and clear without a number targets -1.
TEST(CommandCharTest, WordsTakeTheirPlaces) {
    struct Case {
        TokenList words;
        i32 kind, target, target2, blend;
        bool visible;
    } cases[] = {
        {{"LOAD", "3", "a.png"}, CommandChar::kLoad, 3, 0, 256, true},
        {{"load", "3"}, CommandChar::kNone, 0, 0, 256, true},
        {{"blendrate", "1", "300"}, CommandChar::kBlendRate, 1, 0, 256, true},
        {{"blendrate", "1", "-5"}, CommandChar::kBlendRate, 1, 0, 0, true},
        {{"Visible", "2", "OFF"}, CommandChar::kVisible, 2, 0, 256, false},
        {{"visible", "2", "no"}, CommandChar::kVisible, 2, 0, 256, true},
        {{"clear"}, CommandChar::kClear, -1, -1, 256, true},
        {{"keep", "5", "2"}, CommandChar::kKeep, 5, 2, 256, true},
        {{"dance", "1"}, CommandChar::kNone, 0, 0, 256, true},
    };
    for (const Case& c : cases) {
        CommandChar statement(nullptr);
        EXPECT_TRUE(statement.Parse(c.words));
        EXPECT_EQ(statement.kind, c.kind) << c.words[0];
        EXPECT_EQ(statement.target, c.target) << c.words[0];
        EXPECT_EQ(statement.target2, c.target2) << c.words[0];
        EXPECT_EQ(statement.blend, c.blend) << c.words[0];
        EXPECT_EQ(statement.visible, c.visible) << c.words[0];
    }
}

TEST(CommandCharTest, MoveWords) {
    CommandChar seven(nullptr);
    // "add" gives the x axis accelerating easing while y stays linear. Plain move leaves alpha at
    // -1 and does not wait.
    EXPECT_TRUE(seven.Parse({"move", "1", "100", "0", "add", "x", "30"}));
    EXPECT_EQ(seven.moveTarget, 1);
    EXPECT_EQ(seven.move.easingX, kEaseAccelerate);
    EXPECT_EQ(seven.move.easingY, kEaseLinear);
    EXPECT_EQ(seven.move.duration, 30u);
    EXPECT_FALSE(seven.moveWait);
    EXPECT_EQ(seven.move.alpha, -1);
    CommandChar nine(nullptr);
    // moveofs is relative, and the words after the duration turn on waiting and set alpha to 100.
    EXPECT_TRUE(nine.Parse({"moveofs", "1", "1", "2", "SUB", "sub", "5", "ON", "@"}));
    EXPECT_EQ(nine.move.alpha, 100);
    EXPECT_TRUE(nine.moveWait);
    EXPECT_TRUE(nine.move.relative);
    CommandChar seq(nullptr);
    EXPECT_TRUE(seq.Parse({"seq", "1", "f", "4", "8", "2"}));
    // With "f" the sequence flag stays off.
    EXPECT_FALSE(seq.seqFlag);
    EXPECT_EQ(seq.seqA, 1);
    EXPECT_EQ(seq.seqC, 0);
}

class CharStatementRun : public test::EngineFixture {
  protected:
    // Each statement is built on the fixture's engine and must parse before it runs.
    void Run(const TokenList& words) {
        CommandChar statement(engine.get());
        EXPECT_TRUE(statement.Parse(words));
        statement.Execute();
    }
};

TEST_F(CharStatementRun, LinesLeaveLayersPlacesAndPriorities) {
    Build();
    CCharLayerManager& chars = *engine->GetCharLayerManager();
    chars.CreateCharLayer(1);
    chars.CreateCharLayer(2)->SetParent(1);
    chars.CreateCharLayer(4);
    Run({"order", "1", "2"});
    // The child layer 2 takes part in the order too; layer 1's main part gets 108 and its overlay
    // 111.
    EXPECT_EQ(chars.FindById(1)->Main().priority, 108);
    EXPECT_EQ(chars.FindById(1)->Overlay().priority, 111);
    Run({"order2", "4", "500"});
    EXPECT_EQ(chars.FindById(4)->Main().priority, 500);
    Run({"pos", "1", "10", "20"});
    EXPECT_EQ(chars.FindById(1)->GetX(), 10);
    EXPECT_EQ(chars.FindById(2)->GetY(), 20);  // children follow a placement
    // pos left layer 1 at 10,20, so moving to 110,20 changes x by 100 and leaves y alone.
    Run({"move", "1", "110", "20", "sub", "sub", "100"});
    EXPECT_FALSE(chars.FindById(2)->IsMoving());  // one axis only: children stay
    Run({"clear", "4"});
    EXPECT_EQ(chars.FindById(4), nullptr);
    // clear 0 removes every remaining layer, the parent together with its child.
    Run({"clear", "0"});
    EXPECT_EQ(chars.Count(), 0u);
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// Parse's result is not checked here. An @-word in the target place leaves target at 0 while the
// kind is still set, and parent without a second number leaves parent at -1.
TEST(CommandAnimationTest, WordsTakeTheirPlaces) {
    struct Case {
        TokenList words;
        i32 kind, target, parent, loop;
    } cases[] = {
        {{"LOAD", "2", "op\\wave"}, CommandAnimation::kLoad, 2, -1, 0},
        {{"load", "@id", "op\\wave"}, CommandAnimation::kLoad, 0, -1, 0},
        {{"load", "2"}, CommandAnimation::kNone, 0, -1, 0},
        {{"play", "@x"}, CommandAnimation::kPlay, 0, -1, 0},
        {{"loop", "3", "0"}, CommandAnimation::kLoop, 3, -1, 0},
        {{"clear"}, CommandAnimation::kClear, -1, -1, 0},
        {{"clear", "0"}, CommandAnimation::kClear, 0, -1, 0},
        {{"parent", "4"}, CommandAnimation::kParent, 4, -1, 0},
        {{"Parent", "4", "1"}, CommandAnimation::kParent, 4, 1, 0},
        {{"dance", "1"}, CommandAnimation::kNone, 0, -1, 0},
    };
    for (const Case& c : cases) {
        CommandAnimation statement(nullptr);
        statement.Parse(c.words);
        EXPECT_EQ(statement.kind, c.kind) << c.words[0];
        EXPECT_EQ(statement.target, c.target) << c.words[0];
        EXPECT_EQ(statement.parent, c.parent) << c.words[0];
    }
}

class AnimationStatementRun : public test::EngineFixture {
  protected:
    template <class Statement>
    void Run(const TokenList& words) {
        // Works for any statement type built on the engine; Parse's result is ignored before
        // Execute.
        Statement statement(engine.get());
        statement.Parse(words);
        statement.Execute();
    }
};

TEST_F(AnimationStatementRun, ClearTakesOnlyMotionPictures) {
    Build();
    CCharLayerManager& chars = *engine->GetCharLayerManager();
    chars.CreateCharLayer(1);
    // Id 2 holds a CMMV object next to char layer 1.
    chars.ClearId(2, std::make_unique<CMMV>(chars.Compositor()));
    Run<CommandAnimation>({"parent", "2", "1"});
    EXPECT_EQ(chars.FindMotion(2)->GetParent(), 1);
    // clear 1 leaves the char layer with id 1 alone, so both entries remain; clear 0 then removes
    // only the motion picture.
    Run<CommandAnimation>({"clear", "1"});
    EXPECT_EQ(chars.Count(), 2u);
    Run<CommandAnimation>({"clear", "0"});
    EXPECT_EQ(chars.Count(), 1u);
    EXPECT_NE(chars.FindById(1), nullptr);
}

TEST_F(AnimationStatementRun, SizeNeedsAPictureAndFreezeEmpties) {
    Build();
    CCharLayerManager& chars = *engine->GetCharLayerManager();
    chars.CreateCharLayer(1);
    Run<CommandChar>({"size", "1", "20", "30"});
    // The failed size request leaves width at 0, and ResizeLayer on the same layer also reports
    // failure.
    EXPECT_EQ(chars.FindById(1)->GetWidth(), 0);  // no picture: nothing to scale
    EXPECT_FALSE(chars.ResizeLayer(1, 0, 5));
    // freeze removes every layer, and layers created afterwards are marked excluded.
    Run<CommandChar>({"freeze"});
    EXPECT_EQ(chars.Count(), 0u);
    EXPECT_TRUE(chars.CreateCharLayer(3)->IsExcluded());  // layers made later stay out
}

}  // namespace
}  // namespace vosk
