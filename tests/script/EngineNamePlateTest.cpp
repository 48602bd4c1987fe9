// The speaker's name plate of the window mode, as the player sees it: the speaker's 32 rows of
// "charnames.png" (one plate a speaker, in the order of "names.txt") at the window's top-left
// corner. A picture whose height is no multiple of 32 gives its last speaker the rows it has.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ArchiveSet.h"
#include "graphics/layers/LayerDoubleBuffer.h"
#include "shell/AppGlobals.h"
#include "shell/SpeakerNames.h"
#include "tests/script/EngineStageFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

constexpr u32 kRed = 0xFFFF0000u;
constexpr u32 kGreen = 0xFF00FF00u;
constexpr u32 kBlue = 0xFF0000FFu;
// Where the window of the mode stands on the screen.
constexpr i32 kWindowX = 17;
constexpr i32 kWindowY = 412;

// The speaker list of the game, as read from "names.txt" at start, while it lives.
class ScopedSpeakerIndex {
  public:
    explicit ScopedSpeakerIndex(FileReader& sys) : kept_(App().speakers) { LoadSpeakerIndex(sys); }
    ~ScopedSpeakerIndex() { App().speakers = kept_; }
    ScopedSpeakerIndex(const ScopedSpeakerIndex&) = delete;
    ScopedSpeakerIndex& operator=(const ScopedSpeakerIndex&) = delete;

  private:
    SpeakerTables kept_;
};

std::vector<u8> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class EngineNamePlateTest : public test::EngineStageFixture {
  protected:
    EngineNamePlateTest() { doubleBuffer.BuildLayerBuffers(); }

    stagetest::ScopedArchiveSlot backgrounds{kArchiveBg, kArchiveBg2};
    stagetest::ScopedArchiveSlot sys{kArchiveSys};
    LayerDoubleBuffer doubleBuffer{layers};
};

// A 96 x 40 "charnames.png": Mira's plate red (rows 0-31), Osk's the 8 green rows left; the
// stage blue. Osk's plate shows its 8 rows, and the stage below them.
TEST_F(EngineNamePlateTest, AShortLastPlateShowsTheRowsItHas) {
    sys.reader.Put("charnames.png", picturetest::EncodeRgbaPng(
                                        96, 40, [](u32, u32 y) { return y < 32 ? kRed : kGreen; }));
    sys.reader.Put("names.txt", Bytes("names\rMira\rOsk\r"));
    backgrounds.reader.Put("blue.png", picturetest::EncodeRgbaPng(ScriptEngine::kScreenWidth,
                                                                  ScriptEngine::kScreenHeight,
                                                                  [](u32, u32) { return kBlue; }));
    const ScopedSpeakerIndex speakers(sys.reader);
    archive.Add("test.sc",
                ".panel 10\n.stage blue.png * 0 0\n.message 1 * Mira Mira speaks.\n"
                ".message 2 * Osk Osk speaks.\n");
    Start("test.sc");
    const auto plateRow = [&](i32 row) {
        return Compose().GetPixel(kWindowX + 48, kWindowY + row);
    };
    const struct {
        const char* speaker;
        u32 top, eighthRow, ninthRow;
    } cases[] = {{"Mira", kRed, kRed, kRed}, {"Osk", kGreen, kGreen, kBlue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speaker);
        const std::string line = std::string(c.speaker) + " speaks.";
        for (int i = 0; i < 3 && engine->GetMessageText() != line; ++i) {
            Click();
            ASSERT_TRUE(engine->Update());
            ASSERT_TRUE(RunUntil(kStateClick));
        }
        ASSERT_EQ(engine->GetMessageText(), line);
        EXPECT_TRUE(test::PixelNear(plateRow(0), c.top));
        EXPECT_TRUE(test::PixelNear(plateRow(7), c.eighthRow));
        EXPECT_TRUE(test::PixelNear(plateRow(8), c.ninthRow));
    }
}

}  // namespace
}  // namespace vosk
