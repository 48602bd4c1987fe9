// The stage picture of every ".stage" joins the seen pictures the gallery shows, unless the
// script keeps it out with the game variable "NOADDCGV"; so does every character picture a
// ".char load" shows.
#include <gtest/gtest.h>

#include <ostream>

#include "graphics/pictures/PictureArchives.h"
#include "stage/chars/CCharLayer.h"
#include "tests/graphics/PictureFixtures.h"
#include "tests/script/EngineFixture.h"
#include "tests/stage/StageTestSupport.h"

namespace vosk {
namespace {

struct SeenCase {
    const char* label;
    const char* script;
    std::vector<std::string> seen;
};

// Named in test listings by its label.
void PrintTo(const SeenCase& c, std::ostream* out) {
    *out << c.label;
}

class EngineSeenPicturesTest : public test::EngineFixture,
                               public ::testing::WithParamInterface<SeenCase> {
  protected:
    EngineSeenPicturesTest() {
        SetPictureKey("");
        chars.reader.Put("mira.png",
                         picturetest::EncodeRgbaPng(8, 8, [](u32, u32) { return 0xFFE03030u; }));
    }
    stagetest::ScopedArchiveSlot chars{kCharPictureSlot};
};

TEST_P(EngineSeenPicturesTest, StagePicturesAreRecorded) {
    archive.Add("test.sc", std::string(GetParam().script) + ".message 1 * * Hello.\n");
    Start("test.sc");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(engine->Update());
        Tick();
    }
    EXPECT_EQ(seenPictures, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, EngineSeenPicturesTest,
    ::testing::Values(
        SeenCase{"StagePicture", ".stage * ev001.png 0 0\n.stage sky.png * 0 0\n", {"ev001.png"}},
        SeenCase{"WithoutFilters", ".stage * [gamma=1.5]ev002.png 0 0\n", {"ev002.png"}},
        SeenCase{"KeptOut", ".set NOADDCGV = 1\n.stage * ev004.png 0 0\n", {}},
        SeenCase{"CharacterPicture", ".char load 1 mira.png\n", {"mira.png"}},
        SeenCase{"MissingCharacterPicture", ".char load 1 none.png\n", {}}),
    [](const ::testing::TestParamInfo<SeenCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vosk
