// ".cutin", ".HSVfilter", ".frame", ".overlay" and ".effect": their words, and what running them
// leaves in the engine.
#include <gtest/gtest.h>

#include <string>

#include "core/ArchiveSet.h"
#include "script/statements/CommandCutin.h"
#include "script/statements/CommandEffect.h"
#include "script/statements/CommandFrame.h"
#include "script/statements/CommandHSV.h"
#include "script/statements/CommandOverlay.h"
#include "storystate/ScriptEngineContext.h"
#include "tests/script/EngineFixture.h"
#include "tests/stage/StageTestSupport.h"
#include "ui/CutinImage.h"

namespace vosk {
namespace {

// Parse-only tests pass no engine; tests that call Execute pass the fixture's engine so the
// statement can reach its context and cut-ins.
template <class T>
std::unique_ptr<T> Parsed(const TokenList& words, ScriptEngine* engine = nullptr) {
    auto statement = std::make_unique<T>(engine);
    statement->Parse(words);
    return statement;
}

// A mode is set only when the first word matches exactly, case included, and a file name follows
// where one is needed. That is why "present" alone and "Load" stay kNone with an empty name, while
// "releaseall" needs no name.
TEST(CommandCutinTest, TheFirstWordChoosesTheModeExactly) {
    struct Case {
        TokenList words;
        i32 mode;
        std::string name;
    };
    const Case cases[] = {
        {{"load", "a.png"}, CommandCutin::kLoad, "a.png"},
        {{"present", "b.png"}, CommandCutin::kPresent, "b.png"},
        {{"release", "c.png"}, CommandCutin::kRelease, "c.png"},
        {{"releaseall"}, CommandCutin::kReleaseAll, ""},
        {{"present"}, CommandCutin::kNone, ""},
        {{"Load", "a.png"}, CommandCutin::kNone, ""},
        {{"show", "a.png"}, CommandCutin::kNone, ""},
        {{}, CommandCutin::kNone, ""},
    };
    for (const Case& c : cases) {
        auto cutin = Parsed<CommandCutin>(c.words);
        EXPECT_EQ(cutin->GetMode(), c.mode) << testing::PrintToString(c.words);
        EXPECT_EQ(cutin->GetFileName(), c.name);
    }
}

// The scoped slot puts a reader holding only "there.png" into kArchiveBg2. Only load consults it,
// so present and release of an absent picture pass Verify, and so does the unknown "show".
TEST(CommandCutinTest, VerifyFaultsOnlyALoadTheArchiveCannotOpen) {
    stagetest::ScopedArchiveSlot cutins(kArchiveBg2);
    cutins.reader.Put("there.png", {1, 2, 3});
    const struct {
        TokenList words;
        bool valid;
    } cases[] = {
        {{"load", "there.png"}, true},
        {{"load", "absent.png"}, false},
        {{"present", "absent.png"}, true},
        {{"release", "absent.png"}, true},
        {{"releaseall"}, true},
        {{"show", "absent.png"}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parsed<CommandCutin>(c.words)->Verify(), c.valid)
            << testing::PrintToString(c.words);
}

// With no reader in the slot, load fails even for a name that would exist; releaseall never looks
// at the archive.
TEST(CommandCutinTest, VerifyWithoutTheArchiveFaultsEveryLoad) {
    EXPECT_FALSE(Parsed<CommandCutin>({"load", "there.png"})->Verify());
    EXPECT_TRUE(Parsed<CommandCutin>({"releaseall"})->Verify());
}

// Exactly six words are needed. "@x" and "" read as 0 and negatives are kept, while five or seven
// words leave every value at 0.
TEST(CommandHSVTest, OnlySixWordsAreStored) {
    auto six = Parsed<CommandHSV>({"1", "-2", "3", "@x", "", "60"});
    EXPECT_EQ(six->GetBgH(), 1);
    EXPECT_EQ(six->GetBgS(), -2);
    EXPECT_EQ(six->GetBgV(), 3);
    EXPECT_EQ(six->GetStH(), 0);
    EXPECT_EQ(six->GetStS(), 0);
    EXPECT_EQ(six->GetStV(), 60);
    for (const TokenList& words :
         {TokenList{"1", "2", "3", "4", "5"}, TokenList{"1", "2", "3", "4", "5", "6", "7"}}) {
        auto other = Parsed<CommandHSV>(words);
        EXPECT_EQ(other->GetBgH(), 0);
        EXPECT_EQ(other->GetStV(), 0);
    }
}

// With three words they are foreground, background and stand. With two the foreground stays empty
// and the pair shifts to background and stand. A single word stores nothing.
TEST(CommandOverlayTest, TwoWordsNameBackgroundAndStand) {
    auto three = Parsed<CommandOverlay>({"f.png", "b.png", "s.png"});
    EXPECT_EQ(three->GetFGFileName(), "f.png");
    EXPECT_EQ(three->GetBGFileName(), "b.png");
    EXPECT_EQ(three->GetSTFileName(), "s.png");
    auto two = Parsed<CommandOverlay>({"b.png", "s.png"});
    EXPECT_EQ(two->GetFGFileName(), "");
    EXPECT_EQ(two->GetBGFileName(), "b.png");
    EXPECT_EQ(two->GetSTFileName(), "s.png");
    auto one = Parsed<CommandOverlay>({"b.png"});
    EXPECT_EQ(one->GetBGFileName(), "");
}

// "@p" as the parameter reads as -1. A single word leaves the file empty and count and speed at
// -1.
TEST(CommandEffectTest, MissingNumbersAreMinusOne) {
    auto full = Parsed<CommandEffect>({"snow", "flake.png", "40", "3", "@p"});
    EXPECT_EQ(full->GetEffectName(), "snow");
    EXPECT_EQ(full->GetFileName(), "flake.png");
    EXPECT_EQ(full->GetCount(), 40);
    EXPECT_EQ(full->GetSpeed(), 3);
    EXPECT_EQ(full->GetParam(), -1);
    auto bare = Parsed<CommandEffect>({"rain"});
    EXPECT_EQ(bare->GetFileName(), "");
    EXPECT_EQ(bare->GetCount(), -1);
    EXPECT_EQ(bare->GetSpeed(), -1);
}

class PictureEffectStatementsTest : public test::EngineFixture {};

// Build prepares the engine without starting a script, so Execute acts directly on a fresh context
// and cut-in store.
TEST_F(PictureEffectStatementsTest, RunningThemFillsTheContextAndTheCutins) {
    Build();
    ScriptEngineContext& context = *engine->GetContext();
    EXPECT_TRUE(Parsed<CommandHSV>({"1", "2", "3", "4", "5", "6"}, engine.get())->Execute());
    EXPECT_EQ(context.bgH, 1);
    EXPECT_EQ(context.stV, 6);
    EXPECT_TRUE(Parsed<CommandFrame>({"frame.png"}, engine.get())->Execute());
    EXPECT_EQ(context.frameFilename, "frame.png");
    // Empty effect and file names still make Execute succeed.
    EXPECT_TRUE(Parsed<CommandEffect>({"", ""}, engine.get())->Execute());
    // Cut-in pictures the archive does not hold are not loaded and not shown.
    CutinImage& cutin = *engine->GetCutin();
    EXPECT_TRUE(Parsed<CommandCutin>({"present", "none.png"}, engine.get())->Execute());
    EXPECT_FALSE(cutin.IsPresent("none.png"));
    EXPECT_FALSE(cutin.IsVisible());
    // Inserting a 4x4, 32-bit surface directly bypasses the archive, giving present something to
    // show.
    cutin.Insert("c.png", std::make_unique<ImageSurface>(4, 4, 32));
    EXPECT_TRUE(Parsed<CommandCutin>({"present", "c.png"}, engine.get())->Execute());
    EXPECT_TRUE(cutin.IsVisible());
    // releaseall both hides the cut-in and drops every stored picture.
    EXPECT_TRUE(Parsed<CommandCutin>({"releaseall"}, engine.get())->Execute());
    EXPECT_FALSE(cutin.IsVisible());
    EXPECT_FALSE(cutin.IsPresent("c.png"));
}

}  // namespace
}  // namespace vosk
