// ".stage", ".setFG", ".screen", ".sqz" and ".transition": their words, and what running them
// leaves in the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/statements/CommandScreen.h"
#include "script/statements/CommandSetForeground.h"
#include "script/statements/CommandSqz.h"
#include "script/statements/CommandStage.h"
#include "script/statements/CommandTransition.h"
#include "storystate/ScriptEngineContext.h"
#include "tests/script/EngineFixture.h"

namespace vosk {
namespace {

// Same helper as for the other statements: the engine is null when only parsing is checked.
template <class T>
std::unique_ptr<T> Parsed(const TokenList& words, ScriptEngine* engine = nullptr) {
    auto statement = std::make_unique<T>(engine);
    statement->Parse(words);
    return statement;
}

// One expected stand: its picture, the number before the comma and the one after it, 0 when there
// is no comma.
struct Stand {
    std::string name;
    i32 position, offset;
};

// One stage line and every getter value it should give; stands past the listed ones are expected
// empty.
struct StageCase {
    TokenList words;
    std::string text, background;
    i32 fgX, fgY, bgX, bgY;
    std::vector<Stand> stands;
};

// The first case is the long form: text, foreground x and y, picture, background x and y, then
// stand pairs; with "a.png" or "2.5" after the text the line is read in the short form, text,
// picture, background x and y, so "2.5" gives x 2 and "b.png" gives y 0; "@x" and "" read as 0,
// and three words give nothing at all.
TEST(CommandStageTest, WordsTakeTheirPlaces) {
    const StageCase cases[] = {
        {{"fg", "10", "20", "bg", "5", "6"}, "fg", "bg", 10, 20, 5, 6, {}},
        {{"fg", "a.png", "20", "bg", "5", "6"}, "fg", "a.png", 0, 0, 20, 0, {{"5", 6, 0}}},
        {{"*", "harbour.png", "0", "0"}, "*", "harbour.png", 0, 0, 0, 0, {}},
        {{"t", "b.png", "@x", "", "s1.png", "300,-40", "s2.png", "300"},
         "t",
         "b.png",
         0,
         0,
         0,
         0,
         {{"s1.png", 300, -40}, {"s2.png", 300, 0}}},
        {{"t", "1", "2.5", "b.png", "3", "4"}, "t", "1", 0, 0, 2, 0, {{"3", 4, 0}}},
        {{"a", "b", "c"}, "", "", 0, 0, 0, 0, {}},
    };
    for (const StageCase& c : cases) {
        auto stage = Parsed<CommandStage>(c.words);
        EXPECT_EQ(stage->GetForegroundText(), c.text) << c.words[0];
        EXPECT_EQ(stage->GetBackgroundImage(), c.background) << c.words[0];
        EXPECT_EQ(stage->GetForegroundX(), c.fgX);
        EXPECT_EQ(stage->GetForegroundY(), c.fgY);
        EXPECT_EQ(stage->GetBackgroundX(), c.bgX);
        EXPECT_EQ(stage->GetBackgroundY(), c.bgY);
        // Every slot up to kMaxStands is checked, so a stand read beyond the expected ones fails
        // too.
        for (i32 i = 0; i < CommandStage::kMaxStands; ++i) {
            const Stand expected = i < static_cast<i32>(c.stands.size()) ? c.stands[i] : Stand{};
            EXPECT_EQ(stage->GetStandName(i), expected.name) << i;
            EXPECT_EQ(stage->GetStandPosition(i), expected.position) << i;
            EXPECT_EQ(stage->GetStandOffset(i), expected.offset) << i;
        }
    }
}

// Ten pairs after the long form's six words (30 words cut to 26) yield only nine stands, s0 to s8;
// after the short form's four words ten fit, s0 to s9, and an eleventh is dropped; indices out of
// range give an empty name and position 0.
TEST(CommandStageTest, TenStandsAtMostNineWithTheForegroundPair) {
    TokenList words = {"fg", "1", "2", "bg", "0", "0"};
    TokenList plain = {"fg", "bg", "0", "0"};
    for (int i = 0; i < 12; ++i) {
        words.insert(words.end(), {"s" + std::to_string(i), std::to_string(i)});
        plain.insert(plain.end(), {"s" + std::to_string(i), std::to_string(i)});
    }
    words.resize(26);
    auto paired = Parsed<CommandStage>(words);
    EXPECT_EQ(paired->GetStandName(8), "s8");
    EXPECT_EQ(paired->GetStandName(9), "");
    auto full = Parsed<CommandStage>(plain);
    EXPECT_EQ(full->GetStandName(9), "s9");
    EXPECT_EQ(full->GetStandName(10), "");
    EXPECT_EQ(full->GetStandName(-1), "");
    EXPECT_EQ(full->GetStandPosition(10), 0);
}

// The clone is checked through its own type, down to the next stage index set after parsing.
TEST(CommandStageTest, CloneCopiesEveryField) {
    auto stage = Parsed<CommandStage>({"fg", "1", "2", "bg", "3", "4", "s.png", "5,6"});
    stage->SetNextStageIndex(7);
    auto copy = stage->Clone();
    auto* clone = dynamic_cast<CommandStage*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetForegroundText(), "fg");
    EXPECT_EQ(clone->GetForegroundY(), 2);
    EXPECT_EQ(clone->GetBackgroundY(), 4);
    EXPECT_EQ(clone->GetStandName(0), "s.png");
    EXPECT_EQ(clone->GetStandOffset(0), 6);
    EXPECT_EQ(clone->GetNextStageIndex(), 7);
}

// Bracketed filters are dropped and the text is split at ":" and "+"; the stage lists its picture
// first, then the text's names.
TEST(CommandStageTest, ImagesToLoadAheadLoseTheirFilters) {
    auto stage = Parsed<CommandStage>({"[mono]sky.png:[gamma=2]bg.png+fr.png", "b.png", "0", "0"});
    std::vector<std::string> names;
    EXPECT_TRUE(stage->CollectImageNames(names));
    EXPECT_EQ(names, (std::vector<std::string>{"b.png", "sky.png", "bg.png", "fr.png"}));

    // Here the foreground statement lists only the names after the ":", leaving out sky.png, and
    // with no words it lists nothing and returns false.
    auto foreground = Parsed<CommandSetForeground>({"sky.png:bg.png+[hflip]fr.png"});
    names.clear();
    EXPECT_TRUE(foreground->CollectImageNames(names));
    EXPECT_EQ(names, (std::vector<std::string>{"bg.png", "fr.png"}));
    EXPECT_FALSE(Parsed<CommandSetForeground>({})->CollectImageNames(names));
}

// Two names fill background and stand, leaving the foreground empty; three fill all; a fourth is
// ignored; one fills none.
TEST(CommandScreenTest, TwoOrThreeNames) {
    const struct {
        TokenList words;
        const char *fg, *bg, *st;
    } cases[] = {{{"a", "b"}, "", "a", "b"},
                 {{"a", "b", "c"}, "a", "b", "c"},
                 {{"a", "b", "c", "d"}, "a", "b", "c"},
                 {{"a"}, "", "", ""}};
    for (const auto& c : cases) {
        auto screen = Parsed<CommandScreen>(c.words);
        EXPECT_EQ(screen->GetForeground(), c.fg);
        EXPECT_EQ(screen->GetBackground(), c.bg);
        EXPECT_EQ(screen->GetStand(), c.st);
    }
}

// "frame" matches in any case; a third word that isn't a number gives frame 0; "frames" or a
// missing third word make the statement invalid, with frame 0.
TEST(CommandSqzTest, OnlyTheFrameFormIsValid) {
    const struct {
        TokenList words;
        bool valid;
        i32 frame;
    } cases[] = {{{"frame", "pic.png", "3"}, true, 3},
                 {{"FRAME", "pic.png", "@x"}, true, 0},
                 {{"Frame", "pic.png", ""}, true, 0},
                 {{"frames", "pic.png", "3"}, false, 0},
                 {{"frame", "pic.png"}, false, 0}};
    for (const auto& c : cases) {
        auto sqz = Parsed<CommandSqz>(c.words);
        EXPECT_EQ(sqz->IsValid(), c.valid) << c.words[0];
        EXPECT_EQ(sqz->GetFrame(), c.frame);
        EXPECT_TRUE(sqz->Execute());  // no such layer: nothing happens
    }
}

// Unreadable numbers give 0; with only two words nothing is read, not even the rule image.
TEST(CommandTransitionTest, ThreeWordsOrNothing) {
    auto transition = Parsed<CommandTransition>({"3", "rule.png", "40"});
    EXPECT_EQ(transition->GetMethod(), 3);
    EXPECT_EQ(transition->GetRuleImage(), "rule.png");
    EXPECT_EQ(transition->GetParameter(), 40);
    auto numbers = Parsed<CommandTransition>({"@m", "r", "x"});
    EXPECT_EQ(numbers->GetMethod(), 0);
    EXPECT_EQ(numbers->GetParameter(), 0);
    auto shortLine = Parsed<CommandTransition>({"3", "rule.png"});
    EXPECT_EQ(shortLine->GetRuleImage(), "");
}

// Runs the statements against the fixture's built engine and reads what they leave in its context.
class StagePictureStatementsTest : public test::EngineFixture {};

TEST_F(StagePictureStatementsTest, RunningThemFillsTheContext) {
    Build();
    ScriptEngineContext& context = *engine->GetContext();
    EXPECT_TRUE(Parsed<CommandTransition>({"2", "r.png", "30"}, engine.get())->Execute());
    EXPECT_EQ(context.trMethod, 2);
    EXPECT_EQ(context.trRuleFilename, "r.png");
    EXPECT_EQ(context.trParam, 30);
    // "*" as the first name leaves the foreground name empty.
    EXPECT_TRUE(Parsed<CommandScreen>({"*", "b.png", "s.png"}, engine.get())->Execute());
    EXPECT_EQ(context.screenFGFilename, "");
    EXPECT_EQ(context.screenBGFilename, "b.png");
    EXPECT_EQ(context.screenSTFilename, "s.png");
    // Short form: picture st.png, background at 4,5, and stand a.png whose offset -2 follows the
    // comma.
    EXPECT_TRUE(Parsed<CommandStage>({"sky.png:bg.png", "st.png", "4", "5", "a.png", "300,-2"},
                                     engine.get())
                    ->Execute());
    EXPECT_EQ(context.stageBGX, 4);
    EXPECT_EQ(context.stageBGY, 5);
    ASSERT_FALSE(context.standFilenames.empty());
    EXPECT_EQ(context.standFilenames[0], "a.png");
    EXPECT_EQ(context.standOffsets[0], -2);
    EXPECT_TRUE(Parsed<CommandSetForeground>({"sky.png:x.png"}, engine.get())->Execute());
    // The new stage text takes the place of the one ".stage" recorded; the stage picture stays.
    EXPECT_EQ(context.stageBGFilename, "sky.png:x.png");
    EXPECT_EQ(context.stageFGFilename, "st.png");
}

}  // namespace
}  // namespace vosk
