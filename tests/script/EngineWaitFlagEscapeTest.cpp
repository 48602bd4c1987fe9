// The "\a" escape of a message: once the line is typed out it goes on by itself, without the
// click it would otherwise wait for; a "\w" after it takes that back, and a page end inside the
// line still waits. A load never hands the escape of the line it interrupted to the saved line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "storystate/SavedGameFile.h"
#include "support/TempDir.h"
#include "tests/script/EngineFixture.h"

namespace vosk {
namespace {

struct WaitFlagCase {
    const char* name;
    const char* firstLine;  // the text of ".message 1"
    i32 typingSpeed;        // "messageSpeedTBR": 0 types the line at once
    bool clickWhileTyping;  // a click shows the rest of the line at once
    // The ids of the lines the player is asked to click on, in order ("p" after a page end).
    std::vector<std::string> clickWaits;
};

void PrintTo(const WaitFlagCase& c, std::ostream* out) {
    *out << c.name;
}

class EngineWaitFlagEscapeTest : public test::EngineFixture {
  protected:
    // Runs the script to its end, clicking wherever it waits for a click (and, when asked, once
    // on the third frame of typing); the ids of the lines waited on.
    std::vector<std::string> ClickThrough(bool clickWhileTyping) {
        std::vector<std::string> waits;
        int typingFrames = 0;
        for (int frame = 0; frame < 3000; ++frame) {
            if (clickWhileTyping && engine->TypesLine() && ++typingFrames == 3) Click();
            if (engine->WaitsForClick()) {
                const bool page = engine->GetState() == kStatePage;
                waits.push_back(std::to_string(engine->GetMessageId()) + (page ? "p" : ""));
                Click();
            }
            if (!engine->Update()) break;
            Tick();
        }
        return waits;
    }
};

class WaitFlagTable : public EngineWaitFlagEscapeTest,
                      public ::testing::WithParamInterface<WaitFlagCase> {};

TEST_P(WaitFlagTable, TheLineWaitsOrGoesOnAsItsEscapesSay) {
    const WaitFlagCase& c = GetParam();
    parameters.SetMessageSpeedTBR(c.typingSpeed);
    archive.Add("test.sc", std::string(".message 1 * * ") + c.firstLine +
                               "\n.message 2 * * SECOND LINE SHOWN.\n");
    Start("test.sc");
    EXPECT_EQ(ClickThrough(c.clickWhileTyping), c.clickWaits);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, WaitFlagTable,
    ::testing::Values(
        WaitFlagCase{"PlainLineWaits", "First line of the page.", 0, false, {"1", "2"}},
        WaitFlagCase{"EscapeAtTheEndGoesOn", "First line of the page.\\a", 0, false, {"2"}},
        WaitFlagCase{"BellByteGoesOn", "First line of the page.\a", 0, false, {"2"}},
        WaitFlagCase{"EscapeAtTheStartGoesOn", "\\aFirst line of the page.", 0, false, {"2"}},
        WaitFlagCase{"TypedSlowlyGoesOn", "First line of the page.\\a", 20, false, {"2"}},
        WaitFlagCase{"AClickWhileTypingShowsTheRestAndGoesOn",
                     "First line of the page.\\a",
                     20,
                     true,
                     {"2"}},
        WaitFlagCase{"PauseAfterItWaits", "\\aFirst line of\\w the page.", 0, false, {"1", "2"}},
        WaitFlagCase{"PauseBeforeItGoesOn", "First line\\w of the page.\\a", 0, false, {"2"}},
        WaitFlagCase{"PageEndStillWaits", "First\\a page.\\pNext page.", 0, false, {"1p", "2"}}),
    [](const ::testing::TestParamInfo<WaitFlagCase>& info) { return info.param.name; });

// A load that comes while a line with the escape types (the escape already read) shows the saved
// line, which waits for its click as it did when it was saved.
TEST_F(EngineWaitFlagEscapeTest, ALoadDoesNotPassTheEscapeToTheSavedLine) {
    parameters.SetMessageSpeedTBR(20);
    archive.Add("test.sc",
                ".message 1 * * Saved line.\n.message 2 * * \\aGoes on by itself.\n"
                ".message 3 * * Third.\n");
    Start("test.sc");
    ASSERT_TRUE(RunUntil(kStateClick));
    test::TempDir folder;
    const std::string path = folder.path() + "/s.sav";
    ASSERT_TRUE(engine->SaveGame(path, kSaveTag, "c", -1));
    Click();
    ASSERT_TRUE(RunUntil(kStateTyping));
    for (int i = 0; i < 3; ++i) {  // a few letters, the escape among them
        ASSERT_TRUE(engine->Update());
        Tick(20);
    }
    ASSERT_EQ(engine->GetState(), kStateTyping);
    ASSERT_EQ(engine->GetMessageText(), "\\aGoes on by itself.");
    ASSERT_TRUE(engine->RestoreFromSave(path, kSaveTag));
    EXPECT_EQ(ClickThrough(false), (std::vector<std::string>{"1", "3"}))
        << "the saved line waits; the next one goes on by itself";
}

}  // namespace
}  // namespace vosk
