// A load that comes while the message window changes its mode (the player opened the load
// panel during the fade, the clock held) ends that change first: the loaded game's window shows
// whole, even when its mode and picture are the ones the fade was bringing in.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "storystate/SavedGameFile.h"
#include "tests/script/EngineFixture.h"

namespace vosk {
namespace {

// kFade loads while the fade runs. kClickDuringFade clicks first, which ends the change at once.
enum class Interrupt { kFade, kClickDuringFade };

struct PanelLoadCase {
    const char* name;
    const char* changes;  // the panel statements after the saved line
    i32 fadingTo;         // the mode the interrupted change brings in
    Interrupt when;
    // The state the engine must be in just before the load: the fade itself, or the change already
    // done.
    i32 stateAtLoad;
};

// Lets gtest name each case in its messages.
void PrintTo(const PanelLoadCase& c, std::ostream* out) {
    *out << c.name;
}

class SavedGamePanelFadeTest : public test::EngineFixture,
                               public ::testing::WithParamInterface<PanelLoadCase> {
  protected:
    // Frames until the window fades into `mode` and has made a few steps of it.
    ::testing::AssertionResult ReachFadeInto(i32 mode) {
        // Stops at the first frame of a fade into `mode`. Up to 2000 frames are allowed, since
        // earlier panel statements may fade first.
        for (int i = 0; i < 2000; ++i) {
            if (engine->GetState() == kStatePanelFade &&
                engine->GetMessagePanel().GetMode() == mode)
                break;
            if (!engine->Update()) return ::testing::AssertionFailure() << "the script ended";
            Tick();
        }
        if (engine->GetState() != kStatePanelFade)
            return ::testing::AssertionFailure() << "no fade into mode " << mode;
        // Five ticks and one update advance the fade a few steps. A fade shorter than that is
        // reported, because the load must come mid-fade.
        Tick(5);
        if (!engine->Update()) return ::testing::AssertionFailure() << "the script ended";
        if (engine->GetState() != kStatePanelFade)
            return ::testing::AssertionFailure() << "the fade ended too soon";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ShowsWholeWindow(const char* when) {
        MessagePanel& panel = engine->GetMessagePanel();
        // Mode 10 is the one the script sets before the saved line.
        if (panel.GetMode() != 10) return ::testing::AssertionFailure() << when << ": mode";
        // Any incoming layer or pending change means the interrupted fade was not ended.
        if (panel.IsChangePending() || panel.IncomingPanelLayer() || panel.IncomingSecondLayer())
            return ::testing::AssertionFailure() << when << ": a change still pending";
        // Both of the window's layers must exist and be fully opaque.
        for (const LayerEntry* layer : {panel.PanelLayer(), panel.SecondLayer()}) {
            if (!layer) return ::testing::AssertionFailure() << when << ": a layer missing";
            if (layer->opacity != 255)
                return ::testing::AssertionFailure()
                       << when << ": a layer at opacity " << layer->opacity;
        }
        return ::testing::AssertionSuccess();
    }

    test::TempDir folder;
};

TEST_P(SavedGamePanelFadeTest, TheLoadedWindowShowsWhole) {
    const PanelLoadCase& c = GetParam();
    // ".panel 10" comes first, so the saved line shows in mode 10, and the case's panel changes
    // follow it.
    archive.Add("test.sc", std::string(".panel 10\n.message 1 * * Saved.\n") + c.changes +
                               ".message 2 * * After.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    // Checks that the window is whole at the saved line itself, so a failure after the load is the
    // load's.
    ASSERT_TRUE(ShowsWholeWindow("before"));
    const std::string path = folder.path() + "/quick.sav";
    ASSERT_TRUE(engine->SaveGame(path, kSaveTag, "Quick save", -1));
    Click();
    ASSERT_TRUE(ReachFadeInto(c.fadingTo));
    if (c.when == Interrupt::kClickDuringFade) Click();
    ASSERT_EQ(engine->GetState(), c.stateAtLoad);

    ASSERT_TRUE(engine->RestoreFromSave(path, kSaveTag));
    // Checked before any frame runs, so it is the load itself that ended the change.
    EXPECT_TRUE(ShowsWholeWindow("right after the load"));
    ASSERT_TRUE(RunUntil(kStateClick));
    EXPECT_EQ(engine->GetMessageId(), 1);
    EXPECT_TRUE(ShowsWholeWindow("on the saved line"));
}

// Three cases fade through mode 0 back into the saved mode 10, one of them with its own rate. Two
// fade into mode 2, which differs from the saved mode.
INSTANTIATE_TEST_SUITE_P(
    PanelStates, SavedGamePanelFadeTest,
    ::testing::Values(PanelLoadCase{"FadeIntoTheSavedMode", ".panel 0\n.panel 10\n", 10,
                                    Interrupt::kFade, kStatePanelFade},
                      PanelLoadCase{"ChangeAtOnceIntoTheSavedMode", ".panel 0\n.panel 10\n", 10,
                                    Interrupt::kClickDuringFade, kStatePanelDone},
                      PanelLoadCase{"FadeIntoTheSavedModeWithItsOwnRate", ".panel 0\n.panel 10 4\n",
                                    10, Interrupt::kFade, kStatePanelFade},
                      PanelLoadCase{"FadeIntoAnotherMode", ".panel 2\n", 2, Interrupt::kFade,
                                    kStatePanelFade},
                      PanelLoadCase{"ChangeAtOnceIntoAnotherMode", ".panel 2\n", 2,
                                    Interrupt::kClickDuringFade, kStatePanelDone}),
    [](const ::testing::TestParamInfo<PanelLoadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vosk
